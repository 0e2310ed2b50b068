/*
 * Writes and reads the replay file format, and ties a replay to the game folder and to a host's
 * input. Encode lays out a header and a list of runs, each holding only what changed since the run
 * before. It deflates that body and frames it with a magic, a version, a length and a checksum.
 * Decode checks the frame first, then unpacks the body and reads it with Reader, where every field
 * is range-checked. Decode merges repeated runs the same way AddStep does, so a decoded replay
 * encodes back the same way.
 */
#include "game/replay.h"

#include <bit>
#include <cmath>

#include "common/log.h"
#include "game/field.h"
#include "game/play_host.h"
#include "platform/compress/compress.h"
#include "platform/fs/fs.h"
#include "platform/input/key_numbers.h"

namespace {

// The file's first bytes; Decode refuses anything that does not start with them.
constexpr std::string_view kMagic = "CBXR";
constexpr size_t kLengthSize = 4, kChecksumSize = 8;

// Writes seven bits per byte, lowest first, with the high bit set on every byte but the last. For
// example, 300 becomes 0xAC 0x02.
void PutVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// Writes the low |bytes| bytes little-endian, so 0x0102 in two bytes becomes 0x02 0x01.
void PutFixed(std::string& out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Writes the float's exact bit pattern, so a value reads back bit for bit equal.
void PutFloat(std::string& out, float value) {
  PutFixed(out, std::bit_cast<uint32_t>(value), 4);
}

// Reads the body front to back; every read fails once the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Undoes PutVarint and stops after at most ten bytes. It fails when the bytes run out before a
  // byte with the high bit clear.
  bool Varint(uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (pos_ >= bytes_.size()) return false;
      const auto byte = static_cast<uint8_t>(bytes_[pos_++]);
      value |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return true;
    }
    return false;  // longer than any 64-bit number
  }
  // Both bounds are compared as unsigned values, so this only works for a |low| of zero or more,
  // which every caller passes. For example, Int(game_type, 0, 2) refuses a 3.
  bool Int(int& value, int low, int high) {
    uint64_t v = 0;
    if (!Varint(v) || v < static_cast<uint64_t>(low) || v > static_cast<uint64_t>(high)) return false;
    value = static_cast<int>(v);
    return true;
  }
  bool Fixed(uint64_t& value, size_t bytes) {
    if (left() < bytes) return false;
    value = 0;
    for (size_t i = 0; i < bytes; ++i)
      value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_++])) << (8 * i);
    return true;
  }
  // Infinities and NaN are refused, as no recorded field holds one.
  bool Float(float& value) {
    uint64_t bits = 0;
    if (!Fixed(bits, 4)) return false;
    value = std::bit_cast<float>(static_cast<uint32_t>(bits));
    return std::isfinite(value);
  }
  // The length is checked against |max_length| before any bytes are taken.
  bool Text(std::string& value, size_t max_length) {
    uint64_t length = 0;
    std::string_view text;
    if (!Varint(length) || length > max_length || !Take(length, text)) return false;
    value.assign(text);
    return true;
  }
  bool Take(size_t count, std::string_view& out) {
    if (left() < count) return false;
    out = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
  }
  size_t pos() const { return pos_; }
  size_t left() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Flags of a run: what follows its length.
constexpr uint8_t kNewDt = 1, kNewKeys = 2, kNewMouse = 4;

}  // namespace

// Consecutive equal steps share a run, and the count is capped so it cannot wrap. Recording 16,
// 16, 17 milliseconds gives the runs {16 ms, 2} and {17 ms, 1}.
void CReplay::AddStep(const ReplayStep& step) {
  if (!runs_.empty() && runs_.back().step == step && runs_.back().count < UINT32_MAX) {
    ++runs_.back().count;
  } else {
    runs_.push_back({step, 1});
  }
  ++step_count_;
}

