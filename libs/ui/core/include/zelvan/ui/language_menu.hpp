#pragma once
// The language menu both programs share: a button in the top bar, and over the window a card
// with a search box and the list of languages. Each program keeps a `LanguageMenu` in its
// state, wraps `LanguageMessage` into its own message type and sends those to `update`:
//
//   top_bar(product, extra, s.language.button().map(wrap));
//   s.language.overlay(std::move(content), wrap);
//   ...
//   [&](Language m) { return s.language.update(m.message).map(wrap); }
//
// Every operation runs on the interface thread. The language list, the current language and
// the writing direction are read anew on every call, so a pick shows at once everywhere.
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "zelvan/ui/element.hpp"
#include "zelvan/ui/language_message.hpp"
#include "zelvan/ui/modal.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::ui {

// The identifier of the menu's search box, which gets the focus when the menu opens.
inline constexpr std::string_view language_search_id = "zelvan-language-search";
// The identifier of the card that holds the search box and the list.
inline constexpr std::string_view language_card_id = "zelvan-language-card";

struct LanguageMenu {
  std::string query{};     // the search text; cleared whenever the menu opens or closes by Toggle
  std::string_view app{};  // the name the choice is saved under: "zelvan-studio", "zelvan-titles"
  bool open = false;

  // The top bar's button: globe, the current language's native name and a caret. Sends Toggle.
  Element<LanguageMessage> button() const;

  // Applies a message. Opening the menu returns the task that focuses the search box. Pick
  // switches the language at once, closes the menu and returns the task that saves the choice
  // under `app` off the interface thread (a failed save is logged and keeps the switch for
  // this run). Everything else returns no task.
  Task<LanguageMessage> update(LanguageMessage message);

  // `base` (the window's whole content) when the menu is closed; otherwise a modal: `base`
  // under a dark backdrop that closes the menu when pressed and the card placed on the side
  // where the language button sits. `wrap` turns the menu's messages into the view's.
  template <class Wrap, class M = std::decay_t<std::invoke_result_t<Wrap&, LanguageMessage>>>
  Element<M> overlay(std::type_identity_t<Element<M>> base, Wrap wrap) const {
    if (!open) return base;
    M close = wrap(LanguageMessage(LanguageMessage::Close{}));
    return modal<M>(std::move(base), placed_card().map(wrap), std::move(close));
  }

 private:
  Element<LanguageMessage> placed_card() const;
};

}  // namespace zelvan::ui
