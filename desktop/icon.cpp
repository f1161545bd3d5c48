#include "desktop/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "console/console.h"
#include "console/palette.h"
#include "core/portrait.h"
#include "platform/common/picture.h"
#include "platform/headless/headless.h"

namespace woof {

namespace {

constexpr int kW = Console::kPixelWidth;
constexpr int kH = Console::kPixelHeight;
// On a 4:3 display the 320x200 screen's pixels are 1.2 times as tall as wide.
constexpr double kPixelAspect = (3.0 / kH) / (4.0 / kW);
// Room left around the head, as a share of the icon's side; at least a
// pixel, so that small icons do not touch their edges either.
constexpr double kMargin = 0.03;

struct Portrait {
  std::array<uint8_t, kW * kH> colour{};
  std::array<bool, kW * kH> seen_through{};  // background reachable from the edge
};

Portrait drawPortrait(int16_t hair, int16_t eyes) {
  HeadlessFrontend frontend({});
  Console console(frontend);
  console.setGraphicsScreen();
  drawDog(console, hair, eyes);
  Portrait p;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) p.colour[y * kW + x] = console.pixel(x, y);
  // Only the background around the head turns transparent: the black inside
  // the ears is enclosed by the coat and stays.
  const uint8_t background = p.colour[0];
  std::vector<int> todo;
  auto visit = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    const int i = y * kW + x;
    if (p.seen_through[i] || p.colour[i] != background) return;
    p.seen_through[i] = true;
    todo.push_back(i);
  };
  for (int x = 0; x < kW; ++x) visit(x, 0), visit(x, kH - 1);
  for (int y = 0; y < kH; ++y) visit(0, y), visit(kW - 1, y);
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    visit(i % kW - 1, i / kW), visit(i % kW + 1, i / kW);
    visit(i % kW, i / kW - 1), visit(i % kW, i / kW + 1);
  }
  return p;
}

// How much of the source pixel [k, k + 1) lies in [from, to).
double overlap(int k, double from, double to) {
  return std::max(0.0, std::min<double>(k + 1, to) - std::max<double>(k, from));
}

// The head framed in a square `size` pixels wide, `margin` of the side left
// free on each edge.
RgbaImage drawHead(int size, int16_t hair, int16_t eyes, double margin) {
  const Portrait p = drawPortrait(hair, eyes);
  int left = kW, right = -1, top = kH, bottom = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (!p.seen_through[y * kW + x]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // A square as the display shows it, centred on the head, in source pixels.
  const double side = std::max(right - left + 1.0, (bottom - top + 1.0) * kPixelAspect) / (1 - 2 * margin);
  const double x0 = (left + right + 1) / 2.0 - side / 2;
  const double y0 = (top + bottom + 1) / 2.0 - side / kPixelAspect / 2;
  const double step_x = side / size;
  const double step_y = side / kPixelAspect / size;

  const auto& palette = vgaPalette();
  RgbaImage out{size, size, std::vector<uint8_t>(std::size_t(size) * size * 4)};
  // Each icon pixel averages the source pixels under it, weighted by area
  // and by opacity: sharp blocks when enlarging, smooth when shrinking.
  for (int j = 0; j < size; ++j) {
    const double ya = y0 + j * step_y, yb = ya + step_y;
    for (int i = 0; i < size; ++i) {
      const double xa = x0 + i * step_x, xb = xa + step_x;
      double r = 0, g = 0, b = 0, a = 0, area = 0;
      for (int y = int(std::floor(ya)); y < yb; ++y)
        for (int x = int(std::floor(xa)); x < xb; ++x) {
          const double w = overlap(x, xa, xb) * overlap(y, ya, yb);
          area += w;
          if (x < 0 || y < 0 || x >= kW || y >= kH || p.seen_through[y * kW + x]) continue;
          const Rgb c = palette[p.colour[y * kW + x]];
          r += w * c.r, g += w * c.g, b += w * c.b, a += w;
        }
      uint8_t* px = &out.rgba[(std::size_t(j) * size + i) * 4];
      if (a > 0) {
        px[0] = uint8_t(std::lround(r / a));
        px[1] = uint8_t(std::lround(g / a));
        px[2] = uint8_t(std::lround(b / a));
      }
      px[3] = uint8_t(std::lround(255 * a / area));
    }
  }
  return out;
}

}  // namespace

RgbaImage drawIcon(int size, int16_t hair, int16_t eyes) {
  return drawHead(size, hair, eyes, std::max(kMargin, 1.0 / size));
}

RgbaImage drawMaskableIcon(int size, int16_t hair, int16_t eyes, uint8_t background) {
  // The head's square fits in the safe circle (radius 0.4 of the side) when
  // its half diagonal does: a side of 0.4 * 2 / sqrt(2) = 0.566.
  constexpr double kSafeMargin = (1 - 0.8 / 1.41421356) / 2 + 0.005;
  RgbaImage out = drawHead(size, hair, eyes, kSafeMargin);
  const Rgb bg = vgaPalette()[background];
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    const int a = out.rgba[i + 3];
    out.rgba[i] = uint8_t((out.rgba[i] * a + bg.r * (255 - a) + 127) / 255);
    out.rgba[i + 1] = uint8_t((out.rgba[i + 1] * a + bg.g * (255 - a) + 127) / 255);
    out.rgba[i + 2] = uint8_t((out.rgba[i + 2] * a + bg.b * (255 - a) + 127) / 255);
    out.rgba[i + 3] = 255;
  }
  return out;
}

bool writeRgbaPng(const RgbaImage& image, const char* path) {
  return writePng(image.width, image.height, 4, image.rgba.data(), path);
}

std::vector<uint8_t> icoBytes(const std::vector<RgbaImage>& images) {
  // Little-endian throughout: a 6-byte header, a 16-byte entry per image,
  // then the images in the entries' order.
  std::vector<uint8_t> out;
  auto put16 = [&](std::size_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
  auto put32 = [&](std::size_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  std::vector<std::vector<uint8_t>> pngs;
  for (const RgbaImage& im : images) {
    if (im.width != im.height || im.width < 1 || im.width > 256) return {};
    pngs.push_back(pngBytes(im.width, im.height, 4, im.rgba.data()));
    if (pngs.back().empty()) return {};
  }
  put16(0);  // reserved
  put16(1);  // an icon, not a cursor
  put16(images.size());
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int side = images[i].width;
    out.push_back(uint8_t(side == 256 ? 0 : side));  // 0 is 256
    out.push_back(uint8_t(side == 256 ? 0 : side));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    put16(1);          // colour planes
    put16(32);         // bits per pixel
    put32(pngs[i].size());
    put32(offset);
    offset += pngs[i].size();
  }
  for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
  return out;
}

}  // namespace woof
