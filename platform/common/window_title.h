#pragma once
// What the window's title bar, the page's tab and the terminal's title say.
#include <string>

#include "core/version.h"

namespace woof {

// While the game runs, and once it has ended (its last picture kept).
inline std::string windowTitle(bool ended) {
  return std::string(kProgramName) + (ended ? " (the game has ended)" : "");
}

// What the title says for a moment after Ctrl+F11, after the program's name
// (the page's own script says it in the same words).
// `heard`: a sound device could be opened, so "sound on" is true.
inline const char* muteNote(bool muted, bool heard = true) {
  if (muted) return "sound off (Ctrl+F11 turns it on)";
  return heard ? "sound on" : "sound on, but no sound device could be opened: the game is silent";
}

}  // namespace woof
