// Kept apart from every Qt header: GIO's headers use names that Qt defines as macros.
#include "zelvan/ui/portal.hpp"

#include <gio/gio.h>

#include <atomic>
#include <memory>

namespace zelvan::ui::portal {
namespace {

constexpr const char* PORTAL = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
// How long a portal may take to accept a call (not to answer the user's choice).
constexpr int call_timeout_ms = 10000;

struct Unref {
  void operator()(GDBusConnection* c) const { g_object_unref(c); }
  void operator()(GVariant* v) const { g_variant_unref(v); }
  void operator()(GError* e) const { g_error_free(e); }
  void operator()(GMainContext* c) const { g_main_context_unref(c); }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;

Owned<GDBusConnection> connect(const std::string& address) {
  GError* error = nullptr;
  GDBusConnection* bus =
      address.empty()
          ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)
          : g_dbus_connection_new_for_address_sync(
                address.c_str(),
                GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                     G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
  Owned<GError> failed(error);
  return Owned<GDBusConnection>(bus);
}

// Calls a portal method; nothing when the call fails (no portal, no such method).
Owned<GVariant> call(GDBusConnection* bus, const char* interface, const char* method,
                     GVariant* parameters, const char* reply_type) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, PORTAL, PORTAL_PATH, interface, method,
                                                parameters, G_VARIANT_TYPE(reply_type),
                                                G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, nullptr, &error);
  Owned<GError> failed(error);
  return Owned<GVariant>(reply);
}

// The answer to one request, filled in by the Response signal.
struct Pending {
  bool done = false;
  std::optional<file_dialog::Paths> paths;
};

void on_response(GDBusConnection*, const char*, const char*, const char*, const char*,
                 GVariant* parameters, gpointer data) {
  auto& pending = *static_cast<Pending*>(data);
  guint32 response = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  Owned<GVariant> owned(results);
  file_dialog::Paths paths;
  // 0: chosen; 1: cancelled; 2: ended some other way. Only a choice carries paths.
  const char** uris = nullptr;
  if (response == 0 && g_variant_lookup(results, "uris", "^a&s", &uris)) {
    for (const char** u = uris; *u; ++u) {
      if (gchar* file = g_filename_from_uri(*u, nullptr, nullptr)) {
        paths.emplace_back(file);
        g_free(file);
      }
    }
    g_free(uris);
  }
  pending.paths = std::move(paths);
  pending.done = true;
}

void on_portal_gone(GDBusConnection*, const char*, gpointer data) {
  static_cast<Pending*>(data)->done = true;  // no paths: nobody answered
}

void on_closed(GDBusConnection*, gboolean, GError*, gpointer data) {
  static_cast<Pending*>(data)->done = true;
}

// The request object a portal makes for our `token`, so that we listen before calling.
std::string request_path(GDBusConnection* bus, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(bus);
  if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(PORTAL_PATH) + "/request/" + sender + "/" + token;
}

GVariant* filters_variant(const std::vector<file_dialog::Filter>& filters) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa(us))"));
  for (const auto& f : filters) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const auto& p : f.patterns) g_variant_builder_add(&patterns, "(us)", 0u, p.c_str());
    g_variant_builder_add(&list, "(sa(us))", f.name.c_str(), &patterns);
  }
  return g_variant_builder_end(&list);
}

GVariant* options_variant(const file_dialog::Request& r, const std::string& token) {
  using file_dialog::Mode;
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  if (r.mode == Mode::OpenFiles)
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(TRUE));
  if (r.mode == Mode::PickFolder)
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
  if (!r.filters.empty() && r.mode != Mode::PickFolder)
    g_variant_builder_add(&options, "{sv}", "filters", filters_variant(r.filters));
  if (r.mode == Mode::SaveFile && !r.name.empty())
    g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(r.name.c_str()));
  if (!r.folder.empty())
    g_variant_builder_add(&options, "{sv}", "current_folder",
                          g_variant_new_bytestring(r.folder.c_str()));
  return g_variant_builder_end(&options);
}

