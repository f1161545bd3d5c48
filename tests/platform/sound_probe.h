#pragma once
// Finds the notes in rendered or recorded samples: where sound is, at half
// its level, and each note's frequency from its zero crossings.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace woof::test {

struct FoundNote {
  double start_ms = 0;
  double duration_ms = 0;
  double freq_hz = 0;
};

// Times (in samples, interpolated) where the signal changes sign.
inline std::vector<double> zeroCrossings(const std::vector<float>& s, std::size_t from,
                                         std::size_t to) {
  std::vector<double> out;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < s.size(); ++i) {
    const float a = s[i - 1], b = s[i];
    if ((a < 0 && b >= 0) || (a >= 0 && b < 0)) {
      if (a == b) continue;
      out.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
  }
  return out;
}

// Notes: stretches louder than half the loudest sample, with the short dips
// of the wave's own edges bridged; a new note also starts where the
// frequency changes by more than 3% between half-waves.
inline std::vector<FoundNote> findNotes(const std::vector<float>& s, int rate) {
  std::vector<FoundNote> notes;
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  if (peak == 0) return notes;
  const float half = peak / 2;
  const std::size_t bridge = static_cast<std::size_t>(rate / 1000);  // 1 ms
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::fabs(s[i]) < half) ++i;
    if (i >= s.size()) break;
    const std::size_t start = i;
    std::size_t last_loud = i;
    while (i < s.size() && i - last_loud <= bridge) {
      if (std::fabs(s[i]) >= half) last_loud = i;
      ++i;
    }
    const std::size_t end = last_loud + 1;
    // Split at frequency changes.
    const auto zc = zeroCrossings(s, start, end);
    std::size_t seg_start_zc = 0;
    auto emit = [&](double from_sample, double to_sample, std::size_t z0, std::size_t z1) {
      FoundNote n;
      n.start_ms = from_sample * 1000.0 / rate;
      n.duration_ms = (to_sample - from_sample) * 1000.0 / rate;
      if (z1 > z0 + 1) n.freq_hz = (z1 - z0) / 2.0 / ((zc[z1] - zc[z0]) / rate);
      notes.push_back(n);
    };
    // Mean half-wave over windows before and after each crossing: single
    // half-waves of high notes are only a few samples long.
    constexpr std::size_t kWin = 8;
    auto mean = [&](std::size_t a, std::size_t b) { return (zc[b] - zc[a]) / double(b - a); };
    double seg_from = static_cast<double>(start);
    std::size_t k = kWin;
    while (k + kWin < zc.size()) {
      const double before = mean(k - kWin, k), after = mean(k, k + kWin);
      if (std::fabs(after - before) <= 0.03 * before || k - seg_start_zc < 2 * kWin) {
        ++k;
        continue;
      }
      // The change lies where the two windows differ most.
      std::size_t best = k;
      double best_diff = 0;
      for (std::size_t j = k; j < k + 2 * kWin && j + kWin < zc.size(); ++j) {
        const double d = std::fabs(mean(j, j + kWin) - mean(j - kWin, j));
        if (d > best_diff) {
          best_diff = d;
          best = j;
        }
      }
      emit(seg_from, zc[best], seg_start_zc, best);
      seg_from = zc[best];
      seg_start_zc = best;
      k = best + 2 * kWin;
    }
    if (!zc.empty()) {
      emit(seg_from, static_cast<double>(end), seg_start_zc, zc.size() - 1);
    } else {
      emit(seg_from, static_cast<double>(end), 0, 0);
    }
  }
  return notes;
}

}  // namespace woof::test
