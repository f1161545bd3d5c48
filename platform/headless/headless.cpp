#include "platform/headless/headless.h"

#include <algorithm>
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

void writePicture(const Console& console, const std::string& path, bool cursor_lit) {
  if (!writeConsolePng(console, path, cursor_lit)) throw std::runtime_error("cannot write " + path);
}

// quietPolls looks no further ahead than this: the game asks for a day at most.
constexpr uint64_t kMaxQuietPolls = uint64_t{1} << 32;

// How many polls, up to `max`, can go by from `now` before the first one
// that would bring the clock to `limit` or past it.
uint64_t pollsBefore(Micros now, Micros limit, uint64_t max) {
  if (limit <= now) return 0;
  const uint64_t room = static_cast<uint64_t>(limit - now - 1) / kPollCostUs;
  return std::min(room, max);
}

}  // namespace

HeadlessFrontend::HeadlessFrontend(KeyScriptReader script) : reader_(std::move(script)) {
  reader_.check();  // a fault anywhere is found before the run begins
  loadStep();
}

void HeadlessFrontend::loadStep() {
  step_ = Step{};
  ScriptItem item;
  while (reader_.next(item)) {
    switch (item.kind) {
      case ScriptItem::Kind::Wait:
        step_.timing = Step::Timing::At;
        step_.wait_us = item.wait_us;
        break;
      case ScriptItem::Kind::Polls:
        step_.timing = Step::Timing::Polls;
        step_.polls = item.polls;
        break;
      case ScriptItem::Kind::Key:
        step_.action = Step::Action::Press;
        step_.key = item.key;
        return;
      case ScriptItem::Kind::Snap:
        step_.action = Step::Action::Snap;
        step_.name = std::move(item.name);
        return;
      case ScriptItem::Kind::Recording:
      case ScriptItem::Kind::File:
        break;  // what the run was given before it began
    }
  }
  // The end of the script keeps a trailing {wait} or {polls}: the run
  // ends only once that has passed too.
  step_.action = Step::Action::End;
}

bool HeadlessFrontend::due(const Step& step, bool ready) const {
  const bool needs_ready = step.action == Step::Action::End;
  switch (step.timing) {
    case Step::Timing::Patient:
      return ready && moment_ != press_moment_;
    case Step::Timing::At:
      return now_us_ >= stepTime(step) && (ready || !needs_ready);
    case Step::Timing::Polls:
      return empty_polls_ >= step.polls && (ready || !needs_ready);
  }
  return false;
}

void HeadlessFrontend::settle(bool ready) {
  for (;;) {
    if (!due(step_, ready)) return;
    if (step_.action == Step::Action::End) throw ScriptEnded();
    fire(step_.timing == Step::Timing::At ? stepTime(step_) : now_us_);
  }
}

void HeadlessFrontend::forceNext() {
  Micros at = now_us_;
  if (step_.timing == Step::Timing::At && stepTime(step_) > now_us_) at = now_us_ = stepTime(step_);
  if (step_.action == Step::Action::End) throw ScriptEnded();
  fire(at);
}

void HeadlessFrontend::fire(Micros at_us) {
  last_press_us_ = at_us;
  empty_polls_ = 0;
  if (step_.action == Step::Action::Press) {
    press_moment_ = moment_;
    KeyEvent key = step_.key;
    key.time_us = at_us;
    pressed_.push_back(key);
    if (recording_) presses_.push_back(key);
  } else {
    takeSnap(step_.name);
  }
  loadStep();
}

bool HeadlessFrontend::takeKeyEvent(KeyEvent& out) {
  settle(false);
  if (pressed_.empty()) return false;
  out = pressed_.front();
  pressed_.pop_front();
  return true;
}

void HeadlessFrontend::polled(bool found_key) {
  now_us_ += kPollCostUs;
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
  const Step& step = step_;
  switch (step.timing) {
    case Step::Timing::Patient:
      return 0;  // the next empty poll is a moment after the previous press
    case Step::Timing::Polls:
      return step.polls > empty_polls_ + 1 ? step.polls - empty_polls_ - 1 : 0;
    case Step::Timing::At:
      return pollsBefore(now_us_, stepTime(step), kMaxQuietPolls);
  }
  return 0;
}

