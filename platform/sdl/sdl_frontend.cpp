#include "platform/sdl/sdl_frontend.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "console/codes.h"
#include "console/console.h"
#include "platform/common/window_title.h"
#include "platform/common/frontend_closed.h"
#include "console/utf8.h"
#include "core/version.h"
#include "platform/common/text_input.h"
#include "platform/common/window_place.h"
#include "platform/sdl/window_system.h"

namespace woof {

namespace {

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// PC scan code of a cursor, editing or function key; 0 for other keys.
uint8_t scanCode(SDL_Keycode sym, bool num_lock) {
  switch (sym) {
    case SDLK_UP: return scan::kUp;
    case SDLK_DOWN: return scan::kDown;
    case SDLK_LEFT: return scan::kLeft;
    case SDLK_RIGHT: return scan::kRight;
    case SDLK_HOME: return scan::kHome;
    case SDLK_END: return scan::kEnd;
    case SDLK_PAGEUP: return scan::kPageUp;
    case SDLK_PAGEDOWN: return scan::kPageDown;
    case SDLK_INSERT: return scan::kInsert;
    case SDLK_DELETE: return scan::kDelete;
    case SDLK_F1: return scan::kF1;
    case SDLK_F2: return scan::kF2;
    case SDLK_F3: return scan::kF3;
    case SDLK_F4: return scan::kF4;
    case SDLK_F5: return scan::kF5;
    case SDLK_F6: return scan::kF6;
    case SDLK_F7: return scan::kF7;
    case SDLK_F8: return scan::kF8;
    case SDLK_F9: return scan::kF9;
    case SDLK_F10: return scan::kF10;
    case SDLK_F11: return scan::kF11;
    case SDLK_F12: return scan::kF12;
    default: break;
  }
  if (num_lock) return 0;  // the keypad types digits then
  switch (sym) {
    case SDLK_KP_8: return scan::kUp;
    case SDLK_KP_2: return scan::kDown;
    case SDLK_KP_4: return scan::kLeft;
    case SDLK_KP_6: return scan::kRight;
    case SDLK_KP_7: return scan::kHome;
    case SDLK_KP_1: return scan::kEnd;
    case SDLK_KP_9: return scan::kPageUp;
    case SDLK_KP_3: return scan::kPageDown;
    case SDLK_KP_0: return scan::kInsert;
    case SDLK_KP_PERIOD: return scan::kDelete;
    default: return 0;
  }
}

// SDL falls back to drivers that show nothing; a window there would wait
// for keys nobody can press. Only when asked for by name do they count.
bool realVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return !invisible || envSet("SDL_VIDEODRIVER");
}

}  // namespace

bool SdlFrontend::displayAvailable() {
  if (!displayNamed()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Found, it stays connected for the window: an X server whose last client
  // lets go starts afresh and drops whoever connects meanwhile, which the
  // window would be when the game is the only program on the display.
  if (realVideoDriver() && SDL_GetNumVideoDisplays() > 0) return true;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

namespace {

// The usable part of each display there is now.
std::vector<ScreenRect> usableDisplays() {
  std::vector<ScreenRect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(i, &bounds) == 0) displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
  }
  return displays;
}

}  // namespace

