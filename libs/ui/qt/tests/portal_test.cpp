// The portal client against a small fake portal on a private session bus, and the file-dialog
// tasks with scripted answers. (No Qt headers here: GIO's headers clash with Qt's macros.)
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <thread>

#include "desktop_file_dialog.hpp"
#include "zelvan/ui/portal.hpp"

namespace zelvan::ui {
namespace {

using file_dialog::Mode;
using file_dialog::Paths;
using file_dialog::Request;

// Tests the portal client by real D-Bus calls, then the file-dialog tasks without any bus. The
// Portal tests share one fake: a test scripts an answer, calls the client with the fake's bus
// address and reads back what was asked. The fake answers from its own thread, so a client call
// may block the test's thread meanwhile, and a mutex guards what the two threads share. The task
// tests install a chooser function in place of a dialog and count the messages that arrive.
constexpr const char* INTROSPECTION = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/>
    </method>
  </interface>
</node>)";

// A private bus (dbus-run-session, kept alive until our end of its stdin closes) with a
// portal on it that answers as scripted and remembers what it was asked.
class FakePortal {
 public:
  // Response 0 is a choice and 1 a cancel; the tests use 2 for an answer that is neither.
  struct Answer {
    guint32 response = 0;
    std::vector<std::string> uris;
  };
  struct Asked {
    std::string method, title, options;  // options as GVariant text
  };