uint64_t HeadlessFrontend::passIdlePolls(uint64_t max) {
  const uint64_t n = std::min(max, quietPolls());
  if (n > 0) polledQuietly(n);
  return n;
}

void HeadlessFrontend::polledQuietly(uint64_t n) {
  // Only what is sure to be quiet goes by in one step; the rest one by one.
  const uint64_t quiet = std::min(n, quietPolls());
  now_us_ += static_cast<Micros>(quiet) * kPollCostUs;
  polls_ += quiet;
  moment_ += quiet;
  empty_polls_ += quiet;
  for (uint64_t i = quiet; i < n; ++i) polled(false);
}

void HeadlessFrontend::waitUntil(Micros deadline_us, bool until_key, bool ready) {
  ++moment_;
  settle(ready);
  for (;;) {
    if (until_key && !pressed_.empty()) return;
    const Step& step = step_;
    if (step.timing == Step::Timing::At) {
      const Micros t = stepTime(step);
      if (t <= deadline_us && (step.action != Step::Action::End || ready)) {
        if (t > now_us_) now_us_ = t;
        settle(ready);
        continue;
      }
    }
    if (deadline_us == kForever) {
      // Nothing can end this wait but a key, so the player gives the
      // next one now rather than let the run hang.
      if (!until_key) return;
      forceNext();
      continue;
    }
    if (deadline_us > now_us_) now_us_ = deadline_us;
    return;
  }
}

std::string HeadlessFrontend::soundLine(const SoundEvent& event) {
  // Milliseconds to one decimal, rounded half up from the exact count.
  auto ms = [](Micros us) {
    const Micros tenths = (us + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  };
  std::string line = ms(event.start_us);
  switch (event.kind) {
    case SoundKind::Tone:
      line += " tone " + std::to_string(event.freq_hz) + " Hz " + ms(event.duration_us) + " ms";
      break;
    case SoundKind::Silence:
      line += " silence " + ms(event.duration_us) + " ms";
      break;
    case SoundKind::Beep:
      line += " beep";
      break;
  }
  if (event.background) line += " background";
  return line;
}

void HeadlessFrontend::sound(const SoundEvent& event) {
  if (recording_) {
    sounds_.push_back(event);
    sound_log_.push_back(soundLine(event));
    return;
  }
  // Not kept: a run of millions of beeps costs no memory. Written as it
  // comes to the out dir, where writeFinal completes it.
  if (out_dir_.empty()) return;
  if (!sound_file_) {
    std::filesystem::create_directories(out_dir_);
    sound_file_ = std::make_unique<std::ofstream>(out_dir_ + "/sound.log", std::ios::binary | std::ios::trunc);
  }
  *sound_file_ << soundLine(event) << '\n';
}

void HeadlessFrontend::takeSnap(const std::string& name) {
  Snap snap;
  if (console_) snap.screen = screenText(*console_);
  if (state_) snap.state = state_();
  snap.time_us = now_us_;
  if (!out_dir_.empty()) {
    std::filesystem::create_directories(out_dir_);
    const std::string base = out_dir_ + "/" + name;
    writeFile(base + ".txt", snap.screen);
    writeFile(base + ".json", snap.state);
    if (console_) writePicture(*console_, base + ".png", console_->lineCursorLit(now_us_));
  }
  if (recording_ || out_dir_.empty()) snaps_[name] = std::move(snap);
}

void HeadlessFrontend::writeFinal() {
  if (out_dir_.empty()) return;
  std::filesystem::create_directories(out_dir_);
  writeFile(out_dir_ + "/screen.txt", console_ ? screenText(*console_) : std::string{});
  writeFile(out_dir_ + "/state.json", state_ ? state_() : std::string{});
  if (sound_file_) {
    sound_file_->close();
    if (!*sound_file_) throw std::runtime_error("cannot write " + out_dir_ + "/sound.log");
    sound_file_.reset();
  } else {
    std::string log;
    for (const auto& line : sound_log_) log += line + "\n";
    writeFile(out_dir_ + "/sound.log", log);
  }
  if (console_) writePicture(*console_, out_dir_ + "/screen.png", console_->lineCursorLit(now_us_));
}

}  // namespace woof