SdlFrontend::SdlFrontend(const WindowSettings* remembered) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the window is the window's close event alone, which may ask
  // first; a quit event comes only from a stop signal or the session's end.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  if (!realVideoDriver()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error(noDisplayReason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
  }
  // A pet that waits quietly should not keep the screen awake.
  SDL_EnableScreenSaver();

  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode = {};
  if (mode.w > 0 && mode.h > 0 && mode.refresh_rate > 0) redraw_.setFrame(1000000 / mode.refresh_rate);
  const WindowPlace place = chooseWindowPlace(remembered, usableDisplays(), mode.w, mode.h);
  const int x = place.centred ? SDL_WINDOWPOS_CENTERED : place.x;
  const int y = place.centred ? SDL_WINDOWPOS_CENTERED : place.y;
  const int w = place.w, h = place.h;
  title_ = windowTitle(false);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!place.centred) flags |= hiddenToPlaceFrame();
  window_ = SDL_CreateWindow(title_.c_str(), x, y, w, h, flags);
  if (window_ == nullptr) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: " + why);
  }
  if (!place.centred && placeFrameAt(window_, x, y)) {
    keepFrameOnScreen();
    SDL_ShowWindow(window_);
  }
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  noteWindowed();
  // The window as made is as far back as a maximise soon after may go.
  notes_.clear();
  if (remembered != nullptr && remembered->muted) audio_.setMuted(true);
  notices_off_ = remembered != nullptr && remembered->notices_off;
  setNotices(!notices_off_);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                  SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + why);
  }
  // Full screen once the renderer is there: making one may make the window
  // anew (for OpenGL), where SDL last knew it out of full screen, and
  // without a window manager nobody would cover the display with it again.
  if (remembered != nullptr && remembered->fullscreen) setFullscreen(true);
  SDL_StartTextInput();
  redraw();
}

SdlFrontend::~SdlFrontend() {
  notices_.reset();  // its icon goes before the window
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlFrontend::setFullscreen(bool on) {
  if (on && !fullscreen_) noteWindowed();  // what to come back to
  if (windowManagerPresent()) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    // Nobody would act on a request for full screen, and SDL would take the
    // window for the display's size while it stays as it is: the picture
    // would be drawn cropped. The window covers the display itself instead.
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
    SDL_Rect display{};
    if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    }
  }
  if (!on && fullscreen_) {
    // Back to the size and place it had; without a window manager nothing
    // else puts it there.
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    // The inside goes where the frame's place leaves it.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_SetWindowPosition(window_, windowed_.x + left, windowed_.y + top);
  }
  fullscreen_ = on;
  redraw_.damage();
}

bool SdlFrontend::windowManagerPresent() { return windowManagerRuns(window_); }

void SdlFrontend::noteWindowed() {
  // Maximised, the window's own size and place are the ones before.
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
  WindowSettings now = windowed_;
  SDL_GetWindowSize(window_, &now.width, &now.height);
  SDL_GetWindowPosition(window_, &now.x, &now.y);
  // The place of the frame round it, where a window manager puts a new
  // window asked for at a place: kept as the inside's, the window would
  // move by the frame's size at every start.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    now.x -= left;
    now.y -= top;
  }
  now.has_position = true;
  if (now == windowed_) return;
  const Micros t = clock_.realUs();
  notes_.push_back({t, windowed_});
  while (notes_.size() > 8) notes_.pop_front();
  windowed_ = now;
}

void SdlFrontend::keepFrameOnScreen() {
  if (frame_checked_) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0)
    return;  // not framed yet, or never: the place was fitted when it was made
  frame_checked_ = true;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  const ScreenRect frame{x - left, y - top, w + left + right, h + top + bottom};
  const auto bounds = displayShowing(frame, usableDisplays());
  if (!bounds) return;
  const ScreenRect moved = movedOnto(frame, *bounds);
  if (moved != frame) SDL_SetWindowPosition(window_, moved.x + left, moved.y + top);
}

void SdlFrontend::maximised() {
  // The size and place noted just before (the window manager's own moves
  // on the way to maximising) are not the window's.
  const Micros since = clock_.realUs() - 500000;
  while (!notes_.empty() && notes_.back().at_us >= since) {
    windowed_ = notes_.back().before;
    notes_.pop_back();
  }
}

WindowSettings SdlFrontend::windowSettings() {
  // The player's choice, not the window's flags: without a window manager
  // they do not always say full screen when the window fills the display.
  // Out of full screen the window is where the last events put it: those
  // not yet taken too (a maximise just before the end undoes its moves).
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0) handle(event);
  if (!fullscreen_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0) noteWindowed();
  WindowSettings s = windowed_;
  s.width = std::clamp(s.width, kMinWindowWidth, kMaxWindowSide);
  s.height = std::clamp(s.height, kMinWindowHeight, kMaxWindowSide);
  s.x = std::clamp(s.x, -kMaxWindowPlace, kMaxWindowPlace);
  s.y = std::clamp(s.y, -kMaxWindowPlace, kMaxWindowPlace);
  s.fullscreen = fullscreen_;
  s.muted = audio_.muted();
  s.notices_off = notices_off_;
  return s;
}

