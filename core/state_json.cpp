/*
 * Turns the game variables into one JSON object as text. A small writer appends each member to a
 * string and places the commas, while two helpers turn console text and floats into JSON values.
 * The pet record's members come from the shared field list, so a field added there appears here
 * unasked; the other variables are listed by hand.
 */
#include "core/state_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "console/cp437.h"

namespace woof {

namespace {

// Game texts are console bytes: above 127 they show as the console does.
std::string quoted(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    // Where char is signed, a byte above 127 would be negative and pass the test for control
    // characters below.
    const auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", b);
      out += buf;
    } else if (b < 0x80) {
      out += ch;
    } else {
      out += cp437ToUtf8(b);
    }
  }
  return out + "\"";
}

// JSON has no infinity or NaN, so those become null. Without a precision, to_chars gives the
// fewest digits that read back as the same float: 0.1f gives 0.1, and fixed form keeps exponents
// out.
std::string real(float v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc{}) return "null";
  return std::string(buf, r.ptr);
}

class Writer {
 public:
  void field(std::string_view name, const std::string& value, int indent = 1) {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append(indent * 2, ' ');
    out_ += quoted(name) + ": " + value;
  }
  void open(std::string_view name) {
    field(name, "{");
    // The nested object's first field must follow the brace without a comma; close() clears the
    // flag again so that the next sibling gets one.
    first_ = true;
  }
  void close(int indent = 1) {
    out_ += "\n";
    out_.append(indent * 2, ' ');
    out_ += "}";
    first_ = false;
  }
  std::string finish() { return "{" + out_ + "\n}\n"; }

 private:
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string stateJson(const GameVariables& g) {
  Writer w;
  const PetRecord& p = g.Player;
  auto i = [](int16_t v) { return std::to_string(v); };
  w.open("Player");
  forEachRecordField(
      p, [&](const RecordField& f, int, int16_t v) { w.field(f.name, i(v), 2); },
      [&](const RecordField& f, int, const std::array<char, 8>& text) {
        w.field(f.name, quoted(std::string_view(text.data(), text.size())), 2);
      });
  w.close();
  w.field("daylength", real(g.daylength));
  w.field("ticks", real(g.ticks));
  w.field("workwait", real(g.workwait));
  w.field("dogfood", real(g.dogfood));
  w.field("bones", real(g.bones));
  w.field("treats", real(g.treats));
  w.field("icecream", real(g.icecream));
  w.field("happybonus", real(g.happybonus));
  w.field("injurydrain", real(g.injurydrain));
  w.field("relieved", real(g.relieved));
  w.field("breed", quoted(g.breed));
  w.field("colour", quoted(g.colour));
  w.field("eyecolour", quoted(g.eyecolour));
  w.field("sex", quoted(g.sex));
  w.field("password", quoted(g.password.empty() ? "" : "set"));
  w.field("savefile", quoted(g.savefile));
  w.field("errnum", i(g.errnum));
  return w.finish();
}

}  // namespace woof
