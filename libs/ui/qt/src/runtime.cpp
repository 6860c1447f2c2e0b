#include "zelvan/ui/runtime.hpp"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "desktop_file_dialog.hpp"
#include "qt_keys.hpp"
#include "zelvan/ui/job_pool.hpp"
#include "zelvan/ui/reconciler.hpp"

namespace zelvan::ui::detail {
namespace {

// Enough for file reads and network look-ups to overlap, few enough to leave the cores to the
// video work.
constexpr std::size_t job_threads = 4;

// Messages from any thread, handed to the interface thread. Shared with every sink, so a
// worker that finishes after the runtime is gone posts into a closed queue harmlessly.
struct Queue {
  std::mutex mutex;
  std::deque<AnyMessage> messages;  // guarded by mutex
  QObject* receiver = nullptr;      // guarded by mutex; null once the runtime is gone
  bool wake_pending = false;        // guarded by mutex
  std::function<void()> on_wake;    // set once, called on the interface thread

  void post(AnyMessage m) {
    if (!m) return;
    std::lock_guard lock(mutex);
    if (!receiver) return;
    messages.push_back(std::move(m));
    if (wake_pending) return;
    wake_pending = true;
    QMetaObject::invokeMethod(receiver, [this] { on_wake(); }, Qt::QueuedConnection);
  }

  std::deque<AnyMessage> take() {
    std::lock_guard lock(mutex);
    wake_pending = false;
    return std::exchange(messages, {});
  }
};

}  // namespace

struct Runtime::Impl final : QObject, Services {
  Impl(Program& p, const Settings& s, const Theme& t)
      : program(p), settings(s), theme(t), queue(std::make_shared<Queue>()) {
    queue->receiver = this;
    queue->on_wake = [this] { drain(); };
    // The program decides when to end (after the last window's closed event is handled).
    QApplication::setQuitOnLastWindowClosed(false);
    if (!settings.antialiasing) {
      QFont font = QApplication::font();
      font.setStyleStrategy(QFont::NoAntialias);
      QApplication::setFont(font);
    }
  }
  ~Impl() override {
    {
      std::lock_guard lock(queue->mutex);
      queue->receiver = nullptr;
    }
    stop_workers();
    windows.clear();
  }

  // Asks every worker to stop before waiting for any, so they wind down together.
  void stop_workers() {
    for (auto& [id, thread] : workers) thread.request_stop();
    workers.clear();
  }

  Sink sink() const {
    return [q = queue](AnyMessage m) { q->post(std::move(m)); };
  }

  void post_all(const std::vector<std::function<AnyMessage(WindowId)>>& handlers, WindowId id) {
    for (const auto& h : handlers) queue->post(h(id));
  }

  // ---- Windows

  struct Window;
  class Root;

  // ---- Services
  void spawn(std::string key, Job job, Sink sink) override {
    jobs.submit(std::move(key), std::move(job), std::move(sink));
  }
  void choose_files(const file_dialog::Request& request,
                    std::function<void(file_dialog::Paths)> answer) override {
    file_dialog::ask_desktop(request, std::move(answer));
  }
  void open_window(WindowId id, const WindowSettings& s) override;
  void close_window(WindowId id) override;
  void set_window_mode(WindowId id, WindowMode mode) override;
  void gain_focus(WindowId id) override;
  void resize_window(WindowId id, Size size) override;
  void write_clipboard(const std::string& text) override {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  }
  std::optional<std::string> read_clipboard() override {
    QString text = QGuiApplication::clipboard()->text();
    if (text.isNull()) return std::nullopt;
    return text.toStdString();
  }
  void focus(const std::string& element_id) override;
  void exit() override {
    exit_requested = true;
    windows.clear();
    QCoreApplication::exit(0);
  }

  void run(std::vector<Op> ops) {
    Sink s = sink();
    for (auto& op : ops) op(*this, s);
  }

  void drain() {
    for (AnyMessage& m : queue->take()) {
      if (exit_requested) return;
      run(program.update(std::move(m)));
    }
    refresh();
  }

  void refresh();
  void apply(Sources sources);

