#include "platform/terminal/picture_pixels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "console/palette.h"
#include "platform/terminal/term_colours.h"

namespace woof {

namespace {

// Regions of one colour smaller than this (in pixels) are filled in the
// line drawing: the eyes and the mouth, not the head or the background.
constexpr std::size_t kSmallRegion = 320;

}  // namespace

std::vector<uint8_t> pictureWithoutText(const Console& c) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> px(static_cast<std::size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) px[y * W + x] = c.pixel(x, y);
  for (int r = 1; r <= c.rows(); ++r)
    for (int col = 1; col <= c.columns(); ++col)
      if (!blank(c.cell(r, col)))
        for (int y = (r - 1) * 8; y < r * 8 && y < H; ++y)
          std::fill_n(&px[y * W + (col - 1) * 8], 8, uint8_t{0});
  return px;
}

std::vector<uint8_t> thickenThinLines(const std::vector<uint8_t>& px, bool down, bool across) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  std::vector<uint8_t> out = px;
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
    if (dx != 0 ? !down : !across) continue;
    std::vector<bool> thin(px.size(), false);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t v = px[y * W + x];
        const bool before = x - dx < 0 || y - dy < 0 || px[(y - dy) * W + x - dx] != v;
        const bool after = x + dx >= W || y + dy >= H || px[(y + dy) * W + x + dx] != v;
        thin[y * W + x] = v != kBlack && before && after;
      }
    // A frame's line: a run of thin pixels at least kLongLine long, along
    // the line (across it is thickened).
    std::vector<bool> frame(px.size(), false);
    for (int l = 0; l < (dx != 0 ? W : H); ++l) {
      int run = 0;
      const int length = dx != 0 ? H : W;
      for (int a = 0; a <= length; ++a) {
        const int i = dx != 0 ? a * W + l : l * W + a;
        if (a < length && thin[i]) {
          ++run;
          continue;
        }
        if (run >= kLongLine)
          for (int b = a - run; b < a; ++b) frame[dx != 0 ? b * W + l : l * W + b] = true;
        run = 0;
      }
    }
    // The frames' lines first; a shape's line then grows only where it
    // stays a pixel apart from a frame's line as made bolder, so the gap
    // between them (the chin over the frame's bottom, the ears under its
    // top) stays open.
    std::vector<bool> framed(px.size(), false);
    for (const bool frames : {true, false})
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const int i = y * W + x;
          if (!thin[i] || frame[i] != frames) continue;
          for (int k : {-1, 1}) {
            const int nx = x + k * dx, ny = y + k * dy;
            if (nx < 0 || nx >= W || ny < 0 || ny >= H || thin[ny * W + nx]) continue;
            const int fx = nx + k * dx, fy = ny + k * dy;
            if (!frames && fx >= 0 && fx < W && fy >= 0 && fy < H && framed[fy * W + fx]) continue;
            out[ny * W + nx] = px[i];
            if (frames) framed[ny * W + nx] = framed[i] = true;
          }
        }
  }
  return out;
}

