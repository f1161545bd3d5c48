#pragma once
// The page: composeFrame's picture on a canvas, keys from the page's key
// and text events, the shared synthesiser through Web Audio. Waits yield to
// the browser (Asyncify), so the game's blocking loops keep their shape.
// The page's script (page.js) holds the key queue, the clock and the audio
// output; this side pulls from it and never runs inside an event handler.
#include <cstdint>
#include <memory>
#include <vector>

#include "console/frame.h"
#include "console/frontend.h"
#include "platform/audio/synth.h"

namespace woof {

class WebFrontend : public Frontend {
 public:
  // How far ahead of the audio output the synthesiser renders.
  static constexpr double kAudioAheadMs = 120.0;
  // A wait wakes at least this often while sound plays, to render more.
  static constexpr double kAudioChunkMs = 30.0;
  // The longest run of idle polls passed in one sleep (see quietPolls).
  static constexpr double kQuietSpanMs = 1000.0;
  // Polls sleep once they are this far ahead of the clock: a few wakes a
  // second in a menu, and a key still wakes the sleep at once.
  static constexpr double kSleepAheadMs = 50.0;
  static constexpr int kPollsPerClockRead = 100;

  WebFrontend();

  double nowMs() override;
  bool takeKeyEvent(KeyEvent& out) override;
  void polled(bool found_key) override;
  void waitUntil(double deadline_ms, bool until_key, bool ready) override;
  void sound(const SoundEvent& event) override;
  void present(const Console& console) override;
  uint64_t quietPolls() override;
  void polledQuietly(uint64_t n) override;

  // The game has ended: the last picture stays; the page offers a new game.
  void ended();

 private:
  // Yields to the browser for `ms` (0: just once), waking early for a key
  // when `for_key` is set.
  void sleep(double ms, bool for_key);
  // Draws a changed console once its display frame has come.
  void flushFrame();
  double msToNextFrame() const;
  // Renders sound up to kAudioAheadMs ahead of the output; true while the
  // synthesiser has something to play.
  bool feedAudio();
  // A wait must not outlast this (a frame to show, sound to render).
  double wakeWithinMs() const;

  const Console* console_ = nullptr;
  uint64_t drawn_version_ = UINT64_MAX;
  RgbImage image_;
  std::vector<uint8_t> rgba_;
  double last_frame_ms_ = -1e9;
  static constexpr double kFrameMs = 1000.0 / 60.0;

  // Poll pacing: the game time the idle polls have reached. Lag that builds
  // up while polling (a late timer in a background tab) is made up; time
  // spent elsewhere (a pause, a typed line) is not polling time.
  double poll_ms_ = 0;
  bool polling_ = false;
  int unclocked_polls_ = 0;

  bool keyWaiting() const { return key_count_ > 0; }
  // Written by the page whenever its key queue changes.
  volatile int key_count_ = 0;

  std::unique_ptr<SquareSynth> synth_;
  // Sounds made before the browser let the page play any: those still to
  // come play once it does (the title tune after the first key).
  std::vector<SoundEvent> held_;
  double audio_offset_ms_ = 0;  // synth timeline = game clock + offset
  std::vector<float> chunk_;
};

}  // namespace woof
