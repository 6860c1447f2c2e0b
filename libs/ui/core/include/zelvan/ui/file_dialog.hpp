#pragma once
// File and folder dialogs as tasks. Each task asks without blocking the interface and sends
// exactly one message: the chosen path, or none when the user cancelled. The runtime asks the
// desktop's own dialog through the XDG desktop portal; where no portal answers, it shows Qt's
// dialog instead. Tests and unattended runs script the answers with `set_chooser`.
//
//   ui::file_dialog::open_file<Message>({.title = "Open project", .filters = {{"Project", {"*.zelvan"}}}},
//                                       [](std::optional<std::filesystem::path> p) { return Message{Picked{p}}; })
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "zelvan/ui/task.hpp"

namespace zelvan::ui::file_dialog {

enum class Mode : std::uint8_t { OpenFile, OpenFiles, SaveFile, PickFolder };

// Files shown in the dialog: a name and glob patterns ("*.png").
struct Filter {
  std::string name;
  std::vector<std::string> patterns;
  friend bool operator==(const Filter&, const Filter&) = default;
};

// The user's own folders, as the desktop names them (xdg-user-dirs).
enum class UserFolder : std::uint8_t { Documents, Pictures, Videos };

// Members have initialisers so that `Request{.title = "…"}` names only what it sets.
struct Request {
  std::string title{};
  std::filesystem::path folder{};  // where the dialog starts; empty: see `kind`
  std::string name{};              // the suggested file name when saving
  std::vector<Filter> filters{};
  Mode mode = Mode::OpenFile;      // set by the task that asks
  // Without a `folder`, a dialog for files of a kind ("show", "media") starts in the folder the
  // last answer of that kind came from, else in the user's `home` folder. No kind: the dialog's
  // own choice (for a program started from a source checkout, that checkout).
  std::string kind{};
  UserFolder home = UserFolder::Documents;
};

// The chosen paths in the dialog's order; empty when cancelled.
using Paths = std::vector<std::filesystem::path>;

// Answers a request on a thread of its own, in place of the desktop's dialogs.
using Chooser = std::function<Paths(const Request&)>;
// Installs scripted answers for every later dialog; an empty chooser brings back the desktop's.
void set_chooser(Chooser chooser);

// The user's folder of that use: the one the desktop's user-dirs.dirs names when it exists,
// else the English-named folder in the home folder when it exists, else the home folder; empty
// without a home folder.
std::filesystem::path user_folder(UserFolder folder);

namespace detail {
// The scripted answers, if any; read by the runtime when a dialog is asked for.
Chooser scripted_chooser();
// The folder a request starts in (its own, else by its kind, as `Request` says).
std::filesystem::path starting_folder(const Request& request);
// Keeps where the answer came from as the next start of the request's kind (this run only).
void remember_answer(const Request& request, const Paths& paths);

// A task that asks `request` and sends `deliver(paths)`.
ui::detail::Op ask(Request request, std::function<AnyMessage(Paths)> deliver);

template <class M, class F>
Task<M> ask_one(Request request, Mode mode, F then) {
  request.mode = mode;
  Task<M> t;
  t.ops.push_back(ask(std::move(request), [then = std::move(then)](Paths paths) mutable {
    std::optional<std::filesystem::path> first;
    if (!paths.empty()) first = std::move(paths.front());
    return ui::detail::erase<M>(then(std::move(first)));
  }));
  return t;
}
}  // namespace detail

template <class F>
concept OnePath = std::is_invocable_v<F&, std::optional<std::filesystem::path>>;

// One existing file; `then(path or none)`.
template <class M, OnePath F>
Task<M> open_file(Request request, F then) {
  return detail::ask_one<M>(std::move(request), Mode::OpenFile, std::move(then));
}
// Several existing files; `then(paths)`, empty when cancelled.
template <class M, class F>
  requires std::is_invocable_v<F&, Paths>
Task<M> open_files(Request request, F then) {
  request.mode = Mode::OpenFiles;
  Task<M> t;
  t.ops.push_back(detail::ask(std::move(request), [then = std::move(then)](Paths paths) mutable {
    return ui::detail::erase<M>(then(std::move(paths)));
  }));
  return t;
}
// A file to write, starting from `request.name` in `request.folder`.
template <class M, OnePath F>
Task<M> save_file(Request request, F then) {
  return detail::ask_one<M>(std::move(request), Mode::SaveFile, std::move(then));
}
template <class M, OnePath F>
Task<M> pick_folder(Request request, F then) {
  return detail::ask_one<M>(std::move(request), Mode::PickFolder, std::move(then));
}

}  // namespace zelvan::ui::file_dialog