std::vector<uint8_t> lineDrawing(const std::vector<uint8_t>& px) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  // The frames' pixels: long one-pixel lines across (1) and down (2).
  std::vector<uint8_t> frame(px.size(), 0);
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
    const uint8_t kind = dx != 0 ? 1 : 2;
    // Along the line: x across (dx) or y down (dy); `at` the pixel index.
    const int lines = dx != 0 ? H : W, length = dx != 0 ? W : H;
    for (int l = 0; l < lines; ++l) {
      int run = 0;
      for (int a = 0; a <= length; ++a) {
        const int x = dx != 0 ? a : l, y = dx != 0 ? l : a;
        bool thin = a < length && px[y * W + x] != kBlack;
        if (thin) {
          const uint8_t v = px[y * W + x];
          const int bx = x - dy, by = y - dx, ax = x + dy, ay = y + dx;  // the pixels beside
          thin = (bx < 0 || by < 0 || px[by * W + bx] != v) && (ax >= W || ay >= H || px[ay * W + ax] != v);
        }
        if (thin) {
          ++run;
          continue;
        }
        if (run >= kLongLine)
          for (int k = a - run; k < a; ++k) frame[dx != 0 ? l * W + k : k * W + l] |= kind;
        run = 0;
      }
    }
  }
  // A corner, where a line across meets a line down, is both.
  const std::vector<uint8_t> runs = frame;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (runs[y * W + x] != 0 || px[y * W + x] == kBlack) continue;
      const bool across = (x > 0 && (runs[y * W + x - 1] & 1) != 0) || (x < W - 1 && (runs[y * W + x + 1] & 1) != 0);
      const bool down = (y > 0 && (runs[(y - 1) * W + x] & 2) != 0) || (y < H - 1 && (runs[(y + 1) * W + x] & 2) != 0);
      if (across && down) frame[y * W + x] = 3;
    }
  std::vector<uint8_t> ink(px.size(), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = px[y * W + x];
      if (frame[y * W + x] != 0) {
        ink[y * W + x] = 255;
        continue;
      }
      // The background beside a frame's line stays background, as in
      // colour: the line stays one pixel, and a gap keeps it apart from a
      // shape near it.
      bool by_frame = false;
      for (int dy = -2; dy <= 2 && v == kBlack && !by_frame; ++dy)
        for (int dx = -2; dx <= 2 && !by_frame; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
          const uint8_t f = frame[yy * W + xx];
          by_frame = ((f & 1) != 0 && dy != 0 && std::abs(dx) <= 1) || ((f & 2) != 0 && dx != 0 && std::abs(dy) <= 1);
        }
      if (by_frame) continue;
      for (int dy = -1; dy <= 1 && ink[y * W + x] == 0; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < W && yy < H && px[yy * W + xx] != v) {
            ink[y * W + x] = 255;
            break;
          }
        }
    }
  std::vector<int> region(px.size(), -1);
  std::vector<int> stack, members;
  for (int start = 0; start < W * H; ++start) {
    if (region[start] >= 0) continue;
    const uint8_t v = px[start];
    stack.assign(1, start);
    members.clear();
    region[start] = start;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      members.push_back(p);
      const int x = p % W, y = p / W;
      const std::array<std::pair<int, int>, 4> steps = {{{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}};
      for (auto [xx, yy] : steps) {
        if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
        const int q = yy * W + xx;
        if (region[q] < 0 && px[q] == v) {
          region[q] = start;
          stack.push_back(q);
        }
      }
    }
    if (v != kBlack && members.size() < kSmallRegion)
      for (int p : members) ink[p] = 255;
  }
  return ink;
}

std::vector<uint8_t> pictureRgb(const std::vector<uint8_t>& px, bool monochrome, bool bold_across) {
  std::vector<uint8_t> rgb(px.size() * 3);
  if (monochrome) {
    const std::vector<uint8_t> ink = thickenThinLines(lineDrawing(px), true, bold_across);
    for (std::size_t i = 0; i < px.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = ink[i];
    return rgb;
  }
  const std::vector<uint8_t> bold = thickenThinLines(px, true, bold_across);
  const auto& pal = vgaPalette();
  for (std::size_t i = 0; i < px.size(); ++i) {
    rgb[3 * i] = pal[bold[i]].r;
    rgb[3 * i + 1] = pal[bold[i]].g;
    rgb[3 * i + 2] = pal[bold[i]].b;
  }
  return rgb;
}

bool litPixel(const std::vector<uint8_t>& rgb, int x, int y) {
  const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * Console::kPixelWidth + x) * 3];
  return p[0] != 0 || p[1] != 0 || p[2] != 0;
}


bool longLineAcross(const std::vector<uint8_t>& rgb, int y, int* x0, int* x1) {
  constexpr int W = Console::kPixelWidth, H = Console::kPixelHeight;
  auto px = [&](int x, int yy) { return &rgb[(static_cast<std::size_t>(yy) * W + x) * 3]; };
  auto same = [&](int x, int y2) { return std::equal(px(x, y), px(x, y) + 3, px(x, y2)); };
  int run = 0;
  for (int x = 0; x <= W; ++x) {
    const bool thin = x < W && litPixel(rgb, x, y) && (y == 0 || !same(x, y - 1)) && (y == H - 1 || !same(x, y + 1));
    if (thin) {
      ++run;
      continue;
    }
    if (run >= kLongLine) {
      if (x0 != nullptr) *x0 = x - run;
      if (x1 != nullptr) *x1 = x;
      return true;
    }
    run = 0;
  }
  return false;
}

}  // namespace woof
