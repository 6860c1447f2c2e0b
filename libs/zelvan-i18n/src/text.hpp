#pragma once
// The two pure steps behind `t` and `tf`, apart from the language state.
#include <span>
#include <string>
#include <string_view>

#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n::detail {

// The key's text in `current`, else in `english`, else the key itself; always a copy.
std::string find_text(const Table& current, const Table& english, std::string_view key);

// Replaces, argument by argument in order, every "{name}" of `text` left to right without
// overlaps by the argument's display text.
std::string fill_placeholders(std::string text, std::span<const Arg> args);

}  // namespace zelvan::i18n::detail
