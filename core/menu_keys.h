#pragma once
// The key wait and case folding every menu of the game shares.
#include <cstdint>
#include <string>

#include "console/console.h"

namespace woof {

// Polls until a key is waiting and returns it (one character, or two for an
// extended key). The polls that would find nothing pass in one step, as in
// the main loop, so a long wait costs no more than a short one.
inline std::string waitKey(Console& c) {
  for (;;) {
    c.skipIdlePolls(UINT64_MAX);
    std::string key = c.pollKey();
    if (!key.empty()) return key;
  }
}

// Lower-cases the letters of a key; extended keys stay two characters long,
// so they still match no menu choice.
inline std::string lowerKey(std::string key) {
  for (char& ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return key;
}

inline std::string upperKey(std::string key) {
  for (char& ch : key)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return key;
}

}  // namespace woof
