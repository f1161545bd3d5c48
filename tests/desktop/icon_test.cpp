#include "desktop/icon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/looks.h"

namespace woof {
namespace {

struct Px {
  uint8_t r, g, b, a;
};

Px at(const RgbaImage& im, int x, int y) {
  const uint8_t* p = &im.rgba[(std::size_t(y) * im.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

const int16_t kBrown = kCoats[4].code();
const int16_t kLightBlue = kEyes[1].code();

TEST(Icon, TheWholeHeadFramedWithTransparency) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(size);
    const RgbaImage im = drawIcon(size, kBrown, kLightBlue);
    ASSERT_EQ(im.width, size);
    ASSERT_EQ(im.height, size);
    // Nothing of the dog on the edges: the crop cuts off no ear and no chin.
    for (int i = 0; i < size; ++i) {
      EXPECT_EQ(at(im, i, 0).a, 0) << i;
      EXPECT_EQ(at(im, i, size - 1).a, 0) << i;
      EXPECT_EQ(at(im, 0, i).a, 0) << i;
      EXPECT_EQ(at(im, size - 1, i).a, 0) << i;
    }
    // The middle of the face is the coat, fully opaque.
    const Px mid = at(im, size / 2, size * 2 / 5);
    EXPECT_EQ(mid.a, 255);
    EXPECT_EQ((std::array{mid.r, mid.g, mid.b}), (std::array<uint8_t, 3>{0xAA, 0x55, 0x00}));
  }
}

TEST(Icon, HeadLooksRoundAndCentred) {
  // The screen's pixels are taller than wide: the head is an ellipse there
  // and must come out a circle.
  const int n = 512;
  const RgbaImage im = drawIcon(n, kBrown, kLightBlue);
  auto opaque = [&](int x, int y) { return at(im, x, y).a >= 128; };
  int top = n, bottom = -1;  // the middle column: from the crown to the chin, no ears
  for (int y = 0; y < n; ++y)
    if (opaque(n / 2, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  const int mid_y = (top + bottom) / 2;
  int left = n, right = -1;
  for (int x = 0; x < n; ++x)
    if (opaque(x, mid_y)) left = std::min(left, x), right = std::max(right, x);
  const double height = bottom - top + 1, width = right - left + 1;
  EXPECT_NEAR(height / width, 1.0, 0.03);
  EXPECT_NEAR((left + right) / 2.0, n / 2.0, n * 0.01);
  EXPECT_GT(width, n * 0.85);  // the head fills the icon
}

TEST(Icon, EarInsidesStayBlackOnlyTheBackgroundGoes) {
  // Screen background and the inside of the ears are both black; only the
  // black reachable from the edge is background.
  const RgbaImage im = drawIcon(256, kBrown, kLightBlue);
  int black = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const Px p = at(im, x, y);
      if (p.a == 255 && p.r == 0 && p.g == 0 && p.b == 0) ++black;
    }
  EXPECT_GT(black, 256 * 256 / 100);
}

TEST(Icon, MaskableKeepsTheHeadInsideTheSafeCircle) {
  // A phone may cut the icon to a circle of 80 % of its side: all of the
  // dog lies inside it, on an opaque black square.
  for (int size : {192, 512}) {
    SCOPED_TRACE(size);
    const RgbaImage im = drawMaskableIcon(size, kBrown, kLightBlue, 0);
    ASSERT_EQ(im.width, size);
    const double centre = size / 2.0, radius = 0.4 * size;
    int outside = 0, dog = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Px p = at(im, x, y);
        ASSERT_EQ(p.a, 255) << x << "," << y;
        if (p.r == 0 && p.g == 0 && p.b == 0) continue;
        ++dog;
        if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > radius) ++outside;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(dog, size * size / 5);  // still a head, not a speck
    const Px mid = at(im, size / 2, size * 9 / 20);
    EXPECT_EQ((std::array{mid.r, mid.g, mid.b}), (std::array<uint8_t, 3>{0xAA, 0x55, 0x00}));
  }
}

// The little-endian number of `n` bytes at `at`.
std::size_t le(const std::vector<uint8_t>& b, std::size_t at, int n) {
  std::size_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

TEST(Icon, WindowsIconFileHoldsEverySizeAsItsPicture) {
  const std::vector<int> sides = {16, 32, 48, 256};
  std::vector<RgbaImage> images;
  for (int side : sides) images.push_back(drawIcon(side, kBrown, kLightBlue));
  const std::vector<uint8_t> ico = icoBytes(images);
  ASSERT_GT(ico.size(), 6u + 16 * sides.size());
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u);  // an icon
  ASSERT_EQ(le(ico, 4, 2), sides.size());
  std::size_t next = 6 + 16 * sides.size();  // the pictures follow the directory, in its order
  for (std::size_t i = 0; i < sides.size(); ++i) {
    SCOPED_TRACE(sides[i]);
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], sides[i] % 256);  // 256 is written 0
    EXPECT_EQ(ico[entry + 1], sides[i] % 256);
    EXPECT_EQ(le(ico, entry + 4, 2), 1u);
    EXPECT_EQ(le(ico, entry + 6, 2), 32u);
    const std::size_t size = le(ico, entry + 8, 4), offset = le(ico, entry + 12, 4);
    EXPECT_EQ(offset, next);
    ASSERT_LE(offset + size, ico.size());
    next = offset + size;
    // Each picture is a PNG of the icon drawn at that size.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&png, ico.data() + offset, size));
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(int(png.width), sides[i]);
    EXPECT_EQ(pixels, images[i].rgba);
  }
  EXPECT_EQ(next, ico.size());
  // What an icon file cannot hold: no file at all.
  EXPECT_TRUE(icoBytes({drawIcon(512, kBrown, kLightBlue)}).empty());
  RgbaImage wide = images[0];
  wide.width = 32, wide.height = 8;
  EXPECT_TRUE(icoBytes({wide}).empty());
}

}  // namespace
}  // namespace woof
