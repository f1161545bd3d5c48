#pragma once
// The synthesiser on the system's sound device, through SDL's audio
// callback. Without a sound device it stays silent and never fails.
#include <cstdint>
#include <memory>

#include "console/frontend.h"
#include "platform/audio/synth.h"

namespace woof {

class AudioOut {
 public:
  // Opens the default device. `quiet_init` hides what sound libraries print
  // on stderr while they start (the terminal front end's screen is there).
  explicit AudioOut(bool quiet_init = false);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool active() const { return device_ != 0; }

  // Sounds an event whose times are on the game clock; `now_ms` is the game
  // clock now. Events that follow one another on the game clock follow one
  // another exactly in the samples too.
  void play(const SoundEvent& event, double now_ms);

  // Silences everything scheduled.
  void stop();

 private:
  static void callback(void* self, uint8_t* stream, int len);

  uint32_t device_ = 0;
  std::unique_ptr<SquareSynth> synth_;
  // synth timeline ms = game clock ms + offset_ms_
  double offset_ms_ = 0;
};

}  // namespace woof
