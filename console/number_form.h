#pragma once
// The console's number texts, as pure functions: the integer and real number
// forms and the output of format patterns with "#" fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace woof {

// Sign position (space or "-"), digits, one trailing space: 2 -> " 2 ".
std::string integerForm(int16_t value);

// Whole numbers below 10^7 print like integers; other values with at most 7
// significant digits, rounded half up on the decimal digits, no trailing
// zeros and no leading zero (0.5 -> " .5 "). Values of 10^7 and more, and
// below 10^-7, take an exponent form such as " 1.234568E+07 ".
std::string realForm(float value);

// One "#" field of `width` places: the nearest whole number (halves away
// from zero) right-aligned, or "%" and the full number when it does not fit.
std::string formatField(double value, int width);

struct PatternOutput {
  std::string text;    // what is printed, also when an error stops it
  int16_t error = 0;   // 0, err::kBadValue (no field) or err::kTypeMismatch
};

// Everything a format pattern prints for these values. The text stops where
// the error happens: a pattern without a field prints its characters first.
PatternOutput formatPattern(std::string_view pattern, const std::vector<FormatValue>& values);

}  // namespace woof
