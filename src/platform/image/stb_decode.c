// stb's image decoders, built here rather than taken from the system's library: only PNG, BMP
// and TGA (JPEG goes to libjpeg-turbo), so that no other decoder is within reach of a crafted
// file, and the sanitizer and fuzzing builds see inside them. Their functions stay in this file (static), so
// they never meet the system library's copies, which the encoders and the resizer come from.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#include "platform/image/stb_decode.h"

unsigned char* DecodeWithStb(const unsigned char* data, int size, int* width, int* height, const char** failure) {
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(data, size, width, height, &channels, STBI_rgb_alpha);
  *failure = pixels ? 0 : stbi_failure_reason();
  return pixels;
}

void FreeStbImage(unsigned char* pixels) {
  stbi_image_free(pixels);
}
