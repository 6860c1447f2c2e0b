#pragma once
// The studio's one open modal dialog, a part of its state (studio.hpp).
#include <type_traits>
#include <utility>

#include "app/dialogs/add_input/state.hpp"
#include "app/dialogs/edit_input/state.hpp"
#include "app/dialogs/settings/state.hpp"
#include "zelvan/base/large_one_of.hpp"

namespace zelvan::studio {

// The one open modal dialog.
struct DialogKinds {
  using AddInput = AddInputDialog;
  using EditInput = EditInputDialog;
  struct Stream {};
  using Settings = SettingsDialog;
  // Asked before the main window closes: while an output runs, or while the show has changes
  // that are not saved (`unsaved`), when it offers to save them first.
  struct QuitConfirm {
    bool unsaved = false;
  };
};
struct Dialog : DialogKinds,
                LargeOneOf<DialogKinds::AddInput, DialogKinds::EditInput, DialogKinds::Stream, DialogKinds::Settings,
                           DialogKinds::QuitConfirm> {
  // Copying, moving and destroying are compiled once, in dialog.cpp.
  template <typename T>
    requires has<std::remove_cvref_t<T>>
  Dialog(T&& alternative) : LargeOneOf(std::forward<T>(alternative)) {}
  Dialog();
  Dialog(const Dialog&);
  Dialog(Dialog&&) noexcept;
  Dialog& operator=(const Dialog&);
  Dialog& operator=(Dialog&&) noexcept;
  ~Dialog();
};

}  // namespace zelvan::studio
