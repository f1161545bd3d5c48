#pragma once
// The headless front end: plays a key script against the game on a virtual
// clock, and records the screen, the sounds and snapshots. Tests drive the
// game through it; so can anyone without a screen.
#include <cstdint>
#include <deque>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/frontend.h"
#include "platform/headless/key_script.h"

namespace woof {

// Thrown when the script is used up and the game is ready for a key.
class ScriptEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "key script used up"; }
};

// When a scripted press happens. A patient player presses at the first
// moment, after the previous press, that the game is ready for a key; {wait}
// and {polls} put a press at a fixed time or poll count instead.
//
// The clock only moves here: a poll costs kPollCostUs, a wait jumps to its
// deadline or to the next timed press, whichever comes first.
class HeadlessFrontend : public Frontend {
 public:
  // Checks the whole script first: throws ScriptError at its first fault.
  // Then reads it as it plays, so a long script costs little more than
  // its text.
  explicit HeadlessFrontend(KeyScriptReader script);
  explicit HeadlessFrontend(std::string_view script)
      : HeadlessFrontend(KeyScriptReader(std::string(script))) {}

  // The console whose screen snaps record. Must be called before the run.
  void attach(const Console& console) { console_ = &console; }
  // Where snaps and the final files go; empty (the default) writes nothing.
  void setOutDir(std::string dir) { out_dir_ = std::move(dir); }
  // Gives the state.json text of the game at that moment.
  void setStateSource(std::function<std::string()> source) { state_ = std::move(source); }

  Micros nowUs() override { return now_us_; }
  bool takeKeyEvent(KeyEvent& out) override;
  void polled(bool found_key) override;
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override;
  void sound(const SoundEvent& event) override;
  void present(const Console&) override {}
  uint64_t passIdlePolls(uint64_t max) override;
  // How many of the coming polls, with the console's key buffer empty, are
  // sure to find no key and to need nothing but their cost on the clock: no
  // press or snap falls in them.
  uint64_t quietPolls();
  // The same as `n` calls of polled(false).
  void polledQuietly(uint64_t n);
  // Off: quietPolls is always 0, so every poll is made one by one (to check
  // that both ways give the same run).
  void setQuietPolls(bool on) { quiet_polls_ = on; }
  // Off: presses(), sounds(), soundLog() and, with an out dir, snaps() stay
  // empty, so a run's memory does not grow with its keys, sounds or snaps
  // (the sound log goes to the out dir as it comes).
  void setRecording(bool on) { recording_ = on; }

  struct Snap {
    std::string screen;  // as screen.txt
    std::string state;   // as state.json
    Micros time_us = 0;  // game clock when it was taken
  };
  const std::map<std::string, Snap>& snaps() const { return snaps_; }
  // One line per sound event, as sound.log.
  const std::vector<std::string>& soundLog() const { return sound_log_; }
  const std::vector<SoundEvent>& sounds() const { return sounds_; }
  uint64_t pollCount() const { return polls_; }
  // Every scripted press so far, with its time.
  const std::vector<KeyEvent>& presses() const { return presses_; }
  // Writes screen.txt, state.json, sound.log (and screen.png) to the out
  // dir; throws std::runtime_error naming a file it cannot write.
  void writeFinal();

  // The sound.log line of one event.
  static std::string soundLine(const SoundEvent& event);

 private:
  // One step of the script: an action (a press, a snap, or the end of the
  // script) and the condition for when it happens.
  struct Step {
    enum class Timing : uint8_t { Patient, At, Polls } timing = Timing::Patient;
    enum class Action : uint8_t { Press, Snap, End } action = Action::End;
    Micros wait_us = 0;
    uint64_t polls = 0;
    KeyEvent key{};
    std::string name;
  };

  // Carries out every step that is due now; `ready` tells that the game is
  // waiting for a key at this moment. Throws ScriptEnded at the end.
  void settle(bool ready);
  // Reads the next step from the script.
  void loadStep();
  bool due(const Step& step, bool ready) const;
  // The game waits without limit and nothing else will ever happen: the
  // player answers at once, whatever the step's timing.
  void forceNext();
  // Carries out the current step at `at_us` and moves on to the next.
  void fire(Micros at_us);
  void takeSnap(const std::string& name);
  Micros stepTime(const Step& step) const { return last_press_us_ + step.wait_us; }

  KeyScriptReader reader_;
  Step step_;
  const Console* console_ = nullptr;
  std::string out_dir_;
  std::function<std::string()> state_;
  Micros now_us_ = 0;
  uint64_t polls_ = 0;
  std::map<std::string, Snap> snaps_;
  std::vector<std::string> sound_log_;
  std::unique_ptr<std::ofstream> sound_file_;  // sound.log, while recording is off
  std::vector<SoundEvent> sounds_;
  std::vector<KeyEvent> presses_;
  std::deque<KeyEvent> pressed_;  // pressed, not yet taken by the console

  // Moments are the calls in which the game shows it is waiting; a patient
  // press needs a moment after the one of the previous press.
  uint64_t moment_ = 0;
  uint64_t press_moment_ = 0;
  Micros last_press_us_ = 0;
  uint64_t empty_polls_ = 0;  // since the previous press
  bool quiet_polls_ = true;
  bool recording_ = true;
};

}  // namespace woof
