/*
 * Wraps zlib for whole buffers. Deflate compresses in one compress2 call into room sized by
 * compressBound. Inflate streams through a 16 KiB chunk, stops once the total would pass max_size,
 * and accepts only a stream that ends exactly where the input does.
 */
#include "platform/compress/compress.h"

#include <zlib.h>

namespace platform::compress {

std::string Deflate(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};  // only on running out of memory; compressBound leaves room for anything
  // compress2 wrote the real compressed length back into size, so the buffer shrinks to it.
  out.resize(size);
  return out;
}

std::optional<std::string> Inflate(std::string_view deflated, size_t max_size) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  char chunk[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = sizeof chunk - stream.avail_out;
    // The limit is checked before appending, so out never grows past max_size: with 16384 bytes
    // held and max_size 20000, a second full chunk would make 32768 and is refused.
    if (out.size() + produced > max_size) {
      status = Z_BUF_ERROR;
      break;
    }
    out.append(chunk, produced);
    // No progress with input left over means the stream wants bytes it will never get.
    if (status == Z_OK && produced == 0 && stream.avail_in == 0) status = Z_BUF_ERROR;
  }
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace platform::compress
