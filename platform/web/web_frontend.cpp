#include "platform/web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "console/codes.h"
#include "console/console.h"
#include "console/screen_text.h"
#include "console/text_view.h"
#include "platform/common/poll_pacer.h"
#include "platform/common/text_input.h"
#include "platform/common/window_title.h"

// The page's side of the seam; page/page.js defines Module.woof.
// clang-format off
EM_JS(double, js_now_us, (), { return Math.round(Module.woof.now() * 1000); });
// The page keeps the number of waiting keys in *count, so that a poll can
// look without calling out.
EM_JS(void, js_share_key_count, (int* count), { Module.woof.shareKeyCount(count); });
// -1 when no key waits; else kind * 2^21 + code, its time (us) in *time_us.
EM_JS(int, js_take_key, (double* time_us), {
  var k = Module.woof.takeKey();
  if (!k) return -1;
  HEAPF64[time_us >> 3] = Math.round(k.time * 1000);
  return k.kind * 2097152 + k.code;
});
EM_ASYNC_JS(void, js_wait, (double ms, int for_key), {
  await Module.woof.wait(ms, for_key != 0);
});
EM_ASYNC_JS(void, js_yield, (), { await Module.woof.yieldTurn(); });
EM_JS(void, js_show, (const uint8_t* rgba, int w, int h), {
  Module.woof.show(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h);
});
EM_JS(int, js_audio_rate, (), { return Module.woof.audio.rate(); });
EM_JS(double, js_audio_queued_ms, (), { return Module.woof.audio.queuedMs(); });
EM_JS(void, js_audio_push, (const float* samples, int n), {
  Module.woof.audio.push(HEAPF32.slice(samples >> 2, (samples >> 2) + n));
});
EM_JS(void, js_ended, (const char* title), { Module.woof.ended(UTF8ToString(title)); });
EM_JS(void, js_titled, (const char* title), { Module.woof.titled(UTF8ToString(title)); });
// The number the page's key kind `kind` goes by here.
EM_JS(void, js_kind_is, (const char* kind, int number), {
  Module.woof.kindIs(UTF8ToString(kind), number);
});
// What the page's key `name` (a KeyboardEvent.key) gives the console.
EM_JS(void, js_key_code, (const char* name, const char* kind, int code), {
  Module.woof.keyCode(UTF8ToString(name), UTF8ToString(kind), code);
});
// The page keeps *flag at 1 while it prefers reduced motion.
EM_JS(void, js_share_reduced_motion, (int* flag), { Module.woof.shareReducedMotion(flag); });
EM_JS(void, js_share_page_hidden, (int* flag), { Module.woof.notices.shareHidden(flag); });
EM_JS(void, js_notice, (const char* kind, const char* summary, const char* body), {
  Module.woof.notices.tell(UTF8ToString(kind), UTF8ToString(summary), UTF8ToString(body));
});
EM_JS(void, js_tell_reader, (const char* json), { Module.woof.reader.tell(UTF8ToString(json)); });
// The screen's text for the page's large-text view, one line per line.
EM_JS(void, js_show_text, (const char* text), { Module.woof.showText(UTF8ToString(text)); });
// The screen's choices for the page's buttons: [{"key":..,"label":..}].
EM_JS(void, js_show_choices, (const char* json), { Module.woof.showChoices(JSON.parse(UTF8ToString(json))); });
// clang-format on

