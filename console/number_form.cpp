/*
 * Lays out numbers as text: a sign place, a body and a closing space, except in pattern fields,
 * which are padded to a width instead. realForm settles special values and small whole numbers
 * itself; for the rest it takes digits and exponent from sevenDigits and chooses fixed or exponent
 * layout. formatPattern walks its pattern, hands each number to formatField and starts again at
 * the front while values remain. Errors come back beside the text built so far.
 */
#include "console/number_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <variant>

namespace woof {

std::string integerForm(int16_t value) {
  // Widened first, so that -32768 can be negated: 32768 does not fit an int16_t.
  const int v = value;
  std::string digits = std::to_string(v < 0 ? -v : v);
  return (v < 0 ? "-" : " ") + digits + " ";
}

namespace {

// The significant digits (at most 7, no trailing zeros) and decimal exponent
// of a > 0, rounded half up on its exact decimal expansion.
void sevenDigits(double a, std::string& digits, int& exponent) {
  // 120 places hold the exact expansion of any float, so the 8th digit seen
  // here is the true first dropped digit, never already rounded.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.120e", a);
  std::string all;
  all += buf[0];
  all.append(buf + 2, 6);  // buf[1] is the point
  const char dropped = buf[8];
  exponent = std::atoi(std::strchr(buf, 'e') + 1);
  long kept = std::stol(all);
  if (dropped >= '5') ++kept;
  // Seven nines rounded up give an eighth digit; dropping its zero and raising the exponent keeps
  // the value.
  if (kept >= 10000000) {
    kept /= 10;
    ++exponent;
  }
  digits = std::to_string(kept);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

std::string realForm(float value) {
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  const std::string sign = value < 0 ? "-" : " ";
  const double a = std::fabs(static_cast<double>(value));
  // Zero leaves here too, so sevenDigits only ever sees a > 0.
  if (a == std::floor(a) && a < 1e7) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f", a);
    return sign + buf + " ";
  }
  std::string digits;
  int e = 0;
  sevenDigits(a, digits, e);
  std::string body;
  if (e >= -7 && e <= 6) {
    if (e >= 0) {
      std::string whole = digits.substr(0, std::min<std::size_t>(digits.size(), e + 1));
      // Puts back zeros that sevenDigits stripped: 1234569.5 rounds to digits "123457" with e = 6,
      // and one zero makes it 1234570.
      whole.append(e + 1 - whole.size(), '0');
      const std::string frac = digits.size() > static_cast<std::size_t>(e + 1)
                                   ? digits.substr(e + 1)
                                   : std::string();
      body = frac.empty() ? whole : whole + "." + frac;
    } else {
      body = "." + std::string(-e - 1, '0') + digits;
    }
  } else {
    body = digits.substr(0, 1);
    if (digits.size() > 1) body += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    body += ex;
  }
  return sign + body + " ";
}

std::string formatField(double value, int width) {
  const double r = std::round(value);  // halves go away from zero
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(r));
  std::string text = (r < 0 ? "-" : "") + std::string(buf);
  // The minus sign takes a place: -12 in two places gives "%-12". Returning here also keeps the
  // padding count below from going negative.
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

PatternOutput formatPattern(std::string_view pattern, const std::vector<FormatValue>& values) {
  PatternOutput out;
  if (values.empty()) {
    out.error = err::kBadValue;
    return out;
  }
  const std::size_t n = pattern.size();
  auto copyLiteral = [&](std::size_t& pos) {
    while (pos < n && pattern[pos] != '#') out.text += pattern[pos++];
  };
  std::size_t pos = 0;
  std::size_t next = 0;
  bool found = false;
  for (;;) {
    copyLiteral(pos);
    if (pos == n) {
      // Only the first pass can get here: later passes restart at a field.
      if (!found) out.error = err::kBadValue;
      return out;
    }
    int width = 0;
    while (pos < n && pattern[pos] == '#') {
      ++width;
      ++pos;
    }
    found = true;
    const FormatValue& v = values[next++];
    if (std::holds_alternative<std::string>(v)) {
      out.error = err::kTypeMismatch;
      return out;
    }
    const double d = std::holds_alternative<int16_t>(v) ? std::get<int16_t>(v)
                                                        : static_cast<double>(std::get<float>(v));
    out.text += formatField(d, width);
    // Text after a field is printed even when no value is left, up to the next field. With values
    // 1 and 2, "a#b" gives "a1ba2b".
    copyLiteral(pos);
    if (next == values.size()) return out;
    if (pos == n) pos = 0;
  }
}

}  // namespace woof
