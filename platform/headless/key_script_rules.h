#pragma once
// The decisions a key script's reader makes, apart from reading: where a
// token ends, how many characters it is, and which item may follow which.
// Pure functions and a small state machine fed one item at a time, so that
// each rule is a case of a table.
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "platform/headless/key_script.h"

namespace woof {

// Where the token after a "{" ends, found in `rest`: what follows the "{",
// `most` bytes at most (fewer where the script ends).
struct TokenEnd {
  enum Kind : unsigned char {
    Closed,    // its "}" is at `at`
    Unclosed,  // a line end, a "{" or the script's end comes first
    TooLong,   // no "}" within `most` bytes
  };
  Kind kind;
  std::size_t at = 0;
  bool operator==(const TokenEnd&) const = default;
};
TokenEnd findTokenEnd(std::string_view rest, std::size_t most);

// The characters of the token with this body, braces included; a byte
// that is not UTF-8 throws at its place (the token's "{" is at `place`).
std::size_t tokenChars(std::string_view body, const ScriptPlace& place);

bool isTiming(const ScriptItem& item);

// The rules between a script's items: {recording} first and once, {file}
// only in a recording and each name once, no two timings in a row (a
// recording's own tokens stand outside the steps), no two snaps of one
// name, and the bounds on snaps and files.
class ScriptRules {
 public:
  // Takes `item`, found at `place`, or throws the ScriptError that says
  // why it may not come here.
  void admit(const ScriptItem& item, const ScriptPlace& place);

 private:
  bool last_timing_ = false;
  bool any_item_ = false;
  bool recording_ = false;
  std::set<std::string> snap_names_;
  std::set<std::string> file_names_;
};

}  // namespace woof
