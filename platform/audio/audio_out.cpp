/*
 * Plays SquareSynth's samples through an SDL device that is opened on demand and closed after
 * lasting silence. SDL's thread pulls samples through callback while the game's calls schedule or
 * clear notes, so those calls hold the device lock whenever they touch the synth. Outside opening
 * and closing, a nonzero device_ means that synth_ exists.
 */
#include "platform/audio/audio_out.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <cstdio>
#include <string>

#include "platform/common/process.h"
#include "platform/common/tell.h"

namespace woof {

namespace {

constexpr int kRate = 48000;
constexpr int kBufferFrames = 512;  // about 11 ms: well under 30 ms of latency

}  // namespace

bool AudioOut::openDevice() {
  if (device_ != 0) return true;
  if (failed_) return false;
  QuietStderr quiet(quiet_);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    failed_ = true;
    why_ = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &AudioOut::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Only the rate may differ from the request, so callback can count on mono floats, and the synth
  // is built with the rate obtained.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    why_ = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    failed_ = true;
    return false;
  }
  synth_ = std::make_unique<SquareSynth>(have.freq);
  offset_us_ = 0;
  silent_since_us_ = -1;
  // SDL opens a device paused, so callback cannot run until here; synth_ must exist before this
  // call.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOut::closeDevice() {
  if (device_ == 0) return;
  QuietStderr quiet(quiet_);
  // Closing ends the callbacks, so synth_ may be freed only after it.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  synth_.reset();
}

AudioOut::~AudioOut() { closeDevice(); }

void AudioOut::idle(Micros now_us) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  const bool silent = synth_->idle();
  SDL_UnlockAudioDevice(device_);
  if (!silent) {
    silent_since_us_ = -1;
  } else if (silent_since_us_ < 0) {
    silent_since_us_ = now_us;
  } else if (now_us - silent_since_us_ >= kCloseAfterUs) {
    closeDevice();
  }
}

void AudioOut::callback(void* self, uint8_t* stream, int len) {
  auto* out = static_cast<AudioOut*>(self);
  // With one channel a frame is one float: 2048 bytes are 512 frames.
  const std::size_t frames = static_cast<std::size_t>(len) / sizeof(float);
  float* samples = reinterpret_cast<float*>(stream);
  // Muted, the tune goes on in time, unheard.
  out->synth_->render(samples, frames);
  if (out->muted_) std::fill_n(samples, frames, 0.0f);
}

bool AudioOut::play(const SoundEvent& event, Micros now_us) {
  if (event.kind == SoundKind::Silence) {
    if (device_ == 0) return !muted_;  // nothing plays that it could cut
  } else if (!openDevice()) {
    if (say_no_sound_) {
      say_no_sound_ = false;
      tell(std::cerr) << "no sound device" << (why_.empty() ? "" : ": ") << why_
                      << "; the game plays on without sound\n";
    }
    return false;
  }
  // Restarts the silence count, so idle does not close the device on an old one.
  silent_since_us_ = -1;
  SDL_LockAudioDevice(device_);
  scheduleOnClock(*synth_, event, now_us, offset_us_);
  SDL_UnlockAudioDevice(device_);
  return !muted_;
}

// Leaves the device open; idle closes it later.
void AudioOut::stop() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  synth_->clear();
  SDL_UnlockAudioDevice(device_);
}

}  // namespace woof