  Program& program;
  Settings settings;
  Theme theme;
  std::shared_ptr<Queue> queue;
  JobPool jobs{job_threads};
  std::map<WindowId, std::unique_ptr<Window>> windows;
  bool had_window = false;
  bool exit_requested = false;

  struct Timer {
    std::unique_ptr<QTimer> timer;
    AnyMessage message;
  };
  std::map<std::pair<std::string, std::chrono::milliseconds::rep>, Timer> timers;
  std::map<std::string, std::jthread> workers;  // by id; stopped and joined when dropped
  Sources sources;  // the handlers of the last subscription
  std::optional<std::string> pending_focus;  // given by `refresh`, after the views are rebuilt
};

// The top-level widget of one window: forwards the keys no focused input took and the
// close requests to the program.
class Runtime::Impl::Root final : public QWidget {
 public:
  Root(Impl& runtime, WindowId id, const WindowSettings& settings)
      : runtime_(runtime), id_(id), settings_(settings) {
    setLayoutDirection(Qt::LeftToRight);  // rows are mirrored by the elements, never by Qt
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(runtime.theme.palette.background.r,
                                                   runtime.theme.palette.background.g,
                                                   runtime.theme.palette.background.b));
    setPalette(pal);
    setAutoFillBackground(true);
    if (!settings.decorated) setWindowFlag(Qt::FramelessWindowHint);
    setMinimumSize(int(settings.min_size.width), int(settings.min_size.height));
    resize(int(settings.size.width), int(settings.size.height));
    if (!settings.resizable) setFixedSize(size());
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override { forward(*e); }
  void keyReleaseEvent(QKeyEvent* e) override { forward(*e); }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (settings_.exit_on_close_request) {
      WindowId id = id_;
      Impl& rt = runtime_;
      QMetaObject::invokeMethod(&rt, [&rt, id] { rt.close_window(id); }, Qt::QueuedConnection);
    } else {
      runtime_.post_all(runtime_.sources.close_requested, id_);
    }
  }

 private:
  void forward(const QKeyEvent& e) {
    KeyEvent event = key_event_from_qt(e);
    for (const auto& h : runtime_.sources.keyboard) runtime_.queue->post(h(event));
  }

  Impl& runtime_;
  WindowId id_;
  WindowSettings settings_;
};

struct Runtime::Impl::Window {
  Window(Impl& rt, WindowId id, const WindowSettings& s)
      : root(std::make_unique<Root>(rt, id, s)),
        reconciler(std::make_unique<Reconciler>(root.get(), rt.sink(), rt.theme,
                                                rt.settings.default_text_size)) {}
  ~Window() { reconciler.reset(); }  // its widgets go before the window

  std::unique_ptr<Root> root;
  std::unique_ptr<Reconciler> reconciler;
  std::string title;
};

void Runtime::Impl::open_window(WindowId id, const WindowSettings& s) {
  auto w = std::make_unique<Window>(*this, id, s);
  w->reconciler->update(program.view(id));
  w->title = program.title(id);
  w->root->setWindowTitle(QString::fromStdString(w->title));
  if (s.visible) w->root->show();
  windows[id] = std::move(w);
  had_window = true;
}

void Runtime::Impl::close_window(WindowId id) {
  auto it = windows.find(id);
  if (it == windows.end()) return;
  windows.erase(it);
  post_all(sources.closed, id);
  if (windows.empty() && had_window) {
    // The last window is gone: the program ends once the messages already sent are handled.
    QMetaObject::invokeMethod(this, [this] { drain(); exit(); }, Qt::QueuedConnection);
  }
}

void Runtime::Impl::set_window_mode(WindowId id, WindowMode mode) {
  auto it = windows.find(id);
  if (it == windows.end()) return;
  if (mode == WindowMode::Fullscreen)
    it->second->root->showFullScreen();
  else
    it->second->root->showNormal();
}

void Runtime::Impl::gain_focus(WindowId id) {
  auto it = windows.find(id);
  if (it == windows.end()) return;
  it->second->root->raise();
  it->second->root->activateWindow();
}

