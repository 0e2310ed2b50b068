#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/fs/fs.h"
#include "platform/midi/midi.h"

// The synthesizer's player accepts anything that starts with "MThd" and stops quietly at the
// first fault; walking every event here turns a damaged file into a load error instead.
namespace platform::midi {
namespace {

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

class Reader {
 public:
  Reader(const std::vector<uint8_t>& bytes, size_t begin, size_t end) : bytes_(bytes), at_(begin), end_(end) {}

  bool AtEnd() const { return at_ >= end_; }
  size_t at() const { return at_; }
  bool Byte(uint8_t& out) {
    if (at_ >= end_) return false;
    out = bytes_[at_++];
    return true;
  }
  bool Skip(uint32_t count) {
    if (count > end_ - at_) return false;
    at_ += count;
    return true;
  }
  bool BigEndian(int size, uint32_t& out) {
    out = 0;
    for (int i = 0; i < size; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      out = (out << 8) | b;
    }
    return true;
  }
  // A variable-length quantity: at most four bytes, as the file format allows.
  bool Varlen(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7Fu);
      if (!(b & 0x80u)) return true;
    }
    return false;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_, end_;
};

// Data bytes that follow a channel status byte.
int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0u;
  return (kind == 0xC0u || kind == 0xD0u) ? 1 : 2;
}

// Walks one track chunk; |last_tick| is the tick of its end-of-track event.
bool WalkTrack(Reader& r, int& last_tick, std::string& error) {
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!r.AtEnd()) {
    uint32_t delta = 0;
    if (!r.Varlen(delta)) return Fail(error, "bad delta time");
    tick += delta;
    if (tick > 0x7FFFFFFFu) return Fail(error, "track too long");
    uint8_t status = 0;
    if (!r.Byte(status)) return Fail(error, "event cut off");
    if (status == 0xFFu) {
      uint8_t type = 0;
      uint32_t length = 0;
      if (!r.Byte(type) || !r.Varlen(length) || !r.Skip(length)) return Fail(error, "meta event cut off");
      if (type == 0x2Fu) {
        last_tick = static_cast<int>(tick);
        return true;
      }
      continue;
    }
    if (status == 0xF0u || status == 0xF7u) {
      uint32_t length = 0;
      if (!r.Varlen(length) || !r.Skip(length)) return Fail(error, "system exclusive event cut off");
      continue;
    }
    int data = 0;
    if (status & 0x80u) {
      if (status >= 0xF0u) return Fail(error, "system message in a track");
      running = status;
      data = DataBytes(status);
    } else {
      if (!running) return Fail(error, "data byte without a status");
      data = DataBytes(running) - 1;  // |status| was the first data byte
    }
    for (int i = 0; i < data; ++i) {
      uint8_t b = 0;
      if (!r.Byte(b) || (b & 0x80u)) return Fail(error, "channel event cut off");
    }
  }
  return Fail(error, "track without an end");
}

}  // namespace

bool ParseSong(std::vector<uint8_t> bytes, Song& out, std::string& error) {
  Reader r(bytes, 0, bytes.size());
  uint32_t magic = 0, length = 0, format = 0, tracks = 0, division = 0;
  if (!r.BigEndian(4, magic) || magic != 0x4D546864u) return Fail(error, "not a standard MIDI file");
  if (!r.BigEndian(4, length) || length < 6 || !r.BigEndian(2, format) || !r.BigEndian(2, tracks) ||
      !r.BigEndian(2, division) || !r.Skip(length - 6))
    return Fail(error, "header cut off");
  if (format > 2 || tracks == 0) return Fail(error, "bad header");
  // SMPTE time division (top bit set) is rare in music files and left out.
  if (division == 0 || (division & 0x8000u)) return Fail(error, "unsupported time division");

  int last_tick = 0;
  for (uint32_t found = 0; found < tracks;) {
    uint32_t id = 0, size = 0;
    if (!r.BigEndian(4, id) || !r.BigEndian(4, size)) return Fail(error, "track missing");
    const size_t begin = r.at();
    if (!r.Skip(size)) return Fail(error, "track cut off");
    if (id != 0x4D54726Bu) continue;  // chunks of other kinds are skipped, as the format asks
    Reader track(bytes, begin, begin + size);
    int track_last = 0;
    if (!WalkTrack(track, track_last, error)) return false;
    last_tick = std::max(last_tick, track_last);
    ++found;
  }
  out.division = static_cast<int>(division);
  out.last_tick = last_tick;
  out.bytes = std::move(bytes);
  return true;
}

bool LoadSong(const std::string& path, Song& out, std::string& error) {
  std::FILE* file = fs::OpenFile(fs::ResolvePath(path), "rb");
  if (!file) return Fail(error, "file not found");
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    // A large file of another kind named .mid is refused at its first bytes, not read whole.
    if (bytes.empty() && (got < 4 || std::memcmp(block, "MThd", 4) != 0)) {
      std::fclose(file);
      return Fail(error, "not a standard MIDI file");
    }
    bytes.insert(bytes.end(), block, block + got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return Fail(error, "read error");
  return ParseSong(std::move(bytes), out, error);
}

}  // namespace platform::midi
