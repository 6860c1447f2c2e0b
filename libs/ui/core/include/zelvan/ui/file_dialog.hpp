#pragma once
// File and folder dialogs as tasks. Each task asks without blocking the interface and sends
// exactly one message: the chosen path, or none when the user cancelled. The runtime asks the
// desktop's own dialog through the XDG desktop portal; where no portal answers, it shows Qt's
// dialog instead. Tests and unattended runs script the answers with `set_chooser`.
//
//   ui::file_dialog::open_file<Message>({.title = "Open project", .filters = {{"Project", {"*.zelvan"}}}},
//                                       [](std::optional<std::filesystem::path> p) { return Message{Picked{p}}; })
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

// Members have initialisers so that `Request{.title = "…"}` names only what it sets.
struct Request {
  std::string title{};
  std::filesystem::path folder{};  // where the dialog starts; empty: the dialog's choice
  std::string name{};              // the suggested file name when saving
  std::vector<Filter> filters{};
  Mode mode = Mode::OpenFile;      // set by the task that asks
};

// The chosen paths in the dialog's order; empty when cancelled.
using Paths = std::vector<std::filesystem::path>;

// Answers a request on a thread of its own, in place of the desktop's dialogs.
using Chooser = std::function<Paths(const Request&)>;
// Installs scripted answers for every later dialog; an empty chooser brings back the desktop's.
void set_chooser(Chooser chooser);

namespace detail {
// The scripted answers, if any; read by the runtime when a dialog is asked for.
Chooser scripted_chooser();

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