  // A failure is recorded and ends the constructor early. The members it did not reach keep their
  // empty defaults, which the destructor checks one by one.
  FakePortal() {
    // The shell prints the bus address as its first line, then exec replaces it with cat, so the
    // session's command runs until its input ends.
    const char* argv[] = {"dbus-run-session", "--", "sh", "-c",
                          "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null", nullptr};
    int out = -1;
    GError* error = nullptr;
    // Without DO_NOT_REAP_CHILD the process would not be left for the destructor's waitpid to
    // collect.
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                                  nullptr, nullptr, &bus_pid_, &bus_stdin_, &out, nullptr, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    std::string line;
    // Reading stops at the newline and does not wait for end of file, because dbus-run-session
    // keeps its end of the pipe open for as long as the bus lives.
    char c;
    while (read(out, &c, 1) == 1 && c != '\n') line += c;
    close(out);
    address = line;

    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    // GDBus calls an object's handlers in the context that was the thread's default when the
    // object was registered. Pushing context_ here makes on_call run in the loop of thread_.
    g_main_context_push_thread_default(context_);
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus_) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      g_main_context_pop_thread_default(context_);
      return;
    }
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(INTROSPECTION, nullptr);
    static const GDBusInterfaceVTable vtable{&FakePortal::on_call, nullptr, nullptr, {}};
    // Both interfaces share one path and one handler, so on_call tells the calls apart by method
    // name.
    for (GDBusInterfaceInfo** i = info->interfaces; *i; ++i)
      g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", *i, &vtable, this,
                                        nullptr, nullptr);
    g_dbus_node_info_unref(info);
    g_main_context_pop_thread_default(context_);
    // The name is requested after the objects are registered, so a client that finds the portal
    // also finds its interfaces. The synchronous call gets its reply without the loop, which is
    // not running yet.
    GVariant* owned = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (owned) g_variant_unref(owned);
    thread_ = std::thread([this] { g_main_loop_run(loop_); });
  }

  ~FakePortal() {
    if (thread_.joinable()) {
      // The loop ends and the thread is joined before anything else is released, so no on_call can
      // still be using the connection or the members.
      g_main_loop_quit(loop_);
      thread_.join();
    }
    if (bus_) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    if (loop_) g_main_loop_unref(loop_);
    if (context_) g_main_context_unref(context_);
    if (bus_stdin_ >= 0) close(bus_stdin_);  // ends cat, and with it the bus
    // Waiting comes after stdin is closed; in the other order cat would never end and this call
    // would block.
    if (bus_pid_ > 0) waitpid(bus_pid_, nullptr, 0);
  }

  // The answer and the scheme stay in force until the next call of script(). Leaving out the
  // scheme makes ReadOne reply with an error, as for a setting the portal lacks.
  void script(Answer answer, std::optional<guint32> scheme = std::nullopt) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    scheme_ = scheme;
  }
  // Returns a copy, so the caller can read it after the lock is released.
  Asked asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

  std::string address;

 private:
  // Runs on the loop's thread and holds the mutex throughout. A file request is answered in two
  // steps, as the portal interface has it: the method's reply carries the path of a request
  // object, and a Response signal on that path brings the outcome.
  static void on_call(GDBusConnection* bus, const char* sender, const char*, const char*,
                      const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      gpointer data) {
    auto& self = *static_cast<FakePortal*>(data);
    std::lock_guard lock(self.mutex_);
    if (std::string(method) == "ReadOne") {
      if (!self.scheme_) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                                   "no such setting");
        return;
      }
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(v)", g_variant_new_uint32(*self.scheme_)));
      return;
    }
    const char* title = nullptr;
    GVariant* options = nullptr;
    // The "&s" strings are borrowed from the parameters, while "@a{sv}" hands over a reference
    // that has to be released.
    g_variant_get(parameters, "(&s&s@a{sv})", nullptr, &title, &options);
    gchar* text = g_variant_print(options, FALSE);
    self.asked_ = {method, title, text};
    g_free(text);
    const char* token = "none";
    g_variant_lookup(options, "handle_token", "&s", &token);
    // The request path follows from the caller's bus name and its token, so a caller can listen on
    // it before calling. The leading colon is skipped and dots become underscores: ":1.42" with
    // token "abc" gives ".../request/1_42/abc".
    std::string name = sender + 1;
    for (char& c : name)
      if (c == '.') c = '_';
    std::string path = "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
    // The token points into the options, so they are released only after the path has been built.
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));

    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // With no URIs scripted the results stay an empty dictionary, without a "uris" entry.
    if (!self.answer_.uris.empty()) {
      std::vector<const char*> uris;
      for (const auto& u : self.answer_.uris) uris.push_back(u.c_str());
      g_variant_builder_add(&results, "{sv}", "uris",
                            g_variant_new_strv(uris.data(), gssize(uris.size())));
    }
    // Broadcast, as the desktop's portal does: only listeners with a match rule get it.
    g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), "org.freedesktop.portal.Request",
                                  "Response",
                                  g_variant_new("(ua{sv})", self.answer_.response, &results), nullptr);
  }

  GPid bus_pid_ = 0;
  int bus_stdin_ = -1;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  Answer answer_;                   // guarded by mutex_
  std::optional<guint32> scheme_;  // guarded by mutex_
  Asked asked_;                    // guarded by mutex_
};

// One fake serves the whole suite, so the bus starts once. What a test scripts carries over to the
// next, and so each test scripts its own answer before it calls.
class Portal : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fake = new FakePortal(); }
  static void TearDownTestSuite() {
    delete fake;
    fake = nullptr;
  }
  static FakePortal* fake;
};
FakePortal* Portal::fake = nullptr;

// Every field is filled in for all modes, so the tests can see which options a mode sends and
// which it leaves out.
Request project_request(Mode mode) {
  return Request{.title = "Open project",
                 .folder = "/srv/shows",
                 .name = "Evening show.zelvan",
                 .filters = {{"Project", {"*.zelvan", "*.json"}}},
                 .mode = mode};
}

