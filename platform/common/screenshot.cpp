/*
 * Formats a local time into a PNG file name, its fields running from year down to second, so names
 * from different seconds sort in time order.
 */
#include "platform/common/screenshot.h"

#include <ctime>
#include <string>

namespace woof {

std::string Screenshots::fileName(const std::tm& local, int n) {
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  std::string name = std::string("woofingtale-") + stamp;
  if (n > 1) name += "-" + std::to_string(n);
  return name + ".png";
}

}  // namespace woof
