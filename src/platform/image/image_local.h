#pragma once

#include "platform/image/image.h"

namespace platform::image {

// Reads the DirectDraw Surface format; false with |error| set on a short or inconsistent file.
bool DecodeDds(const std::vector<uint8_t>& data, ImageFile& out, std::string& error);

}  // namespace platform::image