void Runtime::Impl::resize_window(WindowId id, Size size) {
  auto it = windows.find(id);
  if (it != windows.end()) it->second->root->resize(int(size.width), int(size.height));
}

void Runtime::Impl::focus(const std::string& element_id) {
  // The element may be one that the view rebuilt after this update adds (a search box in a
  // menu that just opened): the focus is given once that view is up.
  pending_focus = element_id;
}

void Runtime::Impl::refresh() {
  if (exit_requested) return;
  for (auto& [id, w] : windows) {
    w->reconciler->update(program.view(id));
    std::string title = program.title(id);
    if (title != w->title) {
      w->title = std::move(title);
      w->root->setWindowTitle(QString::fromStdString(w->title));
    }
  }
  if (pending_focus) {
    for (auto& [id, w] : windows)
      if (w->reconciler->focus(*pending_focus)) break;
    pending_focus.reset();
  }
  apply(program.subscription());
}

// Starts the timers and workers that are new, stops those that are gone and leaves the others
// running, so a timer that stays keeps its phase and a worker that stays is not restarted.
void Runtime::Impl::apply(Sources next) {
  std::map<std::string, std::jthread> kept_workers;
  for (auto& w : next.workers) {
    if (kept_workers.count(w.id)) continue;
    if (auto found = workers.find(w.id); found != workers.end()) {
      kept_workers.insert(workers.extract(found));
    } else {
      kept_workers.emplace(w.id, std::jthread([run = std::move(w.run), sink = sink()](
                                                  std::stop_token stop) { run(sink, stop); }));
    }
  }
  stop_workers();  // those left over
  workers = std::move(kept_workers);
  next.workers.clear();

  decltype(timers) kept;
  for (auto& t : next.timers) {
    auto key = std::make_pair(t.id, t.period.count());
    auto found = timers.find(key);
    if (found != timers.end()) {
      kept[key] = std::move(found->second);
      timers.erase(found);
    } else if (!kept.count(key)) {
      auto timer = std::make_unique<QTimer>();
      timer->setTimerType(Qt::PreciseTimer);
      timer->setInterval(int(t.period.count()));
      timer->start();
      kept[key].timer = std::move(timer);
    }
    Timer& entry = kept[key];
    entry.message = t.message;
    QObject::disconnect(entry.timer.get(), nullptr, nullptr, nullptr);
    QObject::connect(entry.timer.get(), &QTimer::timeout, this,
                     [this, m = entry.message] { queue->post(m); });
  }
  timers = std::move(kept);  // the timers left over stop here
  next.timers.clear();
  sources = std::move(next);
}

Runtime::Runtime(Program& program, const Settings& settings, const Theme& theme)
    : impl_(std::make_unique<Impl>(program, settings, theme)) {}
Runtime::~Runtime() = default;

void Runtime::run(std::vector<Op> ops) { impl_->run(std::move(ops)); }
Sink Runtime::sink() const { return impl_->sink(); }
void Runtime::refresh() { impl_->refresh(); }
void Runtime::drain() { impl_->drain(); }
bool Runtime::exit_requested() const { return impl_->exit_requested; }

int Runtime::exec() {
  if (impl_->exit_requested) return 0;
  return QApplication::exec();
}

std::vector<WindowId> Runtime::windows() const {
  std::vector<WindowId> ids;
  for (auto& [id, w] : impl_->windows) ids.push_back(id);
  return ids;
}

QWidget* Runtime::window_widget(WindowId id) const {
  auto it = impl_->windows.find(id);
  return it == impl_->windows.end() ? nullptr : it->second->root.get();
}

QWidget* Runtime::widget_by_id(WindowId window, std::string_view id) const {
  auto it = impl_->windows.find(window);
  return it == impl_->windows.end() ? nullptr : it->second->reconciler->widget_by_id(id);
}

int run_with_application(int& argc, char** argv, const std::function<void()>& start,
                         const std::function<int()>& exec) {
  if (QApplication::instance()) {
    start();
    return exec();
  }
  QApplication app(argc, argv);
  start();
  return exec();
}

}  // namespace zelvan::ui::detail
