#include "zelvan/ui/file_dialog.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <mutex>
#include <thread>

#include "zelvan/ui/portal.hpp"

namespace zelvan::ui::file_dialog {
namespace {

std::mutex chooser_mutex;
Chooser scripted;  // guarded by chooser_mutex

Chooser current_chooser() {
  std::lock_guard lock(chooser_mutex);
  return scripted;
}

// "Pictures (*.png *.jpg);;Projects (*.zelvan)"
QString qt_filters(const std::vector<Filter>& filters) {
  QStringList parts;
  for (const auto& f : filters) {
    QStringList patterns;
    for (const auto& p : f.patterns) patterns << QString::fromStdString(p);
    parts << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.name), patterns.join(' '));
  }
  return parts.join(QStringLiteral(";;"));
}

// Qt's own dialog, on the interface thread.
Paths ask_qt(const Request& r) {
  QString title = QString::fromStdString(r.title);
  QString folder = QString::fromStdString(r.folder.string());
  QString filters = qt_filters(r.filters);
  auto one = [](const QString& path) { return path.isEmpty() ? Paths{} : Paths{path.toStdString()}; };
  switch (r.mode) {
    case Mode::OpenFile: return one(QFileDialog::getOpenFileName(nullptr, title, folder, filters));
    case Mode::OpenFiles: {
      Paths paths;
      for (const QString& p : QFileDialog::getOpenFileNames(nullptr, title, folder, filters))
        paths.emplace_back(p.toStdString());
      return paths;
    }
    case Mode::SaveFile: {
      QString start = QString::fromStdString((r.folder / r.name).string());
      return one(QFileDialog::getSaveFileName(nullptr, title, start, filters));
    }
    case Mode::PickFolder: return one(QFileDialog::getExistingDirectory(nullptr, title, folder));
  }
  return {};
}

}  // namespace

void set_chooser(Chooser chooser) {
  std::lock_guard lock(chooser_mutex);
  scripted = std::move(chooser);
}

ui::detail::Op detail::ask(Request request, std::function<AnyMessage(Paths)> deliver) {
  return [request = std::move(request), deliver = std::move(deliver)](
             ui::detail::Services&, const ui::detail::Sink& sink) {
    std::thread([request, deliver, sink] {
      if (Chooser chooser = current_chooser()) {
        sink(deliver(chooser(request)));
        return;
      }
      if (auto paths = portal::choose_files(request)) {
        sink(deliver(std::move(*paths)));
        return;
      }
      // No portal: Qt's dialog runs on the interface thread.
      QMetaObject::invokeMethod(
          qApp, [request, deliver, sink] { sink(deliver(ask_qt(request))); }, Qt::QueuedConnection);
    }).detach();
  };
}

}  // namespace zelvan::ui::file_dialog
