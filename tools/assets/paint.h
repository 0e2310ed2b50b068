#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/image/image.h"

// Drawing aids the asset generators share.

inline constexpr float kPi = 3.14159265358979f;

// A |width| x |height| picture: |shade| gives the colour (0..1, straight alpha) at a point in
// pixels, (0, 0) being the top-left corner of the top-left pixel. Each pixel is the mean of
// |samples| x |samples| points, so edges come out smooth; colours are averaged by their alpha,
// so a shape's rim keeps the shape's colour rather than darkening towards the transparent
// outside (a wholly transparent pixel keeps the plain mean, which filtering may still show).
platform::image::Image Paint(int width, int height, int samples, const std::function<glm::vec4(glm::vec2)>& shade);
// A |size| x |size| picture with one sample per pixel, |shade| taking u, v in 0..1.
platform::image::Image Paint(int size, const std::function<glm::vec4(float, float)>& shade);

// An uncompressed 32-bit DDS file of |faces| (one picture, or the six faces of a cube map in
// the order +X, -X, +Y, -Y, +Z, -Z, all square), with its full mip chain made by halving.
std::string Dds(const std::vector<platform::image::Image>& faces);

// How far |p| lies inside the rounded rectangle from |low| to |high| with corner radius |radius|
// (negative outside), in pixels; 0..1 of it make a one-pixel soft edge.
float RoundedBoxDepth(glm::vec2 p, glm::vec2 low, glm::vec2 high, float radius);

// |over| laid on |under|, both straight alpha.
glm::vec4 Over(const glm::vec4& over, const glm::vec4& under);

// A soft round glow of |colour|, strongest at |centre| and gone at |radius|.
glm::vec4 Glow(glm::vec2 p, glm::vec2 centre, float radius, glm::vec3 colour, float strength);

// A bevelled block of |colour| filling the square from |low| of |size| pixels, lit from the
// upper left like the field's blocks.
glm::vec4 Block(glm::vec2 p, glm::vec2 low, float size, glm::vec3 colour);