// Each byte is xored in and then multiplied by the prime, so the order of the bytes changes the
// hash.
uint64_t CReplay::Hash(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t CReplay::FileHash(const char* game_path) {
  std::string bytes;
  // An unreadable or oversized file hashes to 0 rather than failing.
  if (platform::fs::ReadRegularFile(platform::fs::ResolvePath(game_path), kMaxFileSize, bytes) !=
      platform::fs::ReadStatus::kRead)
    return 0;
  return Hash(bytes);
}

std::string CReplay::Encode() const {
  std::string body;
  PutFixed(body, header.rules_hash, 8);
  PutFixed(body, header.well_hash, 8);
  for (const int value : {header.game_type, header.difficulty, header.fall_type, header.control_device})
    PutVarint(body, static_cast<uint64_t>(value));
  PutFloat(body, header.mouse_sen);
  PutFloat(body, header.bonus_time);
  PutFixed(body, header.seed, 4);
  PutFloat(body, header.start_time);
  PutVarint(body, header.start_milliseconds);
  PutVarint(body, header.player.size());
  body += header.player;

  // Starts as a step of 0 ms, no keys and no mouse movement, so the first run writes only the
  // fields that differ from that. Each run is then compared with the run before it, and a field
  // that is not flagged is carried over when read.
  ReplayStep before;
  for (const Run& run : runs_) {
    PutVarint(body, run.count);
    const uint8_t flags = (run.step.milliseconds != before.milliseconds ? kNewDt : 0) |
                          (run.step.input.keys != before.input.keys ? kNewKeys : 0) |
                          (run.step.input.mouse_dx != before.input.mouse_dx ? kNewMouse : 0);
    body += static_cast<char>(flags);
    if (flags & kNewDt) PutVarint(body, run.step.milliseconds);
    if (flags & kNewKeys) PutVarint(body, run.step.input.keys);
    if (flags & kNewMouse) PutFloat(body, run.step.input.mouse_dx);
    before = run.step;
  }
  // Every run has a count of at least 1, so a count of 0 can only mean the end of the runs.
  PutVarint(body, 0);  // no more runs
  for (const int value : {result.score, result.lines, result.level})
    PutVarint(body, static_cast<uint64_t>(value));

  const std::string deflated = platform::compress::Deflate(body);
  // The frame is the magic, the version as a varint, the deflated length in four bytes, and then
  // the deflated body.
  std::string out(kMagic);
  PutVarint(out, kVersion);
  PutFixed(out, deflated.size(), kLengthSize);
  out += deflated;
  // The checksum covers every byte written before it, frame included.
  PutFixed(out, Hash(out), kChecksumSize);
  return out;
}

std::optional<CReplay> CReplay::Decode(std::string_view bytes, const char* source) {
  Reader outer(bytes);
  std::string_view magic, deflated;
  uint64_t version = 0, length = 0, checksum = 0;
  if (!outer.Take(kMagic.size(), magic) || magic != kMagic) {
    LogMessage("Replay %s refused: not a replay file", source);
    return std::nullopt;
  }
  if (!outer.Varint(version) || version != kVersion) {
    LogMessage("Replay %s refused: format version %llu, this game reads version %u", source,
               static_cast<unsigned long long>(version), kVersion);
    return std::nullopt;
  }
  // The whole deflated body and the checksum must fit in what is left of the file.
  if (!outer.Fixed(length, kLengthSize) || outer.left() < length + kChecksumSize) {
    LogMessage("Replay %s refused: the file is cut short", source);
    return std::nullopt;
  }
  // This is the offset just past the deflated body, which is where the checksummed part ends.
  const size_t checked = outer.pos() + length;
  // More bytes than the body and checksum need are refused too, so the file must end exactly at
  // the checksum.
  if (outer.left() > length + kChecksumSize || !outer.Take(length, deflated) || !outer.Fixed(checksum, kChecksumSize) ||
      checksum != Hash(bytes.substr(0, checked))) {
    LogMessage("Replay %s refused: the file was altered (its checksum does not match)", source);
    return std::nullopt;
  }
  const std::optional<std::string> body = platform::compress::Inflate(deflated, kMaxBodySize);
  if (!body) {
    LogMessage("Replay %s refused: its steps do not unpack", source);
    return std::nullopt;
  }

  CReplay replay;
  Header& h = replay.header;
  Reader in(*body);
  bool ok = in.Fixed(h.rules_hash, 8) && in.Fixed(h.well_hash, 8) && in.Int(h.game_type, 0, 2) &&
            in.Int(h.difficulty, 0, 3) && in.Int(h.fall_type, 0, 1) && in.Int(h.control_device, 0, 1) &&
            in.Float(h.mouse_sen) && in.Float(h.bonus_time) && h.bonus_time >= 0.0f;
  // The seed is read into a 64-bit value and start_milliseconds into an int, then narrowed. Their
  // ranges are checked first: four bytes for the seed, and 0..1000 for the milliseconds.
  uint64_t seed = 0;
  int start_milliseconds = 0;
  ok = ok && in.Fixed(seed, 4) && in.Float(h.start_time) &&
       in.Int(start_milliseconds, 0, ReplayStep::kMaxMilliseconds) && in.Text(h.player, kMaxNameLength);
  h.seed = static_cast<uint32_t>(seed);
  h.start_milliseconds = static_cast<uint16_t>(start_milliseconds);
  ReplayStep step;
  for (;;) {
    uint64_t count = 0;
    if (!ok || !in.Varint(count) || count == 0) break;
    // Written as a subtraction so the check itself cannot wrap. The whole replay stays within
    // kMaxSteps.
    if (count > kMaxSteps - replay.step_count_) {
      ok = false;
      break;
    }
    // Fields a run does not flag keep the previous run's values, mirroring the delta coding in
    // Encode.
    uint64_t flags = 0, keys = step.input.keys;
    int milliseconds = step.milliseconds;
    // Only the first run may change nothing: it starts from a step of no time and no keys.
    ok = in.Fixed(flags, 1) && (flags != 0 || replay.runs_.empty()) && flags <= (kNewDt | kNewKeys | kNewMouse) &&
         (!(flags & kNewDt) || in.Int(milliseconds, 0, ReplayStep::kMaxMilliseconds)) &&
         (!(flags & kNewKeys) || (in.Varint(keys) && keys <= ReplayInput::kAll)) &&
         (!(flags & kNewMouse) || in.Float(step.input.mouse_dx));
    // These values fit their 16-bit fields because they were checked to be at most 1000 and kAll.
    step.milliseconds = static_cast<uint16_t>(milliseconds);
    step.input.keys = static_cast<uint16_t>(keys);
    if (!ok) break;
    // A run that repeats the one before (a file not written by this game) joins it, so that the
    // replay writes back as this game would have written it.
    if (!replay.runs_.empty() && replay.runs_.back().step == step) {
      replay.runs_.back().count += static_cast<uint32_t>(count);
    } else {
      replay.runs_.push_back({step, static_cast<uint32_t>(count)});
    }
    replay.step_count_ += count;
  }
  Result& r = replay.result;
  // AtEnd refuses a body with bytes left after the result.
  ok = ok && in.Int(r.score, 0, INT32_MAX) && in.Int(r.lines, 0, INT32_MAX) && in.Int(r.level, 0, INT32_MAX) &&
       in.AtEnd();
  if (!ok) {
    LogMessage("Replay %s refused: it holds values no game records", source);
    return std::nullopt;
  }
  return replay;
}

bool CReplay::Save(const std::filesystem::path& path) const {
  std::error_code error;
  // Errors go into |error| rather than being thrown; only the write's result decides the return.
  std::filesystem::create_directories(path.parent_path(), error);
  if (platform::fs::ReplaceFileAtomically(path, Encode())) return true;
  LogMessage("Error, couldn't write the replay %s", path.string().c_str());
  return false;
}

std::optional<CReplay> CReplay::Load(const std::filesystem::path& path) {
  std::string bytes;
  const std::string name = path.string();
  if (platform::fs::ReadRegularFile(path, kMaxFileSize, bytes) != platform::fs::ReadStatus::kRead) {
    LogMessage("Replay %s refused: it cannot be read (missing, not a file, or over %zu bytes)", name.c_str(),
               kMaxFileSize);
    return std::nullopt;
  }
  return Decode(bytes, name.c_str());
}

ReplayInput ReadInput(const CPlayHost& host) {
  ReplayInput input;
  // Slots 1..5 go to bits 0..4 through ActionBit. Bounce bomb, pause and menu are never set here.
  for (int slot = kActionLeft; slot <= kActionDrop; ++slot) {
    if (host.ActionFired(slot)) input.keys |= ReplayInput::ActionBit(slot);
  }
  if (host.KeyDown(platform::input::kKeySpace)) input.keys |= ReplayInput::kSpaceHeld;
  if (host.KeyDown(platform::input::kKeyDown)) input.keys |= ReplayInput::kDownHeld;
  if (host.MouseButton(0)) input.keys |= ReplayInput::kMouseLeft;
  if (host.MouseButton(1)) input.keys |= ReplayInput::kMouseRight;
  // The mouse movement is always recorded, even when mouse control is off.
  input.mouse_dx = host.MouseDx();
  return input;
}

bool MatchesGameFolder(const CReplay::Header& header, const char* source) {
  if (header.rules_hash != CReplay::FileHash(CReplay::kRuleScript)) {
    LogMessage("Replay %s refused: it was played with another rule script", source);
    return false;
  }
  if (header.well_hash != CReplay::FileHash(CField::kMatrixFile)) {
    LogMessage("Replay %s refused: it was played in another well", source);
    return false;
  }
  return true;
}
