#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::compress {

// zlib's deflate at its best compression: small files the game writes for itself.
std::string Deflate(std::string_view bytes);

// The bytes |deflated| holds; nullopt when they are damaged, end early, are followed by more, or
// would come to more than |max_size| bytes (a small file that unpacks to gigabytes is refused
// before it is unpacked).
std::optional<std::string> Inflate(std::string_view deflated, size_t max_size);

}  // namespace platform::compress
