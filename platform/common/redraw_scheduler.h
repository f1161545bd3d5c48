#pragma once
// When a real front end shows a new picture: whenever the console has
// changed or the picture was lost (a window exposed, a terminal resized), at
// once if the last picture is at least a display frame old, else when its
// frame comes, so that busy printing costs at most one picture a frame and
// a key's answer shows within one. Times are real microseconds; the front
// end draws, this only decides. The window, the terminal and the browser
// share it.
#include <algorithm>
#include <cstdint>

#include "console/frontend.h"

namespace woof {

class RedrawScheduler {
 public:
  static constexpr Micros kDefaultFrameUs = 1000000 / 60;
  // A picture this close to its frame is drawn now rather than after a
  // wait too short to sleep through.
  static constexpr Micros kEarlyUs = 500;

  explicit RedrawScheduler(Micros frame_us = kDefaultFrameUs) { setFrame(frame_us); }

  // The display's frame length (from its refresh rate).
  void setFrame(Micros frame_us) { frame_us_ = std::max<Micros>(1000, frame_us); }
  Micros frameUs() const { return frame_us_; }

  // The console is at `version`, line input's blinking cursor lit or not:
  // a picture is owed unless it is the one shown.
  void changed(uint64_t version, bool cursor_lit = false) {
    if (version != shown_version_ || cursor_lit != shown_lit_) dirty_ = true;
  }
  // The shown picture was lost: it is owed again whatever the console did.
  void damage() { damaged_ = true; }
  // Whether damage() was called since the last picture; forgets it.
  bool takeDamage() {
    const bool was = damaged_;
    damaged_ = false;
    return was;
  }

  bool pending() const { return dirty_ || damaged_; }
  // A picture is owed and its frame has come at `now`.
  bool due(Micros now) const { return pending() && untilFrame(now) <= kEarlyUs; }
  // How long until an owed picture's frame (0: now); kForever when none is owed.
  Micros untilDue(Micros now) const {
    return pending() ? std::max<Micros>(0, untilFrame(now)) : kForever;
  }
  // Shortens a wait of `timeout` from `now` so that it ends when an owed
  // picture is due, but sleeps at least a millisecond.
  Micros limitWait(Micros now, Micros timeout) const {
    if (!pending()) return timeout;
    return std::min(timeout, std::max<Micros>(1000, untilFrame(now)));
  }

  // The picture of console `version` was shown at `now`.
  void shown(uint64_t version, Micros now, bool cursor_lit = false) {
    shown_version_ = version;
    shown_lit_ = cursor_lit;
    dirty_ = false;
    damaged_ = false;
    last_us_ = now;
    ++frames_;
  }

  uint64_t framesShown() const { return frames_; }
  Micros lastShownUs() const { return last_us_; }

 private:
  Micros untilFrame(Micros now) const { return last_us_ + frame_us_ - now; }

  Micros frame_us_ = kDefaultFrameUs;
  uint64_t shown_version_ = UINT64_MAX;
  bool shown_lit_ = false;
  bool dirty_ = false;
  bool damaged_ = false;
  Micros last_us_ = -1000000000;
  uint64_t frames_ = 0;
};

}  // namespace woof
