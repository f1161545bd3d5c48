// Any text as the window's settings file: it is read within the limits or
// ignored with a reason and kept; what it gives is written back and read
// again unchanged.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/common/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const WindowSettingsRead read = parseWindowSettings(text);
  if (!read.settings) {
    WOOF_FUZZ_CHECK(!read.problem.empty());
    WOOF_FUZZ_CHECK(read.keep_file);
    return 0;
  }
  WOOF_FUZZ_CHECK(read.problem.empty());
  const WindowSettings& s = *read.settings;
  const bool sized = s.width > 0 || s.height > 0;
  WOOF_FUZZ_CHECK(!sized || (s.width >= kMinWindowWidth && s.width <= kMaxWindowSide &&
                             s.height >= kMinWindowHeight && s.height <= kMaxWindowSide));
  WOOF_FUZZ_CHECK(s.x >= -kMaxWindowPlace && s.x <= kMaxWindowPlace);
  WOOF_FUZZ_CHECK(s.y >= -kMaxWindowPlace && s.y <= kMaxWindowPlace);
  const WindowSettingsRead again = parseWindowSettings(formatWindowSettings(s));
  WOOF_FUZZ_CHECK(again.settings && *again.settings == s);
  return 0;
}