void SdlFrontend::throwIfClosed() {
  if (closed_) throw FrontendClosed();
}

void SdlFrontend::pushKey(KeyEvent::Kind kind, uint8_t code) {
  keys_.push_back({kind, code, clock_.nowUs()});
}

void SdlFrontend::handleKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  // The mute and screenshot keys are the window's own: the game never sees
  // them, and they do not close the ended game's last picture.
  if (sym == SDLK_F11 && (mod & KMOD_CTRL) != 0) {
    if (key.repeat == 0) toggleMute();
    return;
  }
  if (sym == SDLK_PRINTSCREEN || (sym == SDLK_F12 && (mod & KMOD_CTRL) != 0)) {
    if (key.repeat == 0) screenshot();
    return;
  }
  ++key_downs_;
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT:
      if (key.repeat == 0) pushKey(KeyEvent::Kind::Modifier, 0);
      return;
    case SDLK_RETURN: case SDLK_KP_ENTER:
      if ((mod & KMOD_ALT) != 0) {
        if (key.repeat == 0) setFullscreen(!fullscreen_);
        return;
      }
      pushKey(KeyEvent::Kind::Char, key::kEnter);
      return;
    case SDLK_ESCAPE: pushKey(KeyEvent::Kind::Char, key::kEsc); return;
    case SDLK_BACKSPACE: pushKey(KeyEvent::Kind::Char, key::kBackspace); return;
    case SDLK_TAB:
      if ((mod & KMOD_SHIFT) != 0) {
        pushKey(KeyEvent::Kind::Extended, scan::kShiftTab);
      } else {
        pushKey(KeyEvent::Kind::Char, key::kTab);
      }
      return;
    default: break;
  }
  if (const uint8_t code = scanCode(sym, (mod & KMOD_NUM) != 0); code != 0) {
    pushKey(KeyEvent::Kind::Extended, code);
    return;
  }
  // Ctrl with a letter types a control code, as on the PC; text input gives
  // nothing for it. AltGr (Ctrl+Alt on some layouts) types text instead.
  if ((mod & KMOD_CTRL) != 0 && (mod & (KMOD_ALT | KMOD_MODE)) == 0 && sym >= SDLK_a &&
      sym <= SDLK_z)
    pushKey(KeyEvent::Kind::Char, static_cast<uint8_t>(sym - SDLK_a + 1));
}

void SdlFrontend::setNotices(bool on) {
  if (on && !notices_) notices_ = std::make_unique<WindowNotices>(window_);
  if (!on) notices_.reset();
}

bool SdlFrontend::closeAtPlayersWord() {
  if (console_ == nullptr) return true;
  const Console::LeaveQuestion question = console_->leaveQuestion();
  if (question.loses.empty()) return true;
  // The question holds the game: no days pass while it is asked.
  const bool held = clock_.held();
  clock_.hold();
  enum Answer { kPlayOn, kLeave, kSave };
  auto ask = [this](const std::string& title, const std::string& text, bool can_save) {
    // Enter saves where the game can, else plays on; Escape plays on.
    const int play_on_keys = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT |
                             (can_save ? 0 : SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
    std::vector<SDL_MessageBoxButtonData> buttons;
    if (can_save) buttons.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kSave, "Save and quit"});
    buttons.push_back({0, kLeave, "Quit without saving"});
    buttons.push_back({static_cast<Uint32>(play_on_keys), kPlayOn, "Play on"});
    const std::string full_title = std::string(kProgramName) + ": " + title;
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, window_, full_title.c_str(), text.c_str(),
                                 static_cast<int>(buttons.size()), buttons.data(), nullptr};
    int chosen = kPlayOn;
    // A box that cannot be shown cannot ask: the window stays, the safe
    // answer (the game's own quit menu still leaves).
    if (SDL_ShowMessageBox(&box, &chosen) != 0) chosen = kPlayOn;
    return chosen;
  };
  int chosen = ask("the dog is not saved", question.loses, question.can_save);
  if (chosen == kSave) {
    const std::string failed = console_->saveBeforeLeaving();
    if (!failed.empty())
      chosen = ask("the dog could not be saved", "The dog could not be saved (" + failed + "),\nso the window stays open.",
                   false) == kLeave ? kLeave : kPlayOn;
  }
  if (!held) clock_.release();
  redraw_.damage();
  return chosen != kPlayOn;
}

