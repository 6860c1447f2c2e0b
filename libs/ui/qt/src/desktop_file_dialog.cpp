#include "desktop_file_dialog.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <thread>

#include "zelvan/ui/portal.hpp"

namespace zelvan::ui::file_dialog {
namespace {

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

void ask_desktop(Request request, std::function<void(Paths)> answer) {
  std::thread([request = std::move(request), answer = std::move(answer)] {
    if (Chooser chooser = detail::scripted_chooser()) {
      answer(chooser(request));
      return;
    }
    if (auto paths = portal::choose_files(request)) {
      answer(std::move(*paths));
      return;
    }
    // No portal: Qt's dialog runs on the interface thread.
    QMetaObject::invokeMethod(
        qApp, [request, answer] { answer(ask_qt(request)); }, Qt::QueuedConnection);
  }).detach();
}

}  // namespace zelvan::ui::file_dialog
