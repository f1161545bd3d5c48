#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace woof {

namespace {

// Band-limited step correction, so the edges of high notes do not alias.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

SquareSynth::SquareSynth(int sample_rate)
    : rate_(sample_rate),
      half_fade_(std::max<int64_t>(1, std::llround(static_cast<double>(kFadeUs) * sample_rate / 2e6))),
      step_(1.0 / static_cast<double>(2 * half_fade_)) {}

int64_t SquareSynth::toSample(Micros us) const {
  return static_cast<int64_t>(std::llround(static_cast<double>(us) * rate_ / 1e6));
}

void SquareSynth::add(const SoundEvent& event) {
  Span span{};
  span.start = toSample(event.start_us);
  switch (event.kind) {
    case SoundKind::Beep:
      span.end = toSample(event.start_us + (event.duration_us > 0 ? event.duration_us : kBellUs));
      span.freq = kBellHz;
      break;
    case SoundKind::Tone:
      span.end = toSample(event.start_us + event.duration_us);
      span.freq = event.freq_hz > 0 ? event.freq_hz : 0;
      break;
    case SoundKind::Silence:
      span.end = toSample(event.start_us + event.duration_us);
      span.freq = 0;
      break;
  }
  // Whatever was scheduled from this start on is replaced.
  while (!spans_.empty() && spans_.back().start >= span.start) spans_.pop_back();
  if (!spans_.empty() && spans_.back().end > span.start) spans_.back().end = span.start;
  if (span.freq > 0 && span.end > span.start) spans_.push_back(span);
}

void SquareSynth::clear() { spans_.clear(); }

Micros SquareSynth::busyUntilUs() const {
  if (spans_.empty()) return positionUs();
  return static_cast<Micros>(spans_.back().end) * 1000000 / rate_;
}

const SquareSynth::Span* SquareSynth::spanAt(int64_t n) const {
  for (const Span& s : spans_) {
    if (s.start > n) return nullptr;
    if (n < s.end) return &s;
  }
  return nullptr;
}

void SquareSynth::render(float* out, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    const auto n = static_cast<int64_t>(position_);
    while (!spans_.empty() && spans_.front().end + half_fade_ <= n) spans_.pop_front();

    const Span* now = spanAt(n);
    const Span* ahead = spanAt(n + half_fade_);
    if (now != nullptr) {
      freq_ = now->freq;
    } else if (ahead != nullptr) {
      if (level_ == 0.0) phase_ = ahead->freq / rate_;  // out of silence: just past an edge
      freq_ = ahead->freq;
    }
    const double target = ahead != nullptr ? 1.0 : 0.0;
    if (level_ < target) {
      level_ = std::min(target, level_ + step_);
    } else if (level_ > target) {
      level_ = std::max(target, level_ - step_);
    }

    double value = 0.0;
    if (level_ > 0.0 && freq_ > 0.0) {
      const double dt = freq_ / rate_;
      value = phase_ < 0.5 ? 1.0 : -1.0;
      value += polyBlep(phase_, dt);
      value -= polyBlep(std::fmod(phase_ + 0.5, 1.0), dt);
      phase_ += dt;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    out[i] = static_cast<float>(value * level_ * kLevel);
    ++position_;
  }
}

std::vector<float> renderSound(const std::vector<SoundEvent>& events, int sample_rate,
                               Micros until_us) {
  SquareSynth synth(sample_rate);
  Micros end_us = 0;
  for (const SoundEvent& e : events) {
    synth.add(e);
    const Micros len = e.kind == SoundKind::Beep && e.duration_us <= 0 ? kBellUs : e.duration_us;
    end_us = std::max(end_us, e.start_us + len);
  }
  if (until_us < 0) until_us = end_us + SquareSynth::kFadeUs;
  std::vector<float> out(
      static_cast<std::size_t>(std::max<Micros>(0, until_us) * sample_rate / 1000000));
  synth.render(out.data(), out.size());
  return out;
}

void scheduleOnClock(SquareSynth& synth, const SoundEvent& event, Micros now_us,
                     Micros& offset_us) {
  const Micros position = synth.positionUs();
  // An idle synth takes "now" as the next sample it renders; while it plays,
  // the mapping stays, so queued notes keep their exact spacing, unless an
  // event would start in the past: then everything from it on moves later.
  // (A little later than the next sample, so the fade-in fits before it.)
  if (synth.busyUntilUs() <= position) offset_us = position + SquareSynth::kFadeUs - now_us;
  SoundEvent e = event;
  e.start_us += offset_us;
  if (e.start_us < position) {
    offset_us += position - e.start_us;
    e.start_us = position;
  }
  synth.add(e);
}

}  // namespace woof
