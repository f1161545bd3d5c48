#pragma once
// The synthesiser on the system's sound device, through SDL's audio
// callback. The device is opened when there is something to play and closed
// again after a while of silence, so an idle game costs no sound thread.
// Without a sound device it stays silent and never fails.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "console/frontend.h"
#include "platform/audio/synth.h"

namespace woof {

class AudioOut {
 public:
  // Silence after which the device is closed.
  static constexpr Micros kCloseAfterUs = 3000000;

  // `quiet_init` hides what sound libraries print on stderr while they
  // start (the terminal front end's screen is there); `say_no_sound` tells
  // stderr once that there is no sound device, when the first sound finds
  // none.
  explicit AudioOut(bool quiet_init = false, bool say_no_sound = false)
      : quiet_(quiet_init), say_no_sound_(say_no_sound) {}
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool open() const { return device_ != 0; }

  // Sounds an event whose times are on the game clock; `now_us` is the game
  // clock now. Events that follow one another on the game clock follow one
  // another exactly in the samples too. False when it is not heard: muted,
  // or no sound device could be opened.
  bool play(const SoundEvent& event, Micros now_us);

  // Muted, nothing is heard until unmuted; what plays goes on unheard, so
  // that unmuting in the middle of a tune brings back the rest of it.
  void setMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // Whether sound can be heard once unmuted: a sound device is open or
  // opens now (it closes again after a while of silence).
  bool canSound() { return openDevice(); }

  // Silences everything scheduled.
  void stop();

  // Closes the device once it has been silent long enough; call it now and
  // then (`now_us` on the game clock).
  void idle(Micros now_us);
  // How long a front end may sleep between calls of idle(): not long while
  // the device is open, so that it closes in time.
  Micros idleEveryUs() const { return open() ? 250000 : 1000000; }

 private:
  static void callback(void* self, uint8_t* stream, int len);
  bool openDevice();
  void closeDevice();

  bool quiet_;
  bool say_no_sound_;
  bool failed_ = false;  // no device: stay silent, do not keep trying
  std::atomic<bool> muted_ = false;  // read by the sound thread too
  std::string why_;      // what the sound library said when it failed
  Micros silent_since_us_ = -1;
  uint32_t device_ = 0;
  std::unique_ptr<SquareSynth> synth_;
  // synth timeline = game clock + offset_us_
  Micros offset_us_ = 0;
};

}  // namespace woof
