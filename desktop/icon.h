#pragma once
// The game's icon: the dog's portrait as the game draws it, cropped to the
// head and scaled to a square, with the background transparent.
#include <cstdint>
#include <vector>

namespace woof {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom, straight alpha
};

// The icon `size` pixels square, with the dog in coat colour `hair` and eye
// colour `eyes` (palette numbers, as the pet record keeps them).
RgbaImage drawIcon(int size, int16_t hair, int16_t eyes);

// The same head as a "maskable" icon, which a phone may cut to any shape:
// opaque throughout, on the palette's colour `background`, the head inside
// the middle circle of four fifths of the side that every such cut keeps.
RgbaImage drawMaskableIcon(int size, int16_t hair, int16_t eyes, uint8_t background);

// Writes the image as a PNG file; false on failure.
bool writeRgbaPng(const RgbaImage& image, const char* path);

// The images (each square, 1 to 256 pixels) as one Windows icon file's
// bytes: a directory of the sizes, each image a PNG, which Windows reads at
// every size. Empty when an image cannot be one.
std::vector<uint8_t> icoBytes(const std::vector<RgbaImage>& images);

}  // namespace woof
