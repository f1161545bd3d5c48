// The taskbar flash's request, carried from wine to the window manager.
//
// Wine 8 turns FlashWindowEx into a _NET_WM_STATE message (add
// _NET_WM_STATE_DEMANDS_ATTENTION) sent to the root window for
// SubstructureNotify only. A window manager takes such requests through
// SubstructureRedirect, and openbox selects nothing else of the two on the
// root, so it never sees the request and the window is never marked. This
// relay, run beside the window manager, hears those requests (it selects
// SubstructureNotify) and sends each again for SubstructureRedirect, as
// other clients do; a window is then marked only when the program asked.
// (A request sent for both would arrive twice: harmless for add and remove,
// which are all wine sends.)
//
// Prints "ready" once it listens, then a line per request it carried:
// "WINDOW ACTION" (the X window in hex; add, remove or toggle).
// Usage: woof_attention_relay
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "woof_attention_relay: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom attention = XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  const char* actions[] = {"remove", "add", "toggle"};
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    XClientMessageEvent& message = event.xclient;
    if (event.type != ClientMessage || message.message_type != state || message.format != 32) continue;
    if (static_cast<Atom>(message.data.l[1]) != attention && static_cast<Atom>(message.data.l[2]) != attention)
      continue;
    // Not for SubstructureNotify again: this relay would hear itself.
    XSendEvent(display, root, False, SubstructureRedirectMask, &event);
    XFlush(display);
    const long action = message.data.l[0];
    std::printf("0x%lx %s\n", message.window, action >= 0 && action <= 2 ? actions[action] : "?");
    std::fflush(stdout);
  }
}
