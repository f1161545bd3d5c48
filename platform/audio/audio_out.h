#pragma once
// The synthesiser on the system's sound device, through SDL's audio
// callback. The device is opened when there is something to play and closed
// again after a while of silence, so an idle game costs no sound thread.
// Without a sound device it stays silent and never fails.
#include <cstdint>
#include <memory>

#include "console/frontend.h"
#include "platform/audio/synth.h"

namespace woof {

class AudioOut {
 public:
  // Silence after which the device is closed.
  static constexpr double kCloseAfterMs = 3000.0;

  // `quiet_init` hides what sound libraries print on stderr while they
  // start (the terminal front end's screen is there).
  explicit AudioOut(bool quiet_init = false) : quiet_(quiet_init) {}
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool open() const { return device_ != 0; }

  // Sounds an event whose times are on the game clock; `now_ms` is the game
  // clock now. Events that follow one another on the game clock follow one
  // another exactly in the samples too.
  void play(const SoundEvent& event, double now_ms);

  // Silences everything scheduled.
  void stop();

  // Closes the device once it has been silent long enough; call it now and
  // then (`now_ms` on the game clock).
  void idle(double now_ms);

 private:
  static void callback(void* self, uint8_t* stream, int len);
  bool openDevice();
  void closeDevice();

  bool quiet_;
  bool failed_ = false;  // no device: stay silent, do not keep trying
  double silent_since_ms_ = -1;
  uint32_t device_ = 0;
  std::unique_ptr<SquareSynth> synth_;
  // synth timeline ms = game clock ms + offset_ms_
  double offset_ms_ = 0;
};

}  // namespace woof
