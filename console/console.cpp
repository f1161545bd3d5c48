// Not built yet: the console model.
#include "console/console.h"

namespace woof {

Console::Console(Frontend& frontend) : frontend_(frontend) {}
void Console::setTextScreen() {}
void Console::setTextScreen(int, int) {}
void Console::setGraphicsScreen() {}
void Console::clearScreen() {}
void Console::setColour(int k) { text_colour_ = k; }
void Console::moveCursor(int, int) {}
void Console::moveCursor(int) {}
void Console::printText(std::string_view, Form) {}
void Console::printNumber(int16_t, Form) {}
void Console::printNumber(float, Form) {}
void Console::printFormatted(std::string_view, const std::vector<FormatValue>&, Form) {}
std::string Console::pollKey() { return {}; }
std::string Console::readLine(std::string_view, char) { return {}; }
void Console::pause(int) {}
void Console::beep() {}
void Console::playTune(std::string_view) {}
float Console::randomUnit() { return 0; }
void Console::drainEvents() {}
void Console::lineBreak() {}
void Console::scrollUp() {}
void Console::putChar(uint8_t) {}

}  // namespace woof
