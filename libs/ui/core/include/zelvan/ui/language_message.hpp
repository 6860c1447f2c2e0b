#pragma once
// What the shared language menu sends itself; kept apart from the menu so that a program's
// message type can carry one without the menu's views.
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelvan::ui {

struct LanguageMessage {
  // Opens or closes the menu.
  struct Toggle {
    friend bool operator==(Toggle, Toggle) = default;
  };
  // Closes the menu (a press outside the card).
  struct Close {
    friend bool operator==(Close, Close) = default;
  };
  // The search box's new text.
  struct Query {
    std::string text;
    friend bool operator==(const Query&, const Query&) = default;
  };
  // Switches to the language with this code, one of `i18n::languages()`.
  struct Pick {
    std::string_view code;
    friend bool operator==(Pick, Pick) = default;
  };

  using Variant = std::variant<Toggle, Close, Query, Pick>;

  template <typename Kind>
    requires std::is_constructible_v<Variant, Kind&&>
  LanguageMessage(Kind&& kind) : value(std::forward<Kind>(kind)) {}

  friend bool operator==(const LanguageMessage&, const LanguageMessage&) = default;
  // Toggle, Close, Query("text"), Pick("code").
  friend std::ostream& operator<<(std::ostream& out, const LanguageMessage& message);

  Variant value;
};

}  // namespace zelvan::ui