TEST_F(Portal, AChosenFileComesBackAsItsPath) {
  ASSERT_FALSE(fake->address.empty());
  fake->script({0, {"file:///tmp/show%20one.zelvan"}});
  auto paths = portal::choose_files(project_request(Mode::OpenFile), fake->address);
  ASSERT_TRUE(paths);
  // The client turns the URI into a plain path: the scheme is dropped and "%20" becomes a space.
  EXPECT_EQ(*paths, Paths{"/tmp/show one.zelvan"});
  FakePortal::Asked asked = fake->asked();
  EXPECT_EQ(asked.method, "OpenFile");
  EXPECT_EQ(asked.title, "Open project");
  // GVariant text gives the number type only in an array's first element, hence "uint32 0" and
  // then a bare 0. The folder is a byte string, printed with a b before the quote.
  for (const char* part : {"'modal': <true>", "[('Project', [(uint32 0, '*.zelvan'), (0, '*.json')])]",
                           "'current_folder': <b'/srv/shows'>"})
    EXPECT_NE(asked.options.find(part), std::string::npos) << part << " in " << asked.options;
  EXPECT_EQ(asked.options.find("multiple"), std::string::npos);
}

TEST_F(Portal, ACancelledDialogGivesNoPath) {
  fake->script({1, {}});
  auto paths = portal::choose_files(project_request(Mode::OpenFile), fake->address);
  ASSERT_TRUE(paths);  // the portal answered: no fallback dialog
  EXPECT_TRUE(paths->empty());
  // An answer that is neither a choice nor a cancel carries no path either.
  fake->script({2, {"file:///tmp/ignored"}});
  // The comparison also requires an answer to be present: std::nullopt would not equal an empty
  // list.
  EXPECT_EQ(portal::choose_files(project_request(Mode::OpenFile), fake->address), Paths{});
}

TEST_F(Portal, SavingSuggestsANameAndSeveralFilesKeepTheirOrder) {
  fake->script({0, {"file:///srv/shows/Evening%20show.zelvan"}});
  auto saved = portal::choose_files(project_request(Mode::SaveFile), fake->address);
  EXPECT_EQ(saved, Paths{"/srv/shows/Evening show.zelvan"});
  EXPECT_EQ(fake->asked().method, "SaveFile");
  EXPECT_NE(fake->asked().options.find("'current_name': <'Evening show.zelvan'>"), std::string::npos);

  fake->script({0, {"file:///media/b.mp4", "file:///media/a.mp4"}});
  auto many = portal::choose_files(project_request(Mode::OpenFiles), fake->address);
  // "b" comes before "a" on purpose, so a sorted result would fail.
  EXPECT_EQ(many, (Paths{"/media/b.mp4", "/media/a.mp4"}));
  EXPECT_NE(fake->asked().options.find("'multiple': <true>"), std::string::npos);

  fake->script({0, {"file:///srv/recordings"}});
  auto folder = portal::choose_files(project_request(Mode::PickFolder), fake->address);
  EXPECT_EQ(folder, Paths{"/srv/recordings"});
  EXPECT_NE(fake->asked().options.find("'directory': <true>"), std::string::npos);
  // The request does hold filters, but choosing a folder must not pass them on.
  EXPECT_EQ(fake->asked().options.find("filters"), std::string::npos);
}

TEST_F(Portal, TheColourSchemeIsReadWhenThePortalHasOne) {
  // A stored 0 and a missing setting must stay apart: the first is an answer, NoPreference, and
  // the second gives no value at all.
  const std::pair<std::optional<guint32>, std::optional<portal::ColorScheme>> cases[] = {
      {1u, portal::ColorScheme::Dark},
      {2u, portal::ColorScheme::Light},
      {0u, portal::ColorScheme::NoPreference},
      {std::nullopt, std::nullopt},  // the portal has no such setting
  };
  for (const auto& [stored, expected] : cases) {
    fake->script({}, stored);
    EXPECT_EQ(portal::color_scheme(fake->address), expected);
  }
}

TEST(PortalMissing, NoBusMeansNoAnswer) {
  std::string nowhere = "unix:path=/nonexistent/zelvan-test-bus";
  // No value means that no portal was reached, unlike a cancel, which gives an empty list.
  EXPECT_EQ(portal::choose_files(project_request(Mode::OpenFile), nowhere), std::nullopt);
  EXPECT_EQ(portal::color_scheme(nowhere), std::nullopt);
}

// ---- The tasks, with scripted answers

