// Watches windows from the X server's side, for scripts/measure_idle.sh.
//
//   x_watch start CMD [ARG...]
//       Starts CMD and prints the milliseconds from its start to the first
//       drawing into the first top-level window that appears.
//   x_watch keys WINDOW COUNT GAP_MS
//       Gives WINDOW the focus, then COUNT times presses and releases the
//       key "x" through the XTEST extension and waits for the first drawing
//       into the window after it (Damage extension). Prints the mean and the
//       worst time in milliseconds, and how many keys drew nothing within
//       a second.
//
// Drawing is what the server reports as damage: a presented picture, seen
// where the server sees it, whatever the program believes it did.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int damage_event, damage_error;

// Waits up to `timeout_ms` for damage on `w` (any damage when w is 0);
// returns 1 when it came.
static int waitDamage(Display* d, Window w, double timeout_ms) {
  const double end = nowMs() + timeout_ms;
  for (;;) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == damage_event + XDamageNotify) {
        XDamageNotifyEvent* n = (XDamageNotifyEvent*)&e;
        XDamageSubtract(d, n->damage, None, None);
        if (w == 0 || n->drawable == w) return 1;
      }
    }
    const double left = end - nowMs();
    if (left <= 0) return 0;
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, (int)(left < 1 ? 1 : left));
  }
}

// A window may be gone before it is watched: that is no fault here.
static int ignoreErrors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static Display* open_display(void) {
  XSetErrorHandler(ignoreErrors);
  Display* d = XOpenDisplay(NULL);
  if (d == NULL) {
    fprintf(stderr, "x_watch: cannot open the display\n");
    exit(2);
  }
  if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
    fprintf(stderr, "x_watch: the server has no Damage extension\n");
    exit(2);
  }
  return d;
}

static int start(char** argv) {
  Display* d = open_display();
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  const double t0 = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  // Every top-level window it makes is watched from its creation on, so
  // that no drawing is missed; the first drawing into any of them counts.
  const double end = t0 + 30000;
  int ok = 0;
  while (!ok && nowMs() < end) {
    while (!ok && XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
        XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        XSync(d, False);
      } else if (e.type == damage_event + XDamageNotify) {
        ok = 1;
      }
    }
    if (!ok) {
      struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 10);
    }
  }
  if (ok) printf("%.1f\n", nowMs() - t0);
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  if (!ok) fprintf(stderr, "x_watch: no picture within 30 s\n");
  return ok ? 0 : 1;
}

static int keys(Window w, int count, int gap_ms) {
  Display* d = open_display();
  int ev, er, maj, min;
  if (!XTestQueryExtension(d, &ev, &er, &maj, &min)) {
    fprintf(stderr, "x_watch: the server has no XTEST extension\n");
    return 2;
  }
  XDamageCreate(d, w, XDamageReportNonEmpty);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  const KeyCode x = XKeysymToKeycode(d, XK_x);
  double sum = 0, worst = 0;
  int seen = 0, missed = 0;
  for (int i = 0; i < count; ++i) {
    usleep(gap_ms * 1000);
    // Forget drawing that came before the key.
    while (waitDamage(d, w, 0)) {
    }
    const double t = nowMs();
    XTestFakeKeyEvent(d, x, True, CurrentTime);
    XTestFakeKeyEvent(d, x, False, CurrentTime);
    XFlush(d);
    if (waitDamage(d, w, 1000)) {
      const double ms = nowMs() - t;
      sum += ms;
      if (ms > worst) worst = ms;
      ++seen;
    } else {
      ++missed;
    }
  }
  printf("key_to_picture_ms_mean=%.2f\nkey_to_picture_ms_max=%.2f\nkeys_without_picture=%d\n",
         seen > 0 ? sum / seen : -1.0, worst, missed);
  return seen > 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "start") == 0) return start(argv + 2);
  if (argc == 5 && strcmp(argv[1], "keys") == 0)
    return keys((Window)strtoul(argv[2], NULL, 0), atoi(argv[3]), atoi(argv[4]));
  fprintf(stderr, "usage: x_watch start CMD [ARG...] | x_watch keys WINDOW COUNT GAP_MS\n");
  return 2;
}