std::string next_token() {
  static std::atomic<unsigned> counter{0};
  return "zelvan" + std::to_string(++counter);
}

}  // namespace

std::optional<file_dialog::Paths> choose_files(const file_dialog::Request& request,
                                               const std::string& bus_address) {
  // Signals for this thread's waits come through a context of its own.
  Owned<GMainContext> context(g_main_context_new());
  g_main_context_push_thread_default(context.get());
  struct PopContext {
    GMainContext* c;
    ~PopContext() { g_main_context_pop_thread_default(c); }
  } pop{context.get()};

  Owned<GDBusConnection> bus = connect(bus_address);
  if (!bus) return std::nullopt;
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);

  Pending pending;
  std::string token = next_token();
  std::string path = request_path(bus.get(), token);
  auto subscribe = [&](const std::string& at) {
    return g_dbus_connection_signal_subscribe(bus.get(), nullptr, "org.freedesktop.portal.Request",
                                              "Response", at.c_str(), nullptr,
                                              G_DBUS_SIGNAL_FLAGS_NONE, on_response,
                                              &pending, nullptr);
  };
  // Listening starts before the call, so that an answer that comes at once is not missed.
  guint subscription = subscribe(path);
  guint watch = g_bus_watch_name_on_connection(bus.get(), PORTAL, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                               nullptr, on_portal_gone, &pending, nullptr);
  gulong closed = g_signal_connect(bus.get(), "closed", G_CALLBACK(on_closed), &pending);

  bool save = request.mode == file_dialog::Mode::SaveFile;
  Owned<GVariant> reply =
      call(bus.get(), "org.freedesktop.portal.FileChooser", save ? "SaveFile" : "OpenFile",
           g_variant_new("(ss@a{sv})", "", request.title.c_str(), options_variant(request, token)),
           "(o)");
  if (reply) {
    const char* handle = nullptr;
    g_variant_get(reply.get(), "(&o)", &handle);
    if (path != handle) {  // portals before version 0.9 choose the path themselves
      g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
      subscription = subscribe(handle);
    }
    while (!pending.done) g_main_context_iteration(context.get(), TRUE);
  }
  g_signal_handler_disconnect(bus.get(), closed);
  g_bus_unwatch_name(watch);
  g_dbus_connection_signal_unsubscribe(bus.get(), subscription);
  // Run what the unsubscriptions left queued on this context before it goes.
  while (g_main_context_iteration(context.get(), FALSE)) {
  }
  return reply ? pending.paths : std::nullopt;
}

std::optional<ColorScheme> color_scheme(const std::string& bus_address) {
  Owned<GDBusConnection> bus = connect(bus_address);
  if (!bus) return std::nullopt;
  const char* iface = "org.freedesktop.portal.Settings";
  Owned<GVariant> value;
  if (Owned<GVariant> reply = call(bus.get(), iface, "ReadOne",
                                   g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                                   "(v)")) {
    value.reset(g_variant_get_child_value(reply.get(), 0));
  } else if (Owned<GVariant> old = call(bus.get(), iface, "Read",
                                        g_variant_new("(ss)", "org.freedesktop.appearance",
                                                      "color-scheme"),
                                        "(v)")) {
    // Older portals wrap the value in a second variant.
    Owned<GVariant> outer(g_variant_get_child_value(old.get(), 0));
    value.reset(g_variant_get_variant(outer.get()));
  }
  if (!value) return std::nullopt;
  if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT))
    value.reset(g_variant_get_variant(value.get()));
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  switch (g_variant_get_uint32(value.get())) {
    case 1: return ColorScheme::Dark;
    case 2: return ColorScheme::Light;
    default: return ColorScheme::NoPreference;
  }
}

}  // namespace zelvan::ui::portal