void SdlFrontend::handle(const SDL_Event& event) {
  if (notices_ && notices_->handle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT: {
      std::u32string typed;
      decodeUtf8(event.text.text, Utf8Mode::Replace, typed);
      for (char32_t c : typed) {
        const int code = unicodeToCp437(c);
        if (code > 0) pushKey(KeyEvent::Kind::Char, static_cast<uint8_t>(code));
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = closeAtPlayersWord(); break;
        case SDL_WINDOWEVENT_MOVED:
          if (!fullscreen_) {
            keepFrameOnScreen();
            noteWindowed();
          }
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          maximised();
          redraw_.damage();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (!fullscreen_) noteWindowed();
          redraw_.damage();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          redraw_.damage();
          break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      redraw_.damage();
      break;
    default: break;
  }
}

void SdlFrontend::screenshot() {
  if (screenshots_ == nullptr || console_ == nullptr) return;
  const Screenshots::Shot shot = screenshots_->take(*console_, std::time(nullptr), cursorLit());
  noteInTitle(shot.message);
}

void SdlFrontend::noteInTitle(const std::string& note) {
  SDL_SetWindowTitle(window_, (title_ + " - " + note).c_str());
  title_note_until_real_us_ = clock_.realUs() + kTitleNoteUs;
}

void SdlFrontend::toggleMute() {
  audio_.setMuted(!audio_.muted());
  noteInTitle(muteNote(audio_.muted(), audio_.muted() || audio_.canSound()));
}

void SdlFrontend::expireTitleNote() {
  if (title_note_until_real_us_ < 0 || clock_.realUs() < title_note_until_real_us_) return;
  title_note_until_real_us_ = -1;
  SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlFrontend::takeEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
  expireTitleNote();
}

void SdlFrontend::waitEvents(Micros timeout_us) {
  // Awake when the title's note is to go.
  if (title_note_until_real_us_ >= 0)
    timeout_us = std::min(timeout_us, std::max<Micros>(0, title_note_until_real_us_ - clock_.realUs() + 1000));
  const int ms = static_cast<int>(std::min<Micros>(timeout_us / 1000, 1000000));
  if (ms < 1) {
    // SDL waits whole milliseconds: the last fraction of one is slept.
    if (timeout_us > 0) SDL_Delay(1);
    takeEvents();
    return;
  }
  // The wait has looked at the window system itself: take what it queued
  // without asking again.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, ms) != 0) {
    handle(event);
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  }
  expireTitleNote();
}

Micros SdlFrontend::beforeSleep(Micros now) {
  audio_.idle(now);
  // Awake when line input's cursor blinks.
  const Micros blink = console_ != nullptr ? console_->nextCursorBlinkUs(now) - now : kForever;
  // And when a visual bell is over.
  const Micros bell = bell_until_real_us_ >= 0 ? bell_until_real_us_ - clock_.realUs() : kForever;
  return std::min({audio_.idleEveryUs(), std::max<Micros>(1000, blink), std::max<Micros>(1000, bell)});
}

void SdlFrontend::sound(const SoundEvent& event) {
  if (notices_) notices_->sound(event);
  // A beep nobody hears (sound off, or no sound device) is a visual bell:
  // the picture flashes light for a moment, and the title bar flashes where
  // the window is not the one in front. A warning is not lost.
  if (!audio_.play(event, clock_.nowUs()) && event.kind == SoundKind::Beep) {
    SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    bell_until_real_us_ = clock_.realUs() + kVisualBellUs;
    bell_shown_ = false;
    redraw_.damage();
  }
}

void SdlFrontend::present(const Console& console) {
  console_ = &console;
  if (notices_) notices_->look(console);
  flushFrame();
}

bool SdlFrontend::cursorLit() { return console_ != nullptr && console_->lineCursorLit(clock_.nowUs()); }

void SdlFrontend::flushFrame() {
  if (console_ != nullptr) redraw_.changed(console_->version(), cursorLit());
  if (bell_until_real_us_ >= 0 && bell_shown_ && clock_.realUs() >= bell_until_real_us_) {
    bell_until_real_us_ = -1;
    redraw_.damage();
  }
  if (redraw_.due(clock_.realUs())) redraw();
}

void SdlFrontend::redraw() {
  const bool lit = cursorLit();
  if (console_ != nullptr) composeFrame(*console_, image_, lit);
  redraw_.shown(console_ != nullptr ? console_->version() : UINT64_MAX, clock_.realUs(), lit);

  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const int iw = image_.width, ih = image_.height;
  if (iw <= 0 || ih <= 0 || image_.rgb.size() < static_cast<std::size_t>(iw) * ih * 3) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (source_ == nullptr || iw != source_w_ || ih != source_h_) {
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, iw, ih);
    source_w_ = iw;
    source_h_ = ih;
    if (source_ != nullptr) SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
  }
  if (source_ == nullptr) {
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_UpdateTexture(source_, nullptr, image_.rgb.data(), iw * 3);

  // The largest 4:3 area of the window, centred on black.
  int ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &ww, &wh);
  SDL_Rect dest{};
  if (static_cast<int64_t>(ww) * 3 > static_cast<int64_t>(wh) * 4) {
    dest.h = wh;
    dest.w = wh * 4 / 3;
  } else {
    dest.w = ww;
    dest.h = ww * 3 / 4;
  }
  dest.x = (ww - dest.w) / 2;
  dest.y = (wh - dest.h) / 2;

  // Nearest-neighbour by a whole factor at least as large as the window
  // needs, then a smooth scale down to the exact size: sharp pixels without
  // uneven widths.
  int k = static_cast<int>(std::ceil(std::max(static_cast<double>(dest.w) / iw,
                                              static_cast<double>(dest.h) / ih)));
  k = std::clamp(k, 1, std::max(1, 4096 / std::max(iw, ih)));
  if (SDL_RenderTargetSupported(renderer_) == SDL_TRUE) {
    if (scaled_ == nullptr || scaled_w_ != iw * k || scaled_h_ != ih * k) {
      if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
      scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  iw * k, ih * k);
      scaled_w_ = iw * k;
      scaled_h_ = ih * k;
      if (scaled_ != nullptr) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    }
  }
  if (scaled_ != nullptr && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaled_, nullptr, &dest);
  } else {
    SDL_RenderCopy(renderer_, source_, nullptr, &dest);
  }
  if (bell_until_real_us_ >= 0) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 128);
    SDL_RenderFillRect(renderer_, &dest);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  }
  SDL_RenderPresent(renderer_);
  // A busy machine may come to the first light picture late: the flash
  // lasts its whole time from there, never too short to be seen.
  if (bell_until_real_us_ >= 0 && !bell_shown_) {
    bell_shown_ = true;
    bell_until_real_us_ = clock_.realUs() + kVisualBellUs;
  }
}

void SdlFrontend::holdLastPicture() {
  if (closed_) return;
  // A key pressed as the game ended (during its last pause, "Goodbye...")
  // and never taken was meant for the end: the window closes at once, not
  // at a second key.
  takeEvents();
  if (!keys_.empty() || (console_ != nullptr && console_->pendingKeys() != 0)) return;
  title_ = windowTitle(true) + ": a key closes the window";
  title_note_until_real_us_ = -1;
  SDL_SetWindowTitle(window_, title_.c_str());
  redraw_.damage();
  // What the game printed after its last wait (its end) may be news.
  if (notices_ && console_ != nullptr) notices_->look(*console_);
  const uint64_t before = key_downs_;
  while (!closed_ && key_downs_ == before) {
    flushFrame();
    waitEvents(250000);
  }
}

}  // namespace woof
