/*
 * Re-encodes DirectX .x test files. XFileToBinary tokenizes the text form into the binary token
 * stream. XFileCompress wraps either form in raw-deflate blocks, each with a size prefix and a CK
 * marker. Numbers are not written as they are read: NumberRun buffers a run and writes it as one
 * integer or float list when a non-number token, a change of kind or the end of input breaks the
 * run. All multi-byte values are copied in the machine's byte order.
 */
#include "xfile_encode.h"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// The object's bytes are copied as they sit in memory, so on a little-endian host a uint16_t of 10
// becomes 0A 00.
template <typename T>
void Put(std::vector<uint8_t>& out, T value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Writes the token, a 32-bit length, then the raw characters, with no terminator.
void PutChars(std::vector<uint8_t>& out, uint16_t token, const std::string& text) {
  Put<uint16_t>(out, token);
  Put<uint32_t>(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Collects a run of numbers of one kind and writes it as one list token.
class NumberRun {
 public:
  explicit NumberRun(std::vector<uint8_t>& out) : out_(out) {}
  void Add(const std::string& word) {
    // A point or an exponent makes a word a float: "1.0" and "2e3" are floats, "-4" is an integer.
    const bool is_float = word.find_first_of(".eE") != std::string::npos;
    // A change of kind closes the open list, so "1 2 3.5" writes an integer list of two and then a
    // float list of one.
    if (!values_.empty() && is_float != floats_) Flush();
    floats_ = is_float;
    values_.push_back(std::strtod(word.c_str(), nullptr));
  }
  // Flushing an empty run writes nothing, so callers may flush before any token.
  void Flush() {
    if (values_.empty()) return;
    Put<uint16_t>(out_, floats_ ? 7 : 6);
    Put<uint32_t>(out_, static_cast<uint32_t>(values_.size()));
    for (const double value : values_) {
      if (floats_)
        Put<float>(out_, static_cast<float>(value));
      else
        Put<uint32_t>(out_, static_cast<uint32_t>(value));
    }
    values_.clear();
  }

 private:
  std::vector<uint8_t>& out_;
  std::vector<double> values_;
  bool floats_ = false;
};

}  // namespace

std::vector<uint8_t> XFileToBinary(const std::string& text) {
  if (text.compare(0, 16, "xof 0303txt 0032") != 0) throw std::invalid_argument("not a text .x file");
  // The 16-byte header is kept, and its format field at bytes 8 to 11 is overwritten with "bin ".
  std::vector<uint8_t> out(text.begin(), text.begin() + 16);
  std::memcpy(out.data() + 8, "bin ", 4);
  NumberRun numbers(out);
  for (size_t at = 16; at < text.size();) {
    const char c = text[at];
    // Whitespace, commas and semicolons are dropped here and get no token of their own.
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
      ++at;
    } else if (c == '{' || c == '}') {
      numbers.Flush();
      Put<uint16_t>(out, c == '{' ? 10 : 11);
      ++at;
    } else if (c == '"') {
      numbers.Flush();
      const size_t end = text.find('"', at + 1);
      // A quoted string is written as token 2 with its inner text, followed by token 20.
      PutChars(out, 2, text.substr(at + 1, end - at - 1));
      Put<uint16_t>(out, 20);
      at = end + 1;
    } else if (c == '<') {
      numbers.Flush();
      Put<uint16_t>(out, 5);
      out.insert(out.end(), 16, 0);
      // A GUID becomes token 5 and 16 zero bytes; the text between the angle brackets is skipped,
      // not parsed.
      at = text.find('>', at) + 1;
    } else {
      size_t end = at;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) &&
             std::strchr("{}\";,<", text[end]) == nullptr)
        ++end;
      const std::string word = text.substr(at, end - at);
      // A word that starts with a digit, '-' or '.' joins the number run. Any other word is a
      // name, except "template", which has its own token.
      if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-' || word[0] == '.') {
        numbers.Add(word);
      } else {
        numbers.Flush();
        if (word == "template")
          Put<uint16_t>(out, 31);
        else
          PutChars(out, 1, word);
      }
      at = end;
    }
  }
  // Numbers at the very end of the text are still pending here.
  numbers.Flush();
  return out;
}

std::vector<uint8_t> XFileCompress(const std::vector<uint8_t>& file, size_t block_size) {
  // The header is kept with its format field set to "bzip" for binary input and "tzip" otherwise.
  // A 32-bit size of the whole input, header included, follows.
  std::vector<uint8_t> out(file.begin(), file.begin() + 16);
  std::memcpy(out.data() + 8, std::memcmp(file.data() + 8, "bin ", 4) == 0 ? "bzip" : "tzip", 4);
  Put<uint32_t>(out, static_cast<uint32_t>(file.size()));
  for (size_t at = 16; at < file.size(); at += block_size) {
    const size_t size = std::min(block_size, file.size() - at);
    z_stream stream{};
    // Negative window bits select raw deflate, with no zlib header or checksum.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Each block is primed with up to 32768 bytes of the data before it, counted from the end of
    // the header, so matches can reach back across the block boundary. The first block has no
    // history.
    const size_t history = std::min<size_t>(at - 16, 32768);
    if (history > 0) deflateSetDictionary(&stream, file.data() + at - history, static_cast<uInt>(history));
    std::vector<uint8_t> packed(deflateBound(&stream, size));
    stream.next_in = const_cast<Bytef*>(file.data() + at);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    // Because deflateBound sizes the output buffer, one Z_FINISH call completes the block.
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    Put<uint16_t>(out, static_cast<uint16_t>(size));
    // The compressed size counts the two marker bytes as well. A 32768-byte block that packs to
    // 1000 bytes is written as 32768, 1002, "CK".
    Put<uint16_t>(out, static_cast<uint16_t>(packed.size() + 2));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

}  // namespace testing_support
