#include "platform/web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "platform/common/text_input.h"

// The page's side of the seam; page.js defines Module.woof.
// clang-format off
EM_JS(double, js_now, (), { return Module.woof.now(); });
// The page keeps the number of waiting keys in *count, so that a poll can
// look without calling out.
EM_JS(void, js_share_key_count, (int* count), { Module.woof.shareKeyCount(count); });
// -1 when no key waits; else kind * 2^21 + code, its time in *time_ms.
EM_JS(int, js_take_key, (double* time_ms), {
  var k = Module.woof.takeKey();
  if (!k) return -1;
  HEAPF64[time_ms >> 3] = k.time;
  return k.kind * 2097152 + k.code;
});
EM_ASYNC_JS(void, js_wait, (double ms, int for_key), {
  await Module.woof.wait(ms, for_key != 0);
});
EM_JS(void, js_show, (const uint8_t* rgba, int w, int h), {
  Module.woof.show(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(int, js_audio_rate, (), { return Module.woof.audio.rate(); });
EM_JS(double, js_audio_queued_ms, (), { return Module.woof.audio.queuedMs(); });
EM_JS(void, js_audio_push, (const float* samples, int n), {
  Module.woof.audio.push(HEAPF32.slice(samples >> 2, (samples >> 2) + n));
});
EM_JS(void, js_ended, (), { Module.woof.ended(); });
// clang-format on

namespace woof {

namespace {

// More than the longest tune queues at once.
constexpr std::size_t kMaxHeld = 256;

// The kinds page.js gives its keys.
enum JsKind { kText = 0, kChar = 1, kExtended = 2, kModifier = 3 };

}  // namespace

WebFrontend::WebFrontend() {
  poll_ms_ = js_now();
  js_share_key_count(const_cast<int*>(&key_count_));
}

double WebFrontend::nowMs() { return js_now(); }

bool WebFrontend::takeKeyEvent(KeyEvent& out) {
  flushFrame();
  while (keyWaiting()) {
    double time_ms = 0;
    const int k = js_take_key(&time_ms);
    if (k < 0) return false;
    const int kind = k / 2097152;
    const int code = k % 2097152;
    out.time_ms = time_ms;
    switch (kind) {
      case kText: {
        // Typed text as the console's characters; what it cannot show is
        // dropped, as the window drops it.
        const int c = unicodeToCp437(static_cast<char32_t>(code));
        if (c <= 0) continue;
        out.kind = KeyEvent::Kind::Char;
        out.code = static_cast<uint8_t>(c);
        return true;
      }
      case kChar: out.kind = KeyEvent::Kind::Char; break;
      case kExtended: out.kind = KeyEvent::Kind::Extended; break;
      default: out.kind = KeyEvent::Kind::Modifier; break;
    }
    out.code = static_cast<uint8_t>(code);
    return true;
  }
  return false;
}

void WebFrontend::polled(bool found_key) {
  // The clock is read once per run of polls: each read is a call out of
  // the game's code, dearer than the poll itself.
  if (polling_) {
    poll_ms_ += kPollCostMs;
    if (!found_key && ++unclocked_polls_ < kPollsPerClockRead) return;
  } else {
    poll_ms_ = std::max(poll_ms_, js_now()) + kPollCostMs;
  }
  unclocked_polls_ = 0;
  const double now = js_now();
  // Coming back to the polls from elsewhere: what passed meanwhile was not
  // polling time. Within the polls, a late wake is made up.
  polling_ = true;
  const double ahead = poll_ms_ - now;
  // A key found goes to the game at once; the polls' lead is slept off later.
  if (found_key || ahead < kSleepAheadMs) return;
  sleep(std::min(ahead, wakeWithinMs()), true);
}

uint64_t WebFrontend::quietPolls() {
  if (keyWaiting()) return 0;
  const double now = js_now();
  if (!polling_) {
    poll_ms_ = std::max(poll_ms_, now);
    polling_ = true;
  }
  // Polls owed to the clock (a background tab's late timers), or a span of
  // polls to sleep through; a key wakes the sleep, and the polls after it
  // are then paid for by sleeping less later.
  const double until = std::max(now, poll_ms_) + (feedAudio() ? 0.0 : kQuietSpanMs);
  return static_cast<uint64_t>(std::max(0.0, std::floor((until - poll_ms_) / kPollCostMs)));
}

void WebFrontend::polledQuietly(uint64_t n) {
  poll_ms_ += static_cast<double>(n) * kPollCostMs;
  for (;;) {
    const double ahead = poll_ms_ - js_now();
    if (ahead < 1.0 || keyWaiting()) return;
    sleep(std::min(ahead, wakeWithinMs()), true);
  }
}

void WebFrontend::waitUntil(double deadline_ms, bool until_key, bool /*ready*/) {
  polling_ = false;
  for (;;) {
    flushFrame();
    if (until_key && keyWaiting()) return;
    const double now = js_now();
    if (now >= deadline_ms) return;
    sleep(std::min(deadline_ms - now, wakeWithinMs()), until_key);
  }
}

void WebFrontend::sleep(double ms, bool for_key) {
  js_wait(std::max(0.0, ms), for_key ? 1 : 0);
  feedAudio();
  flushFrame();
}

double WebFrontend::wakeWithinMs() const {
  double ms = 60000.0;
  if (console_ != nullptr && console_->version() != drawn_version_)
    ms = std::min(ms, std::max(1.0, msToNextFrame()));
  if (synth_ && !synth_->idle()) ms = std::min(ms, kAudioChunkMs);
  return ms;
}

void WebFrontend::sound(const SoundEvent& event) {
  const int rate = js_audio_rate();
  if (rate <= 0) {
    // No sound yet: the browser waits for a key or a tap.
    const double now = js_now();
    std::erase_if(held_, [now](const SoundEvent& e) { return e.start_ms < now; });
    if (held_.size() < kMaxHeld) held_.push_back(event);
    return;
  }
  if (!synth_ || synth_->sampleRate() != rate) {
    synth_ = std::make_unique<SquareSynth>(rate);
    audio_offset_ms_ = 0;
  }
  if (event.kind == SoundKind::Silence && synth_->idle()) return;
  scheduleOnClock(*synth_, event, js_now(), audio_offset_ms_);
  feedAudio();
}

bool WebFrontend::feedAudio() {
  if (!held_.empty() && js_audio_rate() > 0) {
    std::vector<SoundEvent> held;
    held.swap(held_);
    const double now = js_now();
    for (const SoundEvent& e : held)
      if (e.start_ms >= now) sound(e);
  }
  if (!synth_ || synth_->idle()) return false;
  const int rate = synth_->sampleRate();
  double queued = js_audio_queued_ms();
  // The output ran dry (the page was busy): start again from now.
  while (queued < kAudioAheadMs && !synth_->idle()) {
    const std::size_t frames = static_cast<std::size_t>(rate * kAudioChunkMs / 1000.0);
    chunk_.resize(frames);
    synth_->render(chunk_.data(), frames);
    js_audio_push(chunk_.data(), static_cast<int>(frames));
    queued += kAudioChunkMs;
  }
  return !synth_->idle();
}

void WebFrontend::present(const Console& console) {
  console_ = &console;
  flushFrame();
}

double WebFrontend::msToNextFrame() const { return last_frame_ms_ + kFrameMs - js_now(); }

void WebFrontend::flushFrame() {
  if (console_ == nullptr || console_->version() == drawn_version_) return;
  if (msToNextFrame() > 0.5) return;  // at most one picture per display frame
  drawn_version_ = console_->version();
  composeFrame(*console_, image_);
  const std::size_t pixels = static_cast<std::size_t>(image_.width) * image_.height;
  rgba_.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    rgba_[i * 4] = image_.rgb[i * 3];
    rgba_[i * 4 + 1] = image_.rgb[i * 3 + 1];
    rgba_[i * 4 + 2] = image_.rgb[i * 3 + 2];
    rgba_[i * 4 + 3] = 255;
  }
  js_show(rgba_.data(), image_.width, image_.height);
  last_frame_ms_ = js_now();
}

void WebFrontend::ended() {
  // The last picture, even one drawn within the final frame.
  last_frame_ms_ = -1e9;
  flushFrame();
  while (feedAudio()) js_wait(kAudioChunkMs, 0);
  js_ended();
}

}  // namespace woof
