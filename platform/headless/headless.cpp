#include "platform/headless/headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "console/screen_text.h"
#include "platform/common/picture.h"

namespace woof {

namespace {

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writePicture(const Console& console, const std::string& path) {
  if (!writeConsolePng(console, path)) throw std::runtime_error("cannot write " + path);
}

// quietPolls looks no further ahead than this: the game asks for a day at most.
constexpr uint64_t kMaxQuietPolls = uint64_t{1} << 32;

// Moves `now` as up to `polls` polls would, each adding kPollCostMs by
// itself, bit for bit, and stops before the first poll that would bring it
// to `limit` or past it. Returns how many polls it went.
uint64_t advanceClock(double& now, uint64_t polls, double limit) {
  uint64_t done = 0;
  while (done < polls) {
    const double next = now + kPollCostMs;
    if (!(next < limit)) break;
    // Between two powers of two from 0.5 up, the sum's rounding depends only
    // on the spacing of doubles there (the cost never falls on a half
    // step), so every poll adds the same amount: a run of them is one exact
    // multiply-add while it stays below the next power of two.
    if (now >= 0.5 && std::isfinite(next)) {
      const double top = std::ldexp(1.0, std::ilogb(now) + 1);
      const double step = next - now;  // exact: both lie on the same grid
      const double bound = std::min(top, limit);
      if (step > 0 && next < top) {
        const uint64_t left = polls - done;
        const double guess = std::floor((bound - now) / step);
        uint64_t k = guess < 1 ? 1 : guess >= static_cast<double>(left) ? left
                                                                       : static_cast<uint64_t>(guess);
        // now + k * step is exact below `top`, and rounds to `top` or more
        // above it, so these comparisons decide exactly.
        auto below = [&](uint64_t j) { return now + static_cast<double>(j) * step < bound; };
        while (k > 1 && !below(k)) --k;
        while (k < left && below(k + 1)) ++k;
        now += static_cast<double>(k) * step;
        done += k;
        continue;
      }
    }
    now = next;
    ++done;
  }
  return done;
}

}  // namespace

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptItem> script) {
  Step step;
  for (const ScriptItem& item : script) {
    switch (item.kind) {
      case ScriptItem::Kind::Wait:
        step.timing = Step::Timing::At;
        step.seconds = item.seconds;
        break;
      case ScriptItem::Kind::Polls:
        step.timing = Step::Timing::Polls;
        step.polls = item.polls;
        break;
      case ScriptItem::Kind::Key:
        step.action = Step::Action::Press;
        step.key = item.key;
        steps_.push_back(step);
        step = Step{};
        break;
      case ScriptItem::Kind::Snap:
        step.action = Step::Action::Snap;
        step.name = item.name;
        steps_.push_back(step);
        step = Step{};
        break;
    }
  }
  // The end of the script keeps a trailing {wait} or {polls}: the run
  // ends only once that has passed too.
  step.action = Step::Action::End;
  steps_.push_back(step);
}

bool HeadlessFrontend::due(const Step& step, bool ready) const {
  const bool needs_ready = step.action == Step::Action::End;
  switch (step.timing) {
    case Step::Timing::Patient:
      return ready && moment_ != press_moment_;
    case Step::Timing::At:
      return now_ms_ >= stepTime(step) && (ready || !needs_ready);
    case Step::Timing::Polls:
      return empty_polls_ >= step.polls && (ready || !needs_ready);
  }
  return false;
}

void HeadlessFrontend::settle(bool ready) {
  for (;;) {
    const Step& step = steps_[next_];
    if (!due(step, ready)) return;
    if (step.action == Step::Action::End) throw ScriptEnded();
    fire(step, step.timing == Step::Timing::At ? stepTime(step) : now_ms_);
  }
}

void HeadlessFrontend::forceNext() {
  const Step& step = steps_[next_];
  double at = now_ms_;
  if (step.timing == Step::Timing::At && stepTime(step) > now_ms_) at = now_ms_ = stepTime(step);
  if (step.action == Step::Action::End) throw ScriptEnded();
  fire(step, at);
}

void HeadlessFrontend::fire(const Step& step, double at_ms) {
  const Step& s = step;
  ++next_;
  last_press_ms_ = at_ms;
  empty_polls_ = 0;
  if (s.action == Step::Action::Press) {
    press_moment_ = moment_;
    KeyEvent key = s.key;
    key.time_ms = at_ms;
    pressed_.push_back(key);
    presses_.push_back(key);
  } else {
    takeSnap(s.name);
  }
}

