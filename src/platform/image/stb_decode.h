#pragma once

// The decoders of stb_decode.c.
#ifdef __cplusplus
extern "C" {
#endif

// RGBA pixels of a PNG, BMP or TGA file, to be freed with FreeStbImage; null with
// |failure| set to stb's reason when the data is none of these or broken.
unsigned char* DecodeWithStb(const unsigned char* data, int size, int* width, int* height, const char** failure);
void FreeStbImage(unsigned char* pixels);

#ifdef __cplusplus
}
#endif
