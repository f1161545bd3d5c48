#pragma once
// The console's named numbers: the codes its keys deliver and its sixteen
// text colours. Every front end, every screen and the console itself use
// these names; a bare number for a key or a colour belongs nowhere else.
#include <cstdint>

namespace woof {

// Codes of ordinary keys (KeyEvent::Kind::Char) that print nothing, and
// where the printable ones begin.
namespace key {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kFirstPrintable = 32;  // space
inline constexpr uint8_t kDelete = 127;         // the ASCII DEL character, not printable
}  // namespace key

// PC scan codes of extended keys (KeyEvent::Kind::Extended): pollKey gives
// them as code 0 followed by the scan code.
namespace scan {
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kLeftShift = 42;  // a modifier: ends a pause, gives no key
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF2 = 60;
inline constexpr uint8_t kF3 = 61;
inline constexpr uint8_t kF4 = 62;
inline constexpr uint8_t kF5 = 63;
inline constexpr uint8_t kF6 = 64;
inline constexpr uint8_t kF7 = 65;
inline constexpr uint8_t kF8 = 66;
inline constexpr uint8_t kF9 = 67;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kF11 = 133;
inline constexpr uint8_t kF12 = 134;
}  // namespace scan

// The sixteen text colours, by their palette numbers (0-15). Text mode also
// takes 16-31, the same colours blinking; graphics mode takes any palette
// index 0-255, of which these are the first sixteen.
enum class Colour : uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

inline constexpr int kTextColours = 16;
inline constexpr int kDarkColours = 8;  // 0-7; 8-15 are the same eight bright
inline constexpr int kTopTextColour = 2 * kTextColours - 1;  // the last blinking form
inline constexpr int kPaletteColours = 256;

constexpr int colourCode(Colour c) { return static_cast<int>(c); }
// The colour a text colour code (0-31) shows, blinking or not.
constexpr Colour steadyColour(int code) { return static_cast<Colour>(code % kTextColours); }

// What every screen stands on: the cleared graphics picture and the
// background of all text.
inline constexpr Colour kBackground = Colour::Black;

// The one character above 127 that the screens print: code 184, the
// box-drawing corner U+2555 in the PC character set, which follows
// "AutoSave" and the option changer's name.
inline constexpr char kBoxCorner = '\xB8';

}  // namespace woof
