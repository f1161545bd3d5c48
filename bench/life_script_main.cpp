// Prints the whole-life key script (bench/life_script.h) for
// `woofingtale --headless --keys-file`.
#include <iostream>

#include "bench/life_script.h"

int main() {
  std::cout << woof::bench::lifeScript() << "\n";
  return 0;
}
