#include "platform/image/image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dds_file.h"

namespace image = platform::image;

namespace {

using testing_support::DdsHeader;

// Each encoder's file decodes to the pixels it was given; BMP keeps no alpha, so it comes back
// opaque with the colours untouched (not blended with anything). Three pixels a row make BMP
// pad its rows.
TEST(ImageTest, EncodersRoundTrip) {
  image::Image source;
  source.width = 3;
  source.height = 2;
  for (int i = 0; i < 6; ++i)
    source.rgba.insert(source.rgba.end(), {static_cast<uint8_t>(i * 40), 7, 200, static_cast<uint8_t>(255 - i * 50)});
  image::Image opaque = source;
  for (size_t i = 3; i < opaque.rgba.size(); i += 4)
    opaque.rgba[i] = 255;
  struct Case {
    const char* name;
    std::vector<uint8_t> (*encode)(const image::Image&);
    const image::Image& expected;
  } cases[] = {{"png", image::EncodePng, source}, {"tga", image::EncodeTga, source}, {"bmp", image::EncodeBmp, opaque}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image::ImageFile file;
    std::string error;
    ASSERT_TRUE(image::Decode(c.encode(source), file, error)) << error;
    EXPECT_FALSE(file.cube);
    EXPECT_EQ(file.Top().width, 3);
    EXPECT_EQ(file.Top().rgba, c.expected.rgba);
  }
}

TEST(ImageTest, DdsUncompressedCubeWithMips) {
  std::vector<uint8_t> data = DdsHeader(2, 2, 2, nullptr, true);
  for (int face = 0; face < 6; ++face) {
    for (int texel = 0; texel < 4 + 1; ++texel)                                 // 2x2, then 1x1
      data.insert(data.end(), {static_cast<uint8_t>(face), 0x20, 0x30, 0xFF});  // B, G, R, A
  }
  image::ImageFile file;
  std::string error;
  ASSERT_TRUE(image::Decode(data, file, error)) << error;
  ASSERT_TRUE(file.cube);
  ASSERT_EQ(file.faces.size(), 6u);
  ASSERT_EQ(file.faces[5].size(), 2u);
  EXPECT_EQ(file.faces[5][1].width, 1);
  const uint8_t* p = file.faces[5][0].Pixel(1, 1);
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0x30, 0x20, 5, 0xFF}));
}

TEST(ImageTest, DdsDxtBlocks) {
  // DXT1: colour 0 pure red, colour 1 pure blue, every texel index 0 except the last (1).
  std::vector<uint8_t> dxt1 = DdsHeader(4, 4, 1, "DXT1", false);
  dxt1.insert(dxt1.end(), {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x40});
  // DXT5: alpha endpoints 255 and 0, all alpha indices 1 (=0); colour as above.
  std::vector<uint8_t> dxt5 = DdsHeader(4, 4, 1, "DXT5", false);
  dxt5.insert(dxt5.end(), {255, 0, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0});
  image::ImageFile file;
  std::string error;
  ASSERT_TRUE(image::Decode(dxt1, file, error)) << error;
  EXPECT_EQ(file.Top().Pixel(0, 0)[0], 255);
  EXPECT_EQ(file.Top().Pixel(3, 3)[2], 255);
  EXPECT_EQ(file.Top().Pixel(3, 3)[0], 0);
  ASSERT_TRUE(image::Decode(dxt5, file, error)) << error;
  EXPECT_EQ(file.Top().Pixel(2, 2)[0], 255);
  EXPECT_EQ(file.Top().Pixel(2, 2)[3], 0);
}

// The pixel data must reach to the header's last byte: the whole file decodes, one byte short
// is refused, whether that byte ends a plain level, a block row or the last face's mip chain.
TEST(ImageTest, DdsOneByteShortOfItsDataIsRefused) {
  const struct {
    uint32_t width, height, levels;
    const char* four_cc;
    bool cube;
    size_t data_bytes;
  } cases[] = {
      {3, 2, 1, nullptr, false, 3 * 2 * 4},
      {5, 3, 1, "DXT1", false, 2 * 1 * 8},             // partial blocks round up
      {8, 8, 4, "DXT5", false, (4 + 1 + 1 + 1) * 16},  // 8x8, 4x4, 2x2 and 1x1 take whole blocks
      {2, 2, 2, nullptr, true, 6 * (2 * 2 + 1) * 4},   // six faces of two levels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.four_cc ? c.four_cc : " BGRA") +
                 (c.cube ? " cube" : ""));
    std::vector<uint8_t> data = DdsHeader(c.width, c.height, c.levels, c.four_cc, c.cube);
    data.resize(data.size() + c.data_bytes, 0x5A);
    image::ImageFile file;
    std::string error;
    EXPECT_TRUE(image::Decode(data, file, error)) << error;
    data.pop_back();
    EXPECT_FALSE(image::Decode(data, file, error));
    EXPECT_EQ(error, "DDS data shorter than its header says");
  }
}

