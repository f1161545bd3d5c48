// Not built yet: drawing on the graphics screen.
#include "console/console.h"

namespace woof {

void Console::setPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kPixelWidth || y >= kPixelHeight) return;
  pixels_[y * kPixelWidth + x] = static_cast<uint8_t>(colour);
  touch();
}
void Console::paintCell(int, int) {}
void Console::drawCircle(int, int, float, int) {}
void Console::drawCircle(int, int, float, int, float, float) {}
void Console::floodFill(int, int, int) {}
void Console::drawBox(int, int, int, int, int) {}

}  // namespace woof
