/*
 * Reads the console's character cells back as UTF-8 without changing the console; screenText joins
 * the rows that screenRow yields.
 */
#include "console/screen_text.h"

#include "console/cp437.h"

namespace woof {

std::string screenRow(const Console& console, int row) {
  std::string line;
  if (row < 1 || row > console.rows()) return line;
  for (int col = 1; col <= console.columns(); ++col) line += cp437ToUtf8(console.cell(row, col).ch);
  // On a row of spaces only, npos + 1 wraps to 0 and the whole line goes.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string screenText(const Console& console) {
  std::string text = console.mode() == Mode::Text ? "text " : "graphics ";
  text += std::to_string(console.columns()) + "x" + std::to_string(console.rows()) + "\n";
  for (int row = 1; row <= console.rows(); ++row) text += screenRow(console, row) + "\n";
  return text;
}

}  // namespace woof
