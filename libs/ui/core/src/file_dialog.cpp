/*
 * Chooses the folder a file dialog starts in and remembers, for this run, where answers came from.
 * `ask` makes an operation that looks the folder up through `starting_folder`, has the services
 * show the dialog, and on the answer calls `remember_answer` before passing the paths on. The
 * remembered folders and the scripted chooser are shared between threads, each behind its own
 * mutex.
 */
#include "zelvan/ui/file_dialog.hpp"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include "zelvan/base/user_dirs.hpp"

namespace zelvan::ui::file_dialog {
namespace {

namespace fs = std::filesystem;

std::mutex chooser_mutex;
Chooser scripted;  // guarded by chooser_mutex

std::mutex folders_mutex;
std::map<std::string, fs::path> last_folders;  // by kind; guarded by folders_mutex

bool is_folder(const fs::path& p) {
  // With an error code a missing or unreadable path gives false instead of throwing.
  std::error_code error;
  return !p.empty() && fs::is_directory(p, error);
}

}  // namespace

void set_chooser(Chooser chooser) {
  std::lock_guard lock(chooser_mutex);
  scripted = std::move(chooser);
}

Chooser detail::scripted_chooser() {
  std::lock_guard lock(chooser_mutex);
  return scripted;
}

fs::path user_folder(UserFolder folder) {
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') return {};
  const auto [key, english] = [&]() -> std::pair<std::string_view, std::string_view> {
    switch (folder) {
      case UserFolder::Documents:
        return {"XDG_DOCUMENTS_DIR", "Documents"};
      case UserFolder::Pictures:
        return {"XDG_PICTURES_DIR", "Pictures"};
      case UserFolder::Videos:
        return {"XDG_VIDEOS_DIR", "Videos"};
    }
    return {"", ""};
  }();
  if (auto named = user_dir(key); named && is_folder(*named)) return *named;
  if (fs::path usual = fs::path(home) / english; is_folder(usual)) return usual;
  return fs::path(home);
}

fs::path detail::starting_folder(const Request& request) {
  // A folder in the request wins; without a kind nothing is looked up and the result is empty.
  if (!request.folder.empty() || request.kind.empty()) return request.folder;
  {
    std::lock_guard lock(folders_mutex);
    const auto last = last_folders.find(request.kind);
    if (last != last_folders.end() && is_folder(last->second)) return last->second;
  }
  return user_folder(request.home);
}

void detail::remember_answer(const Request& request, const Paths& paths) {
  if (request.kind.empty() || paths.empty()) return;
  const fs::path& first = paths.front();
  // For a file /a/b.txt the folder is /a; a bare file name has no parent and is not remembered.
  fs::path folder = request.mode == Mode::PickFolder ? first : first.parent_path();
  if (folder.empty()) return;
  std::lock_guard lock(folders_mutex);
  last_folders[request.kind] = std::move(folder);
}

ui::detail::Op detail::ask(Request request, std::function<AnyMessage(Paths)> deliver) {
  return [request = std::move(request), deliver = std::move(deliver)](ui::detail::Services& services,
                                                                      const ui::detail::Sink& sink) {
    Request asked = request;
    // Looked up when the operation runs, so answers given since `ask` count.
    asked.folder = starting_folder(asked);
    services.choose_files(asked, [asked, deliver, sink](Paths paths) {
      // Must come first, as the next line moves `paths` away.
      remember_answer(asked, paths);
      sink(deliver(std::move(paths)));
    });
  };
}

}  // namespace zelvan::ui::file_dialog
