// Compressed .x files: after the 16-byte header comes the size of the whole uncompressed file
// (header included), then blocks of at most 32 KiB of output, each a 16-bit output size, a
// 16-bit input size, the signature "CK" (counted in the input size) and one raw deflate
// stream that may refer back into the previous block's output.
#include <zlib.h>

#include <cstring>

#include "platform/mesh/mesh_local.h"

namespace platform::mesh {

namespace {

constexpr size_t kMaxBlockOutput = 32768;

uint16_t Read16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

// Inflates one block into |out| (exactly |size| bytes) with |dictionary| as the history.
bool InflateBlock(const uint8_t* in, size_t in_size, const uint8_t* dictionary, size_t dictionary_size, uint8_t* out,
                  size_t size) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  bool ok = dictionary_size == 0 ||
            inflateSetDictionary(&stream, dictionary, static_cast<uInt>(dictionary_size)) == Z_OK;
  if (ok) {
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(in_size);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(size);
    ok = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.avail_out == 0;
  }
  inflateEnd(&stream);
  return ok;
}

}  // namespace

bool InflateMsZip(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error) {
  constexpr size_t kFileHeader = 16;
  if (size < 4) {
    error = "compressed .x file without its size";
    return false;
  }
  const uint32_t whole = static_cast<uint32_t>(Read16(data) | Read16(data + 2) << 16);
  if (whole < kFileHeader || whole - kFileHeader > kMaxXFileBytes) {
    error = "compressed .x file of an impossible size";
    return false;
  }
  const size_t expected = whole - kFileHeader;
  std::vector<uint8_t> result;
  size_t at = 4;
  while (result.size() < expected) {
    if (size - at < 6) {
      error = "compressed .x data ends early";
      return false;
    }
    const size_t block_out = Read16(data + at), block_in = Read16(data + at + 2);
    if (block_out == 0 || block_out > kMaxBlockOutput || block_out > expected - result.size() || block_in < 2 ||
        block_in > size - at - 4 || std::memcmp(data + at + 4, "CK", 2) != 0) {
      error = "damaged compressed .x block";
      return false;
    }
    const size_t history = std::min(result.size(), kMaxBlockOutput);
    const size_t start = result.size();
    result.resize(start + block_out);
    if (!InflateBlock(data + at + 6, block_in - 2, result.data() + start - history, history, result.data() + start,
                      block_out)) {
      error = "damaged compressed .x block";
      return false;
    }
    at += 4 + block_in;
  }
  out = std::move(result);
  return true;
}

}  // namespace platform::mesh
