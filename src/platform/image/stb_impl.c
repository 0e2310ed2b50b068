// stb's image decoders, encoders and resizer, built here rather than taken from the system's
// library: the game reads only PNG, JPEG, BMP and TGA (every other decoder stays out of reach
// of a crafted file), and the sanitizer and fuzzing builds see inside the decoders.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
