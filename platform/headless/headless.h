#pragma once
// The headless front end: plays a key script against the game on a virtual
// clock, and records the screen, the sounds and snapshots. Tests drive the
// game through it; so can anyone without a screen.
#include <cstdint>
#include <functional>
#include <map>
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

class HeadlessFrontend : public Frontend {
 public:
  explicit HeadlessFrontend(std::vector<ScriptItem> script);

  // The console whose screen snaps record. Must be called before the run.
  void attach(const Console& console) { console_ = &console; }
  // Where snaps and the final files go; empty (the default) writes nothing.
  void setOutDir(std::string dir) { out_dir_ = std::move(dir); }
  // Gives the state.json text of the game at that moment.
  void setStateSource(std::function<std::string()> source) { state_ = std::move(source); }

  double nowMs() override { return now_ms_; }
  bool takeKeyEvent(KeyEvent& out) override;
  void polled(bool found_key) override;
  void waitUntil(double deadline_ms, bool until_key, bool ready) override;
  void sound(const SoundEvent& event) override;
  void present(const Console&) override {}

  struct Snap {
    std::string screen;  // as screen.txt
    std::string state;   // as state.json
  };
  const std::map<std::string, Snap>& snaps() const { return snaps_; }
  // One line per sound event, as sound.log.
  const std::vector<std::string>& soundLog() const { return sound_log_; }
  uint64_t pollCount() const { return polls_; }
  // Writes screen.txt, state.json, sound.log (and pictures) to the out dir.
  void writeFinal();

 private:
  void takeSnap(const std::string& name);

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  const Console* console_ = nullptr;
  std::string out_dir_;
  std::function<std::string()> state_;
  double now_ms_ = 0;
  uint64_t polls_ = 0;
  std::map<std::string, Snap> snaps_;
  std::vector<std::string> sound_log_;
  // More members as the implementation needs them.
};

}  // namespace woof
