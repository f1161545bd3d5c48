// Prints the notes found in a raw mono float32 sound file, one per line:
// start ms, duration ms, frequency Hz.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/platform/sound_probe.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: woof_sound_probe FILE.raw RATE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "woof_sound_probe: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float), reinterpret_cast<char*>(samples.data()));
  for (const auto& n : woof::test::findNotes(samples, std::atoi(argv[2])))
    std::printf("%.2f %.2f %.1f\n", n.start_ms, n.duration_ms, n.freq_hz);
  return 0;
}