TEST(ImageTest, BrokenFilesAreRefusedWithAReason) {
  image::Image pixel;
  pixel.width = pixel.height = 16;
  pixel.rgba.assign(16 * 16 * 4, 99);
  std::vector<uint8_t> truncated_png = image::EncodePng(pixel);
  truncated_png.resize(truncated_png.size() / 2);
  std::vector<uint8_t> lying_dds = DdsHeader(1024, 1024, 11, "DXT5", false);
  lying_dds.resize(lying_dds.size() + 100);
  std::vector<uint8_t> huge_dds = DdsHeader(0x7FFFFFFF, 4, 1, nullptr, false);
  std::vector<uint8_t> odd_cube = DdsHeader(4, 2, 1, nullptr, true);
  odd_cube.resize(odd_cube.size() + 6 * 32);
  // A Huffman table that lists more codes than there can be: a decoder that trusts the count
  // writes past its table.
  std::vector<uint8_t> huffman_overflow = image::EncodeJpeg(pixel, 90);
  for (size_t at = 2; at + 21 < huffman_overflow.size(); ++at) {
    if (huffman_overflow[at] == 0xFF && huffman_overflow[at + 1] == 0xC4) {
      huffman_overflow[at + 20] = 255;  // the count of 16-bit codes of the segment's first table
      break;
    }
  }
  for (const auto& data : {truncated_png, lying_dds, huge_dds, odd_cube, huffman_overflow,
                           std::vector<uint8_t>{'D', 'D', 'S', ' '}, std::vector<uint8_t>{}}) {
    image::ImageFile file;
    std::string error;
    EXPECT_FALSE(image::Decode(data, file, error));
    EXPECT_FALSE(error.empty());
  }
}

image::Image Solid(int width, int height) {
  image::Image out;
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
  return out;
}

void Put32(std::vector<uint8_t>& data, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    data[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> Cut(std::vector<uint8_t> data, size_t bytes) {
  data.resize(data.size() - bytes);
  return data;
}

// An uncompressed 24-bit TGA of 2 x 2 pixels.
std::vector<uint8_t> PlainTga() {
  std::vector<uint8_t> data = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
  data.resize(data.size() + 2 * 2 * 3, 0x40);
  return data;
}

// The headers of PNG, JPEG, BMP and TGA are held to what the file can carry before anything
// is decoded: the decoder would allocate for the declared size and fill what is missing with
// zeros. Each case is one step past the edge; the whole file, or the largest side, passes.
TEST(ImageTest, SidesAndDataAreCheckedBeforeDecoding) {
  std::vector<uint8_t> bmp_claiming_huge = image::EncodeBmp(Solid(2, 2));  // 70 bytes
  Put32(bmp_claiming_huge, 18, 16384);
  Put32(bmp_claiming_huge, 22, 32767);
  bmp_claiming_huge.resize(78);
  std::vector<uint8_t> png_claiming_huge = image::EncodePng(Solid(1, 1));
  for (const size_t at : {16u, 20u})
    png_claiming_huge[at + 2] = 0x40;  // 16384 x 16384, big-endian
  const std::vector<uint8_t> jpeg = image::EncodeJpeg(Solid(16, 16), 90);
  std::vector<uint8_t> jpeg_claiming_huge = jpeg;
  for (size_t at = 2; at + 8 < jpeg.size(); ++at) {
    if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
      jpeg_claiming_huge[at + 5] = jpeg_claiming_huge[at + 7] = 0x3E;  // 15872 x 15872
      break;
    }
  }
  const std::vector<uint8_t> bmp = image::EncodeBmp(Solid(3, 3));
  const std::vector<uint8_t> tga_rle = image::EncodeTga(Solid(5, 3));

  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } refused[] = {
      {"BMP of 78 bytes claiming 16384 x 32767", bmp_claiming_huge},
      {"PNG of a few bytes claiming 16384 x 16384", png_claiming_huge},
      {"JPEG of a few bytes claiming 15872 x 15872", jpeg_claiming_huge},
      {"BMP one pixel wider than the largest side", image::EncodeBmp(Solid(image::kMaxSide + 1, 1))},
      {"BMP one byte short", Cut(bmp, 1)},
      {"uncompressed TGA one byte short", Cut(PlainTga(), 1)},
      {"run-length TGA one byte short", Cut(tga_rle, 1)},
      {"JPEG one byte short", Cut(jpeg, 1)},
      {"GIF, which the game does not read", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    image::ImageFile file;
    std::string error;
    EXPECT_FALSE(image::Decode(c.data, file, error));
    EXPECT_FALSE(error.empty());
  }

  const struct {
    const char* name;
    std::vector<uint8_t> data;
    int width;
  } accepted[] = {
      {"BMP of the largest side", image::EncodeBmp(Solid(image::kMaxSide, 1)), image::kMaxSide},
      {"whole BMP", bmp, 3},
      {"whole uncompressed TGA", PlainTga(), 2},
      {"whole run-length TGA", tga_rle, 5},
      {"whole JPEG", jpeg, 16},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.name);
    image::ImageFile file;
    std::string error;
    ASSERT_TRUE(image::Decode(c.data, file, error)) << error;
    EXPECT_EQ(file.Top().width, c.width);
  }
}

}  // namespace