bool HeadlessFrontend::takeKeyEvent(KeyEvent& out) {
  settle(false);
  if (pressed_.empty()) return false;
  out = pressed_.front();
  pressed_.pop_front();
  return true;
}

void HeadlessFrontend::polled(bool found_key) {
  now_ms_ += kPollCostMs;
  ++polls_;
  ++moment_;
  if (!found_key) {
    ++empty_polls_;
    settle(true);
  }
}

uint64_t HeadlessFrontend::quietPolls() {
  // A press waiting to be taken would be found by the next poll.
  if (!quiet_polls_ || !pressed_.empty()) return 0;
  // Whatever the step does, it happens at the first empty poll at which it is
  // due: the polls before that one are quiet.
  const Step& step = steps_[next_];
  switch (step.timing) {
    case Step::Timing::Patient:
      return 0;  // the next empty poll is a moment after the previous press
    case Step::Timing::Polls:
      return step.polls > empty_polls_ + 1 ? step.polls - empty_polls_ - 1 : 0;
    case Step::Timing::At: {
      double now = now_ms_;
      return advanceClock(now, kMaxQuietPolls, stepTime(step));
    }
  }
  return 0;
}

void HeadlessFrontend::polledQuietly(uint64_t n) {
  // Only what is sure to be quiet goes by in one step; the rest one by one.
  const uint64_t quiet = std::min(n, quietPolls());
  // Stops short only on a clock that no longer moves.
  for (uint64_t i = advanceClock(now_ms_, quiet, kForever); i < quiet; ++i) now_ms_ += kPollCostMs;
  polls_ += quiet;
  moment_ += quiet;
  empty_polls_ += quiet;
  for (uint64_t i = quiet; i < n; ++i) polled(false);
}

void HeadlessFrontend::waitUntil(double deadline_ms, bool until_key, bool ready) {
  ++moment_;
  settle(ready);
  for (;;) {
    if (until_key && !pressed_.empty()) return;
    const Step& step = steps_[next_];
    if (step.timing == Step::Timing::At) {
      const double t = stepTime(step);
      if (t <= deadline_ms && (step.action != Step::Action::End || ready)) {
        if (t > now_ms_) now_ms_ = t;
        settle(ready);
        continue;
      }
    }
    if (deadline_ms == kForever) {
      // Nothing can end this wait but a key, so the player gives the
      // next one now rather than let the run hang.
      if (!until_key) return;
      forceNext();
      continue;
    }
    if (deadline_ms > now_ms_) now_ms_ = deadline_ms;
    return;
  }
}

std::string HeadlessFrontend::soundLine(const SoundEvent& event) {
  char buf[96];
  switch (event.kind) {
    case SoundKind::Tone:
      std::snprintf(buf, sizeof buf, "%.1f tone %d Hz %.1f ms", event.start_ms, event.freq_hz,
                    event.duration_ms);
      break;
    case SoundKind::Silence:
      std::snprintf(buf, sizeof buf, "%.1f silence %.1f ms", event.start_ms, event.duration_ms);
      break;
    case SoundKind::Beep:
      std::snprintf(buf, sizeof buf, "%.1f beep", event.start_ms);
      break;
  }
  std::string line = buf;
  if (event.background) line += " background";
  return line;
}

void HeadlessFrontend::sound(const SoundEvent& event) {
  sounds_.push_back(event);
  sound_log_.push_back(soundLine(event));
}

void HeadlessFrontend::takeSnap(const std::string& name) {
  Snap snap;
  if (console_) snap.screen = screenText(*console_);
  if (state_) snap.state = state_();
  snap.time_ms = now_ms_;
  if (!out_dir_.empty()) {
    std::filesystem::create_directories(out_dir_);
    const std::string base = out_dir_ + "/" + name;
    writeFile(base + ".txt", snap.screen);
    writeFile(base + ".json", snap.state);
    if (console_) writePicture(*console_, base + ".png");
  }
  snaps_[name] = std::move(snap);
}

void HeadlessFrontend::writeFinal() {
  if (out_dir_.empty()) return;
  std::filesystem::create_directories(out_dir_);
  std::string log;
  for (const auto& line : sound_log_) log += line + "\n";
  writeFile(out_dir_ + "/screen.txt", console_ ? screenText(*console_) : std::string{});
  writeFile(out_dir_ + "/state.json", state_ ? state_() : std::string{});
  writeFile(out_dir_ + "/sound.log", log);
  if (console_) writePicture(*console_, out_dir_ + "/screen.png");
}

}  // namespace woof
