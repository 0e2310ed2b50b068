#pragma once

#include "platform/image/image.h"

namespace platform::image {

// Refuses a PNG, JPEG, BMP or TGA file before it is decoded when its header declares more than
// kMaxSide pixels on a side or more pixels than its data can hold, or when its data ends early
// (for PNG: before the end chunk; for JPEG: before the end-of-image marker; for BMP and TGA:
// before the last pixel). False with |error| set then.
bool CheckEncodedImage(const std::vector<uint8_t>& data, std::string& error);

// Reads a JPEG file (baseline or progressive, grey or colour); false with |error| set on a
// damaged file or one whose data ends early.
bool DecodeJpeg(const std::vector<uint8_t>& data, Image& out, std::string& error);

// Reads the DirectDraw Surface format; false with |error| set on a short or inconsistent file.
bool DecodeDds(const std::vector<uint8_t>& data, ImageFile& out, std::string& error);

}  // namespace platform::image
