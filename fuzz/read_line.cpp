// Any keys typed into readLine, on any screen and from any cursor place:
// the line ends at Enter (once a line it can take has been typed), the
// cursor stays on the screen, and a masked line never shows what was typed.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kRedo = "Redo from start";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  if (size < 2) return 0;
  const uint8_t setup = data[0];
  const uint8_t place = data[1];

  fuzz::BoundedFrontend frontend;
  Console console(frontend);
  switch (setup & 3) {
    case 0: break;  // the 80 x 25 text screen of start-up
    case 1: console.setTextScreen(40, 25); break;
    case 2: console.setTextScreen(80, 50); break;
    case 3: console.setGraphicsScreen(); break;
  }
  console.moveCursor(1 + place % console.rows(), 1 + (place / 8) % console.columns());
  const char mask = (setup & 4) ? '*' : 0;

  // 0xE0 starts an extended key (the next byte is its scan code), 0xE1 is a
  // modifier pressed alone; every other byte is an ordinary key.
  double t = 0;
  for (std::size_t i = 2; i < size; ++i) {
    t += 1;
    if (data[i] == 0xE0 && i + 1 < size) {
      frontend.press(data[++i], t, KeyEvent::Kind::Extended);
    } else if (data[i] == 0xE1) {
      frontend.press(0, t, KeyEvent::Kind::Modifier);
    } else {
      frontend.press(data[i], t);
    }
  }
  // Ends whatever was typed; if that line is refused, an empty one follows.
  frontend.press(13, t + 1);
  frontend.press(13, t + 2);

  const std::string prompt = mask ? "" : "Name(and then press enter):";
  std::string line;
  try {
    line = console.readLine(prompt, mask);
  } catch (const fuzz::OutOfKeys&) {
    fuzz::fail("readLine returns once Enter ends a line it can take");
  }

  WOOF_FUZZ_CHECK(line.find('\r') == std::string::npos);
  WOOF_FUZZ_CHECK(line.find('\b') == std::string::npos);
  WOOF_FUZZ_CHECK(line.size() <= size);
  WOOF_FUZZ_CHECK(console.cursorRow() >= 1 && console.cursorRow() <= console.rows());
  WOOF_FUZZ_CHECK(console.cursorColumn() >= 1 && console.cursorColumn() <= console.columns() + 1);
  if (mask) {
    for (int r = 1; r <= console.rows(); ++r)
      for (int c = 1; c <= console.columns(); ++c) {
        const uint8_t ch = console.cell(r, c).ch;
        WOOF_FUZZ_CHECK(ch == ' ' || ch == 0 || ch == static_cast<uint8_t>(mask) ||
                        kRedo.find(static_cast<char>(ch)) != std::string_view::npos);
      }
  }
  return 0;
}
