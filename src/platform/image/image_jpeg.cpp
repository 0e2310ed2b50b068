// JPEG through libjpeg-turbo: stb's JPEG decoder writes past its Huffman tables on a crafted
// file, where libjpeg-turbo is the decoder that everyone's untrusted pictures go through.
// Its errors jump out through the error manager; its warnings (data cut short, corrupt data
// skipped) refuse the file too, as an incomplete image.
#include <csetjmp>
#include <cstddef>  // jpeglib.h needs size_t and FILE declared before it
#include <cstdio>

#include <jpeglib.h>

#include "platform/image/image_local.h"

namespace platform::image {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
  bool warned = false;
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level >= 0 || errors->warned) return;  // trace messages; the first warning says it all
  errors->warned = true;
  info->err->format_message(info, errors->message);
}

}  // namespace

bool DecodeJpeg(const std::vector<uint8_t>& data, Image& out, std::string& error) {
  jpeg_decompress_struct info{};
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  // Made before the jump point, so that a jump back leaves nothing to destroy.
  Image image;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    error = errors.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  while (info.output_scanline < info.output_height && !errors.warned) {
    JSAMPROW row = &image.rgba[static_cast<size_t>(info.output_scanline) * image.width * 4];
    jpeg_read_scanlines(&info, &row, 1);
  }
  if (!errors.warned) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (errors.warned) {
    error = errors.message;
    return false;
  }
  out = std::move(image);
  return true;
}

}  // namespace platform::image
