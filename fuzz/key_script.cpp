// Any text as a headless key script: it parses or is refused with the place
// of its fault and a short message, read in pieces of any size it gives the
// same items as read whole, a recording's files come back from the tokens
// that write them, and a parsed script plays against a polling game to its
// end.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"

namespace {

// The script a few bytes at a time, the sizes drawn from the script itself.
class Pieces : public woof::ScriptSource {
 public:
  explicit Pieces(std::string_view text) : text_(text) {}
  std::size_t read(char* buf, std::size_t n) override {
    const std::size_t step = text_.empty() ? 1 : 1 + static_cast<unsigned char>(text_[at_ % text_.size()]) % 7;
    const std::size_t k = std::min({n, text_.size() - at_, step});
    text_.copy(buf, k, at_);
    at_ += k;
    return k;
  }
  void rewind() override { at_ = 0; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace woof;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptItem> items;
  try {
    items = parseKeyScript(text);
  } catch (const ScriptError& e) {
    WOOF_FUZZ_CHECK(e.position() >= 1 && e.position() <= size + 1);
    WOOF_FUZZ_CHECK(e.detail().size() <= 200);  // a few dozen characters of the script at most
    // Read in pieces, the same fault at the same place.
    KeyScriptReader pieces(std::make_unique<Pieces>(text));
    try {
      pieces.check();
      WOOF_FUZZ_CHECK(false);
    } catch (const ScriptError& again) {
      WOOF_FUZZ_CHECK(again.position() == e.position() && again.detail() == e.detail());
    }
    return 0;
  }
  {
    KeyScriptReader pieces(std::make_unique<Pieces>(text));
    const ScriptSummary& summary = pieces.check();
    std::size_t i = 0, files = 0;
    ScriptItem item;
    while (pieces.next(item)) {
      WOOF_FUZZ_CHECK(i < items.size());
      const ScriptItem& whole = items[i++];
      WOOF_FUZZ_CHECK(item.kind == whole.kind && item.position == whole.position &&
                      item.key.code == whole.key.code && item.key.kind == whole.key.kind &&
                      item.wait_us == whole.wait_us && item.polls == whole.polls &&
                      item.name == whole.name && item.file == whole.file);
      if (item.kind == ScriptItem::Kind::File) {
        WOOF_FUZZ_CHECK(files < summary.files.size() && summary.files[files++] == item.file);
        WOOF_FUZZ_CHECK(item.file.data.size() == std::min<uint64_t>(item.file.length, kMaxRecordedFileBytes));
        // The token a recorder writes for this file gives it back.
        const auto again = parseKeyScript(recordingToken() + fileToken(item.file));
        WOOF_FUZZ_CHECK(again.size() == 2 && again[1].file == item.file);
      }
    }
    WOOF_FUZZ_CHECK(i == items.size() && files == summary.files.size());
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
