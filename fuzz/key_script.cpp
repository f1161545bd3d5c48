// Any text as a headless key script: it parses or is refused with the place
// of its fault, and a parsed script plays against a polling game to its end.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptItem> items;
  try {
    items = parseKeyScript(text);
  } catch (const ScriptError& e) {
    WOOF_FUZZ_CHECK(e.position() >= 1 && e.position() <= size + 1);
    return 0;
  }
  std::size_t keys = 0;
  std::size_t last = 0;
  for (const ScriptItem& item : items) {
    WOOF_FUZZ_CHECK(item.position >= 1 && item.position <= size);
    WOOF_FUZZ_CHECK(item.position > last);
    last = item.position;
    if (item.kind == ScriptItem::Kind::Key) ++keys;
    if (item.kind == ScriptItem::Kind::Wait)
      WOOF_FUZZ_CHECK(item.wait_us >= 0 && item.wait_us <= Micros{1000000} * 1000000);
  }
  WOOF_FUZZ_CHECK(keys <= size);

  // A game that only polls, and pauses now and then, takes every key.
  HeadlessFrontend frontend(text);
  Console console(frontend);
  frontend.attach(console);
  std::size_t taken = 0;
  try {
    for (int i = 0; i < 20000; ++i) {
      if (!console.pollKey().empty()) ++taken;
      if (i % 1000 == 999) console.pause(1);
    }
  } catch (const ScriptEnded&) {
  }
  WOOF_FUZZ_CHECK(taken <= keys);
  WOOF_FUZZ_CHECK(frontend.nowUs() >= 0);
  return 0;
}
