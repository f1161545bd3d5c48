#pragma once
// The window: composeFrame's picture at exactly 4:3 and sharp, resizable,
// Alt+Enter for full screen; keys from SDL with their case from text input;
// sound through the shared synthesiser.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "console/frame.h"
#include "console/frontend.h"
#include "platform/audio/audio_out.h"
#include "platform/common/screenshot.h"
#include "platform/common/waiting_frontend.h"
#include "platform/common/window_settings.h"
#include "platform/sdl/window_notices.h"

namespace woof {

class SdlFrontend : public WaitingFrontend {
 public:

  // A display is there and SDL can use it; when it is, SDL's video stays
  // initialised (SDL_Quit lets go of it).
  static bool displayAvailable();

  // Opens the window, where and as it was last time when `remembered` says
  // (a place off every display is not used); throws std::runtime_error when
  // it cannot.
  explicit SdlFrontend(const WindowSettings* remembered = nullptr);
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  void sound(const SoundEvent& event) override;
  void present(const Console& console) override;

  // The game has ended: keeps its last picture, the title saying so and
  // that a key closes it, until a key is pressed or the window is closed;
  // at once when a key came as the game ended and the game never took it.
  void holdLastPicture();

  // Where Ctrl+F12 and Print Screen put their pictures; none: the keys do
  // nothing. (Ctrl+F11 turns the sound off and on.)
  void setScreenshots(Screenshots* screenshots) { screenshots_ = screenshots; }
  // How long the title tells where a screenshot went, or that the sound
  // went off or on.
  static constexpr Micros kTitleNoteUs = 4000000;

  // Off: no notices while the window is not looked at (--no-notify). On
  // unless the settings said "notices off".
  void setNotices(bool on);

  // The window's size and place out of full screen, and whether it is full
  // screen now: what the next run should start with.
  WindowSettings windowSettings();

  // For measurements: pictures shown so far and the game time of the last.
  uint64_t framesShown() const { return redraw_.framesShown(); }
  Micros lastFrameUs() const { return redraw_.lastShownUs(); }

 protected:
  // What the window waits on: the window system's events.
  void takeEvents() override;
  void waitEvents(Micros timeout_us) override;
  void throwIfClosed() override;
  void flushFrame() override;
  Micros beforeSleep(Micros now) override;

 private:
  void handle(const SDL_Event& event);
  // The player asked the window to close: true when it closes, after asking
  // first while the game says leaving would lose something.
  bool closeAtPlayersWord();
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void pushKey(KeyEvent::Kind kind, uint8_t code);
  void redraw();
  // Line input's cursor is in the lit half of its blink now.
  bool cursorLit();
  // A screenshot of the console as shown, told in the title for a moment.
  void screenshot();
  // Shows `note` after the title for kTitleNoteUs.
  void noteInTitle(const std::string& note);
  // Ctrl+F11: the sound off or on again, told in the title.
  void toggleMute();
  // Puts the title back once the note's moment is over.
  void expireTitleNote();
  // Full screen on or off (Alt+Enter, and the start as last time).
  void setFullscreen(bool on);
  // Notes the window's size and place (out of full screen and not
  // maximised), its place as its frame's.
  void noteWindowed();
  // The window was maximised: forgets what the window manager did to it
  // just before.
  void maximised();
  // Once the window manager has framed the window: moves it in where the
  // frame would stick out of the display.
  void keepFrameOnScreen();
  // Someone places the windows and acts on requests for full screen.
  bool windowManagerPresent();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* source_ = nullptr;  // the picture as composed
  SDL_Texture* scaled_ = nullptr;  // the picture times a whole number, sharp
  int source_w_ = 0, source_h_ = 0, scaled_w_ = 0, scaled_h_ = 0;
  RgbImage image_;
  const Console* console_ = nullptr;
  uint64_t key_downs_ = 0;
  bool closed_ = false;
  WindowSettings windowed_;  // size and place out of full screen
  struct Note {
    Micros at_us;           // real time
    WindowSettings before;  // what windowed_ was until then
  };
  std::deque<Note> notes_;  // the last changes of windowed_
  bool frame_checked_ = false;
  bool fullscreen_ = false;
  Screenshots* screenshots_ = nullptr;
  std::string title_;  // windowTitle(): the game's name, maybe that it ended
  Micros title_note_until_real_us_ = -1;  // < 0: the title says nothing else
  // How long the picture flashes for a beep nobody hears.
  static constexpr Micros kVisualBellUs = 150000;
  Micros bell_until_real_us_ = -1;  // < 0: no visual bell showing
  bool bell_shown_ = false;  // its time counts from when it reached the screen
  bool notices_off_ = false;  // as the settings file says
  std::unique_ptr<WindowNotices> notices_;
  // Sound libraries complain on stderr when there is no device; the game
  // says it once, in its own words.
  AudioOut audio_{true, true};
};

}  // namespace woof
