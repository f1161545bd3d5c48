#pragma once
// The console's character shapes, read at run time from the system's
// console fonts (8 pixels wide, 8, 14 or 16 lines high), arranged by the PC
// character set: glyph(code) is the shape of code page 437 character `code`.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace woof {

// A font file that is missing, unreadable or not a usable console font.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  static constexpr int kWidth = 8;

  Font(int height, std::vector<uint8_t> rows) : height_(height), rows_(std::move(rows)) {}

  int height() const { return height_; }
  // Row y (0 = top) of the glyph of PC character `code`; bit 7 is the
  // leftmost pixel.
  uint8_t row(uint8_t code, int y) const { return rows_[code * height_ + y]; }
  bool on(uint8_t code, int x, int y) const { return (row(code, y) >> (7 - x)) & 1; }

 private:
  int height_;
  std::vector<uint8_t> rows_;  // 256 glyphs of height_ rows each
};


// Reads PSF fonts (version 1 or 2, gzip-compressed or not) with Unicode
// tables, all of one height, and takes each PC character's glyph from the
// first font whose table lists its Unicode character. Throws FontError
// naming the file and the fault.
Font loadPsfFont(const std::vector<std::string>& paths);
Font loadPsfFont(const std::string& path);

// The console font of that height (8, 14 or 16), from the system's console
// fonts (console/font_files.h), loaded on first use and kept for the rest of
// the process. Throws FontError when they cannot be read.
const Font& consoleFont(int height);

// Where consoleFont reads them from, kConsoleFontDir unless the program
// names its own folder before the first font is loaded (the Windows game
// has no system fonts of this kind and carries them beside itself).
void setConsoleFontDir(std::string dir);

}  // namespace woof
