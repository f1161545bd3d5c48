#pragma once
// The page: composeFrame's picture on a canvas, keys from the page's key
// and text events, the shared synthesiser through Web Audio. Waits yield to
// the browser (Asyncify), so the game's blocking loops keep their shape.
// The page's script (page/) holds the key queue, the clock and the audio
// output; this side pulls from it and never runs inside an event handler.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "console/frame.h"
#include "console/frontend.h"
#include "console/text_view.h"
#include "platform/audio/synth.h"
#include "platform/common/notices.h"
#include "platform/common/redraw_scheduler.h"

namespace woof {

class WebFrontend : public Frontend {
 public:
  // How far ahead of the audio output the synthesiser renders.
  static constexpr Micros kAudioAheadUs = 200000;
  // A wait wakes at least this often while sound plays, to render more.
  static constexpr Micros kAudioChunkUs = 30000;
  // With reduced motion, colours change at most three times a second.
  static constexpr Micros kCalmFrameUs = 340000;
  // Polls sleep once they are this far ahead of the clock: a few wakes a
  // second, and a key still wakes the sleep at once.
  static constexpr Micros kSleepAheadUs = 50000;
  // The clock is read once per this many polls: each read is a call out
  // of the game's code, dearer than the poll itself.
  static constexpr int kPollsPerClockRead = 100;
  // A turn of the game's longer than this keeps the browser from drawing
  // and from answering the player: a picture's stages then come in turns
  // of their own. (A phone's slower processor makes every turn longer.)
  static constexpr Micros kTurnUs = 4000;

  WebFrontend();

  Micros nowUs() override;
  bool takeKeyEvent(KeyEvent& out) override;
  void polled(bool found_key) override;
  void waitUntil(Micros deadline_us, bool until_key, bool ready) override;
  void sound(const SoundEvent& event) override;
  void present(const Console& console) override;
  uint64_t passIdlePolls(uint64_t max) override;

  // The game has ended: the last picture stays; the page offers a new game.
  void ended();

 private:
  // Yields to the browser for `us` (0: just once), waking early for a key
  // when `for_key` is set.
  void sleep(Micros us, bool for_key);
  // Draws a changed console once its display frame has come.
  void flushFrame();
  // Lets the browser have its turn once the game's has lasted kTurnUs.
  void yieldIfLong();
  // Sounds or holds a sound event (sound() without the notices).
  void play(const SoundEvent& event);
  // Renders sound up to kAudioAheadUs ahead of the output; true while the
  // synthesiser has something to play.
  bool feedAudio();
  // A wait of `us` from `now`, cut short for a picture or sound that is due.
  Micros limitWait(Micros now, Micros us) const;
  // Gives the page's text for screen readers what changed on the screen.
  void tellReader(const Console& console);
  // Gives the page's buttons the screen's choices when they changed.
  void showChoices(const Console& console);
  // With reduced motion asked for, a picture that changes only colours
  // (the birthday's flashes, the title box) waits for the calm frame.
  void pickFrame(const Console& console);

  bool keyWaiting() const { return key_count_ > 0; }

  const Console* console_ = nullptr;
  RedrawScheduler redraw_;
  TextView reader_;
  // The last picture's characters, to tell a change of colours alone.
  std::string shown_text_;
  std::string calm_text_;
  uint64_t calm_version_ = UINT64_MAX;
  // Written by the page: 1 while it prefers reduced motion.
  volatile int reduced_motion_ = 0;
  // What the page tells a player whose tab is hidden (page/notices.js
  // decides how, and whether the player asked for it).
  NoticeWatch notices_;
  // Written by the page: 1 while its tab is hidden.
  volatile int page_hidden_ = 0;
  RgbImage image_;
  // The picture as the canvas takes it, R, G, B, A in each pixel's bytes;
  // every pixel is written before it is shown.
  std::unique_ptr<uint32_t[]> rgba_;
  std::size_t rgba_pixels_ = 0;
  // The console's version whose text the page has (a blink needs none).
  std::optional<uint64_t> text_version_;
  // The choices the page's buttons show, as sent.
  std::string shown_choices_ = "[]";

  // Poll pacing: the game time the polls have reached. Lag (a late timer in
  // a background tab) is made up, so days keep their length; time spent
  // waiting (a pause, a typed line) is not polling time.
  Micros poll_us_ = 0;
  int unclocked_polls_ = 0;
  // When the game's turn began: its start, or its last yield to the browser.
  Micros turn_start_us_ = 0;

  // Written by the page whenever its key queue changes.
  volatile int key_count_ = 0;

  std::unique_ptr<SquareSynth> synth_;
  Micros audio_offset_us_ = 0;  // synth timeline = game clock + offset
  std::vector<float> chunk_;
  // Sounds made before the browser let the page play any: those still to
  // come play once it does (the title tune after the first key).
  std::vector<SoundEvent> held_;
};

}  // namespace woof