namespace woof {

namespace {

// More than the longest tune queues at once.
constexpr std::size_t kMaxHeld = 256;

// The kinds the page gives its keys (page/keys.js), and its names for them.
enum JsKind { kText = 0, kChar = 1, kExtended = 2, kModifier = 3 };
constexpr const char* kKindNames[] = {"text", "char", "extended", "modifier"};

Micros jsNow() { return static_cast<Micros>(js_now_us()); }

// The keys that type no text, by the page's names for them, and what each
// gives the console. Tab is not among them: no screen of the game takes it,
// and on the page it moves the focus to the panel's controls and back.
struct PageKey {
  const char* name;
  JsKind kind;
  uint8_t code;
};
constexpr PageKey kPageKeys[] = {
    {"Enter", kChar, key::kEnter},         {"Escape", kChar, key::kEsc},
    {"Backspace", kChar, key::kBackspace},
    {"ArrowUp", kExtended, scan::kUp},     {"ArrowDown", kExtended, scan::kDown},
    {"ArrowLeft", kExtended, scan::kLeft}, {"ArrowRight", kExtended, scan::kRight},
    {"Home", kExtended, scan::kHome},      {"End", kExtended, scan::kEnd},
    {"PageUp", kExtended, scan::kPageUp},  {"PageDown", kExtended, scan::kPageDown},
    {"Insert", kExtended, scan::kInsert},  {"Delete", kExtended, scan::kDelete},
    {"F1", kExtended, scan::kF1},          {"F2", kExtended, scan::kF2},
    {"F3", kExtended, scan::kF3},          {"F4", kExtended, scan::kF4},
    {"F5", kExtended, scan::kF5},          {"F6", kExtended, scan::kF6},
    {"F7", kExtended, scan::kF7},          {"F8", kExtended, scan::kF8},
    {"F9", kExtended, scan::kF9},          {"F10", kExtended, scan::kF10},
    {"F11", kExtended, scan::kF11},        {"F12", kExtended, scan::kF12},
};
void appendJson(std::string& out, const std::string& text) {
  out += '"';
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (b < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

void appendJson(std::string& out, const TypedLine& t) {
  out += "{\"prompt\":";
  appendJson(out, t.prompt);
  out += ",\"text\":";
  appendJson(out, t.text);
  out += ",\"added\":";
  appendJson(out, t.added);
  out += ",\"removed\":" + std::to_string(t.removed);
  out += t.began ? ",\"began\":true" : ",\"began\":false";
  out += '}';
}

}  // namespace

WebFrontend::WebFrontend() {
  poll_us_ = turn_start_us_ = jsNow();
  js_share_key_count(const_cast<int*>(&key_count_));
  for (int kind = kText; kind <= kModifier; ++kind) js_kind_is(kKindNames[kind], kind);
  for (const PageKey& k : kPageKeys) js_key_code(k.name, kKindNames[k.kind], k.code);
  js_titled(windowTitle(false).c_str());
  js_share_reduced_motion(const_cast<int*>(&reduced_motion_));
  js_share_page_hidden(const_cast<int*>(&page_hidden_));
}

Micros WebFrontend::nowUs() { return jsNow(); }

bool WebFrontend::takeKeyEvent(KeyEvent& out) {
  flushFrame();
  while (keyWaiting()) {
    double time_us = 0;
    const int k = js_take_key(&time_us);
    if (k < 0) return false;
    const int kind = k / 2097152;
    const int code = k % 2097152;
    out.time_us = static_cast<Micros>(time_us);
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
  poll_us_ += kPollCostUs;
  if (!found_key && ++unclocked_polls_ < kPollsPerClockRead) return;
  unclocked_polls_ = 0;
  const Micros now = jsNow();
  const Micros ahead = poll_us_ - now;
  // A key found goes to the game at once; the polls' lead is slept off later.
  if (found_key || ahead < kSleepAheadUs) return;
  sleep(limitWait(now, ahead), true);
}

uint64_t WebFrontend::passIdlePolls(uint64_t max) {
  if (max == 0 || keyWaiting()) return 0;
  Micros now = jsNow();
  const Micros end = pollRunEnd(poll_us_, max);
  // Sleeps until a key comes or the run's last poll is due; a late wake (a
  // background tab's throttled timer) passes the polls owed at once.
  while (!keyWaiting() && end - now >= 1000) {
    sleep(limitWait(now, end - now), true);
    now = jsNow();
  }
  return passPolls(poll_us_, now, max);
}

void WebFrontend::waitUntil(Micros deadline_us, bool until_key, bool /*ready*/) {
  // The wait is no polling time: the polls' time moves on with it, keeping
  // whatever they owed or were ahead before.
  const Micros start = jsNow();
  for (;;) {
    flushFrame();
    const Micros now = jsNow();
    if ((until_key && keyWaiting()) || now >= deadline_us) {
      poll_us_ += now - start;
      return;
    }
    // Awake when the cursor blinks.
    const Micros blink = console_ != nullptr ? console_->nextCursorBlinkUs(now) - now : kForever;
    sleep(limitWait(now, std::min(deadline_us - now, blink)), until_key);
  }
}

Micros WebFrontend::limitWait(Micros now, Micros us) const {
  us = redraw_.limitWait(now, std::min<Micros>(us, 3600000000LL));
  if (synth_ && !synth_->idle()) us = std::min(us, kAudioChunkUs);
  return us;
}

void WebFrontend::sleep(Micros us, bool for_key) {
  js_wait(static_cast<double>(std::max<Micros>(0, us)) / 1000.0, for_key ? 1 : 0);
  turn_start_us_ = jsNow();
  feedAudio();
  flushFrame();
}

void WebFrontend::yieldIfLong() {
  // A hidden tab draws for no one: its turns may be long.
  if (page_hidden_ != 0 || jsNow() - turn_start_us_ < kTurnUs) return;
  js_yield();
  turn_start_us_ = jsNow();
}

void WebFrontend::sound(const SoundEvent& event) {
  notices_.sound(event);
  play(event);
}

void WebFrontend::play(const SoundEvent& event) {
  const int rate = js_audio_rate();
  if (rate <= 0) {
    // No sound yet: the browser waits for a key or a tap.
    const Micros now = jsNow();
    std::erase_if(held_, [now](const SoundEvent& e) { return e.start_us < now; });
    if (held_.size() < kMaxHeld) held_.push_back(event);
    return;
  }
  if (!synth_ || synth_->sampleRate() != rate) {
    synth_ = std::make_unique<SquareSynth>(rate);
    audio_offset_us_ = 0;
  }
  if (event.kind == SoundKind::Silence && synth_->idle()) return;
  scheduleOnClock(*synth_, event, jsNow(), audio_offset_us_);
  feedAudio();
}

bool WebFrontend::feedAudio() {
  if (!held_.empty() && js_audio_rate() > 0) {
    std::vector<SoundEvent> held;
    held.swap(held_);
    const Micros now = jsNow();
    for (const SoundEvent& e : held)
      if (e.start_us >= now) play(e);
  }
  if (!synth_ || synth_->idle()) return false;
  const int rate = synth_->sampleRate();
  double queued_ms = js_audio_queued_ms();
  while (queued_ms < toMs(kAudioAheadUs) && !synth_->idle()) {
    const auto frames = static_cast<std::size_t>(static_cast<int64_t>(rate) * kAudioChunkUs / 1000000);
    chunk_.resize(frames);
    synth_->render(chunk_.data(), frames);
    js_audio_push(chunk_.data(), static_cast<int>(frames));
    queued_ms += toMs(kAudioChunkUs);
  }
  return !synth_->idle();
}

void WebFrontend::present(const Console& console) {
  console_ = &console;
  for (const Notice& n : notices_.look(console, page_hidden_ == 0))
    js_notice(noticeKindName(n.kind), n.summary.c_str(), n.body.c_str());
  flushFrame();
}

void WebFrontend::tellReader(const Console& console) {
  if (!reader_.stale(console)) return;
  const TextUpdate u = reader_.update(console);
  if (u.empty()) return;
  std::string json = u.fresh ? "{\"fresh\":true,\"screen\":[" : "{\"fresh\":false,\"screen\":[";
  for (std::size_t i = 0; i < u.screen.size(); ++i) {
    if (i > 0) json += ',';
    appendJson(json, u.screen[i]);
  }
  json += "],\"changed\":[";
  for (std::size_t i = 0; i < u.changed.size(); ++i) json += i > 0 ? (u.changed[i] ? ",1" : ",0") : (u.changed[i] ? "1" : "0");
  json += ']';
  if (u.ended) {
    json += ",\"ended\":";
    appendJson(json, *u.ended);
  }
  if (u.typing) {
    json += ",\"typing\":";
    appendJson(json, *u.typing);
  }
  if (u.answered) {
    json += ",\"answered\":";
    appendJson(json, *u.answered);
  }
  json += '}';
  js_tell_reader(json.c_str());
}

void WebFrontend::showChoices(const Console& console) {
  std::string json = "[";
  for (const Choice& c : TextView::choices(console)) {
    json += json.size() > 1 ? ",{\"key\":" : "{\"key\":";
    appendJson(json, c.key);
    json += ",\"label\":";
    appendJson(json, c.label);
    json += '}';
  }
  json += ']';
  if (json == shown_choices_) return;
  shown_choices_ = std::move(json);
  js_show_choices(shown_choices_.c_str());
}

void WebFrontend::pickFrame(const Console& console) {
  if (reduced_motion_ == 0) {
    redraw_.setFrame(RedrawScheduler::kDefaultFrameUs);
    return;
  }
  if (console.version() != calm_version_) {
    calm_text_ = screenText(console);
    calm_version_ = console.version();
  }
  redraw_.setFrame(calm_text_ == shown_text_ ? kCalmFrameUs : RedrawScheduler::kDefaultFrameUs);
}

void WebFrontend::flushFrame() {
  if (console_ == nullptr) return;
  const Micros now = jsNow();
  const bool lit = console_->lineCursorLit(now);
  redraw_.changed(console_->version(), lit);
  if (!redraw_.pending()) return;
  yieldIfLong();
  // The text first, so that it is never behind the picture, and the
  // large-text view's with the reader's, in the same turn.
  tellReader(*console_);
  pickFrame(*console_);
  if (!redraw_.due(now)) return;
  if (reduced_motion_ != 0) shown_text_ = calm_text_;
  if (text_version_ != console_->version()) {
    std::string text;
    for (const std::string& line : TextView::lines(*console_)) text += line + '\n';
    js_show_text(text.c_str());
    showChoices(*console_);
    text_version_ = console_->version();
  }
  yieldIfLong();
  composeFrame(*console_, image_, lit);
  const std::size_t pixels = static_cast<std::size_t>(image_.width) * image_.height;
  if (rgba_pixels_ != pixels) {
    rgba_.reset(new uint32_t[pixels]);
    rgba_pixels_ = pixels;
  }
  const uint8_t* from = image_.rgb.data();
  uint32_t* to = rgba_.get();
  // WebAssembly is little-endian: red is the lowest byte.
  for (std::size_t i = 0; i < pixels; ++i, from += 3)
    to[i] = from[0] | static_cast<uint32_t>(from[1]) << 8 | static_cast<uint32_t>(from[2]) << 16 | 0xFF000000u;
  yieldIfLong();
  js_show(reinterpret_cast<const uint8_t*>(to), image_.width, image_.height);
  // A calm picture's wait counts from when it reached the canvas: a slow
  // compose (a busy machine) must not bring the next one closer.
  redraw_.shown(console_->version(), reduced_motion_ != 0 ? jsNow() : now, lit);
}

void WebFrontend::ended() {
  // The last picture, also of what was printed after the last wait.
  if (console_ != nullptr) redraw_.changed(console_->version(), console_->lineCursorLit(jsNow()));
  while (redraw_.pending()) sleep(redraw_.untilDue(jsNow()), false);
  while (feedAudio()) sleep(kAudioChunkUs, false);
  js_ended(windowTitle(true).c_str());
}

}  // namespace woof
