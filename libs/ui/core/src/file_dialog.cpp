#include "zelvan/ui/file_dialog.hpp"

#include <mutex>

namespace zelvan::ui::file_dialog {
namespace {

std::mutex chooser_mutex;
Chooser scripted;  // guarded by chooser_mutex

}  // namespace

void set_chooser(Chooser chooser) {
  std::lock_guard lock(chooser_mutex);
  scripted = std::move(chooser);
}

Chooser detail::scripted_chooser() {
  std::lock_guard lock(chooser_mutex);
  return scripted;
}

ui::detail::Op detail::ask(Request request, std::function<AnyMessage(Paths)> deliver) {
  return [request = std::move(request), deliver = std::move(deliver)](
             ui::detail::Services& services, const ui::detail::Sink& sink) {
    services.choose_files(request, [deliver, sink](Paths paths) { sink(deliver(std::move(paths))); });
  };
}

}  // namespace zelvan::ui::file_dialog
