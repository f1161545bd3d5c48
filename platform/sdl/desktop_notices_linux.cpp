// The freedesktop notification service on the session bus, through
// libnotify. Its calls and the signals of clicks need a GLib main loop,
// which the window's own event loop is not: the bus lives in a thread of its
// own, which takes notices to show and hands clicks back as SDL events
// (which wake the window however long it sleeps).
#include <libnotify/notify.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "core/version.h"
#include "platform/sdl/desktop_notices.h"
#include "platform/common/tell.h"

namespace woof {

namespace {

// Only a bus that is there: without one GLib would start a bus daemon of
// its own for a desktop that has none.
bool sessionBusThere() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

struct DesktopNotices::Service {
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  std::thread thread;
  Uint32 click_event = 0;
  bool actions = false;        // the service shows a notice's default action (bus thread only)
  bool told_failure = false;   // bus thread only

  struct Showing {
    Service* service;
    std::string summary, body;
  };

  void run() {
    g_main_context_push_thread_default(context);
    notify_init(std::string(kProgramName).c_str());
    if (GList* caps = notify_get_server_caps()) {
      for (GList* c = caps; c != nullptr; c = c->next)
        if (std::string(static_cast<const char*>(c->data)) == "actions") actions = true;
      g_list_free_full(caps, g_free);
    }
    g_main_loop_run(loop);
    notify_uninit();
    g_main_context_pop_thread_default(context);
  }

  static void onClicked(NotifyNotification*, char*, gpointer data) {
    SDL_Event event{};
    event.type = static_cast<Service*>(data)->click_event;
    SDL_PushEvent(&event);
  }

  static void onClosed(NotifyNotification* n, gpointer) { g_object_unref(n); }

  static gboolean showNow(gpointer data) {
    const auto* s = static_cast<const Showing*>(data);
    Service& service = *s->service;
    NotifyNotification* n = notify_notification_new(s->summary.c_str(), s->body.c_str(), "woofingtale");
    notify_notification_set_hint(n, "desktop-entry", g_variant_new_string("woofingtale"));
    if (service.actions) notify_notification_add_action(n, "default", "Show the game", onClicked, &service, nullptr);
    // Kept until the service says it closed, so that its click still comes.
    g_signal_connect(n, "closed", G_CALLBACK(onClosed), nullptr);
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
      if (!service.told_failure)
        tell(std::cerr) << "the desktop shows no notices: " << (error ? error->message : "no reason given")
                  << "\n";
      service.told_failure = true;
      if (error) g_error_free(error);
      g_object_unref(n);
    }
    return G_SOURCE_REMOVE;
  }
};

DesktopNotices::DesktopNotices(SDL_Window*) {
  if (!sessionBusThere()) return;
  auto s = std::make_unique<Service>();
  s->click_event = SDL_RegisterEvents(1);
  if (s->click_event == static_cast<Uint32>(-1)) return;
  s->context = g_main_context_new();
  s->loop = g_main_loop_new(s->context, FALSE);
  Service* raw = s.get();
  s->thread = std::thread([raw] { raw->run(); });
  service_ = std::move(s);
}

DesktopNotices::~DesktopNotices() {
  if (!service_) return;
  // From the loop itself: a quit before it began running would be lost.
  g_main_context_invoke(
      service_->context, [](gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; },
      service_->loop);
  service_->thread.join();
  g_main_loop_unref(service_->loop);
  g_main_context_unref(service_->context);
}

void DesktopNotices::show(const Notice& notice) {
  if (!service_) return;
  g_main_context_invoke_full(
      service_->context, G_PRIORITY_DEFAULT, Service::showNow,
      new Service::Showing{service_.get(), notice.summary, notice.body},
      [](gpointer data) { delete static_cast<Service::Showing*>(data); });
}

bool DesktopNotices::clicked(const SDL_Event& event) const {
  return service_ && event.type == service_->click_event;
}

}  // namespace woof
