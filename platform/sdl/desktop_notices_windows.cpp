// A balloon from an icon in the notification area (Shell_NotifyIcon): the
// icon is added at the first notice and taken away with the window. Its
// clicks come to the window as messages, which SDL passes on as window
// manager events.
#include <windows.h>
#include <shellapi.h>
#include <SDL_syswm.h>

#include <string>

#include "core/version.h"
#include "platform/sdl/desktop_notices.h"

namespace woof {

namespace {

constexpr UINT kIconMessage = WM_APP + 17;

// `text` in the UTF-16 of a fixed field of `n` characters, cut to fit.
template <std::size_t n>
void putWide(WCHAR (&field)[n], const std::string& text) {
  field[0] = 0;
  const int got = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, field, static_cast<int>(n));
  if (got == 0) {
    // Too long: as much as fits.
    std::wstring wide(text.size() + 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wcsncpy(field, wide.c_str(), n - 1);
    field[n - 1] = 0;
  }
}

}  // namespace

struct DesktopNotices::Service {
  NOTIFYICONDATAW icon{};
  bool added = false;
};

DesktopNotices::DesktopNotices(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WINDOWS) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  auto s = std::make_unique<Service>();
  s->icon.cbSize = sizeof(s->icon);
  s->icon.hWnd = info.info.win.window;
  s->icon.uID = 1;
  s->icon.uCallbackMessage = kIconMessage;
  // The program's own icon (resource 1), else the system's.
  s->icon.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (s->icon.hIcon == nullptr) s->icon.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  putWide(s->icon.szTip, std::string(kProgramName));
  service_ = std::move(s);
}

DesktopNotices::~DesktopNotices() {
  if (service_ && service_->added) Shell_NotifyIconW(NIM_DELETE, &service_->icon);
}

void DesktopNotices::show(const Notice& notice) {
  if (!service_) return;
  NOTIFYICONDATAW& icon = service_->icon;
  icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_INFO;
  putWide(icon.szInfoTitle, notice.summary);
  putWide(icon.szInfo, notice.body);
  icon.dwInfoFlags = NIIF_INFO;
  if (!service_->added) service_->added = Shell_NotifyIconW(NIM_ADD, &icon) != FALSE;
  else Shell_NotifyIconW(NIM_MODIFY, &icon);
}

bool DesktopNotices::clicked(const SDL_Event& event) const {
  if (!service_ || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return false;
  const auto& msg = event.syswm.msg->msg.win;
  return msg.msg == kIconMessage && (msg.lParam == NIN_BALLOONUSERCLICK || msg.lParam == WM_LBUTTONUP);
}

}  // namespace woof