struct NoServices final : ui::detail::Services {
  // Runs the job at once on the calling thread and passes its result straight on.
  void spawn(std::string, ui::detail::Job job, ui::detail::Sink sink) override { sink(job()); }
  void choose_files(const file_dialog::Request& request,
                    std::function<void(file_dialog::Paths)> answer) override {
    // Requests go through the same entry point as desktop dialogs, where the chooser set by the
    // test answers them.
    file_dialog::ask_desktop(request, std::move(answer));
  }
  void open_window(WindowId, const WindowSettings&) override {}
  void close_window(WindowId) override {}
  void set_window_mode(WindowId, WindowMode) override {}
  void gain_focus(WindowId) override {}
  void resize_window(WindowId, Size) override {}
  void write_clipboard(const std::string&) override {}
  std::optional<std::string> read_clipboard() override { return std::nullopt; }
  void focus(const std::string&) override {}
  void exit() override {}
};

// Tasks for a single path fill in path; the one for several files reports only how many came. A
// cancel leaves path empty and count at 0.
struct Picked {
  std::optional<std::filesystem::path> path;
  std::size_t count = 0;
};

// Runs the task and waits for the one message it sends from its thread.
Picked run(Task<Picked> task) {
  NoServices services;
  std::promise<Picked> delivered;
  std::mutex mutex;
  int messages = 0;
  for (auto& op : task.ops)
    op(services, [&](AnyMessage m) {
      std::lock_guard lock(mutex);
      // A promise can be set only once and a second set_value would throw, so later messages are
      // merely counted and reported by the expectation below.
      if (++messages == 1) delivered.set_value(*static_cast<const Picked*>(m.get()));
    });
  Picked picked = delivered.get_future().get();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // room for a wrongful second one
  std::lock_guard lock(mutex);
  EXPECT_EQ(messages, 1);
  return picked;
}

TEST(FileDialogTasks, ScriptedAnswersArriveAsOneMessageEach) {
  std::vector<Request> asked;
  std::mutex mutex;
  Paths next;
  // The chooser may be called from a task's thread, so the list of requests is guarded. It reads
  // next at each call, which lets the test change the answer between tasks.
  file_dialog::set_chooser([&](const Request& r) {
    std::lock_guard lock(mutex);
    asked.push_back(r);
    return next;
  });
  auto one = [](std::optional<std::filesystem::path> p) { return Picked{p, p ? 1u : 0u}; };
  next = {"/tmp/a.png", "/tmp/b.png"};
  Picked opened = run(file_dialog::open_file<Picked>({.title = "Picture"}, one));
  // Two paths were scripted; open_file passes on just the first.
  EXPECT_EQ(opened.path, std::filesystem::path("/tmp/a.png"));
  Picked many = run(file_dialog::open_files<Picked>({.title = "Playlist"}, [](Paths p) {
    return Picked{std::nullopt, p.size()};
  }));
  EXPECT_EQ(many.count, 2u);
  next = {};
  Picked cancelled = run(file_dialog::save_file<Picked>({.name = "show.zelvan"}, one));
  EXPECT_EQ(cancelled.path, std::nullopt);
  // next is still empty here, so this is a cancel too.
  Picked folder = run(file_dialog::pick_folder<Picked>({.folder = "/srv"}, one));
  EXPECT_EQ(folder.path, std::nullopt);
  // The chooser refers to this test's local variables, so it is removed before they go out of
  // scope.
  file_dialog::set_chooser({});

  ASSERT_EQ(asked.size(), 4u);
  const Mode modes[] = {Mode::OpenFile, Mode::OpenFiles, Mode::SaveFile, Mode::PickFolder};
  // The requests were recorded in the order of the four calls above, so each task is checked
  // against the mode it must ask for.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(asked[i].mode, modes[i]) << i;
  EXPECT_EQ(asked[2].name, "show.zelvan");
  EXPECT_EQ(asked[3].folder, "/srv");
}

}  // namespace
}  // namespace zelvan::ui
