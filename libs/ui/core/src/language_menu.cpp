/*
 * Holds the behaviour and look of a language menu: a button that opens a card with a searchable
 * list. The elements from `button` and `placed_card` send `LanguageMessage` values, and `update`
 * turns these into changes of `open` and `query` or into a language switch. `placed_card` builds
 * the list from `query` and the current language each time it is called, so the entries follow the
 * state without further bookkeeping.
 */
#include "zelvan/ui/language_menu.hpp"

#include <vector>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/text.hpp"
#include "zelvan/ui/controls.hpp"
#include "zelvan/ui/shared.hpp"

namespace zelvan::ui {
namespace {

using LM = LanguageMessage;

// One language with the lower-cased forms that searches compare, so a query need not fold the
// whole list again.
struct Searchable {
  i18n::Language language;
  std::string name;  // lower-cased native name
  std::string code;  // lower-cased code
};

// The language list with its lower-cased names, made once: the list never changes.
const std::vector<Searchable>& searchable_languages() {
  static const std::vector<Searchable> list = [] {
    std::vector<Searchable> out;
    for (const i18n::Language& l : i18n::languages())
      out.push_back({l, unicode_lower(l.native_name), unicode_lower(l.code)});
    return out;
  }();
  return list;
}

// The languages whose native name contains `query` or whose code begins with it, in list
// order; `query` is already lower-cased.
std::vector<i18n::Language> matching_languages(std::string_view query) {
  std::vector<i18n::Language> out;
  // An empty query is found at position 0 of any name, so it gives the whole list.
  for (const Searchable& s : searchable_languages())
    if (s.name.find(query) != std::string::npos || s.code.starts_with(query))
      out.push_back(s.language);
  return out;
}

Element<LM> language_entry(const i18n::Language& language, bool current) {
  return ui::button<LM>(row<LM>(text(std::string(language.native_name)), horizontal_space(),
                                text(std::string(language.code)).size(11).color(language_code_color))
                            .spacing(8))
      .width(Fill)
      .padding(Padding(5, 10))
      .style(current ? &button_style::primary : &button_style::text)
      .on_press(LM::Pick{language.code});
}

// Quotes and backslashes get a backslash before them, so `a"b` comes out as `"a\"b"`; line breaks
// go out unchanged.
void write_quoted(std::ostream& out, std::string_view text) {
  out << '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out << '\\';
    out << c;
  }
  out << '"';
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const LanguageMessage& message) {
  if (std::holds_alternative<LM::Toggle>(message.value)) return out << "Toggle";
  if (std::holds_alternative<LM::Close>(message.value)) return out << "Close";
  if (const auto* query = std::get_if<LM::Query>(&message.value)) {
    out << "Query(";
    write_quoted(out, query->text);
  } else {
    // Only `Pick` is left here; `std::get` would throw for a further kind of message without its
    // own branch.
    out << "Pick(";
    write_quoted(out, std::get<LM::Pick>(message.value).code);
  }
  return out << ')';
}

Element<LM> LanguageMenu::button() const {
  return ui::button<LM>(row<LM>(text("🌐"), text(std::string(i18n::current_language().native_name)),
                                text("▾").size(12))
                            .spacing(6)
                            .align_y(Align::Center))
      .padding(Padding(4, 10))
      .style(button_style::secondary)
      .on_press(LM::Toggle{});
}

Task<LM> LanguageMenu::update(LanguageMessage message) {
  if (std::holds_alternative<LM::Toggle>(message.value)) {
    open = !open;
    // Cleared on opening and closing alike, so the card does not open with an old search.
    query.clear();
    // The id is the one `placed_card` gives its search field, so typing can start at once.
    if (open) return focus(std::string(language_search_id));
  } else if (std::holds_alternative<LM::Close>(message.value)) {
    open = false;
  } else if (auto* q = std::get_if<LM::Query>(&message.value)) {
    query = std::move(q->text);
  } else {
    std::string_view code = std::get<LM::Pick>(message.value).code;
    // Switched before the return, so elements built next can read the new language; only the
    // saving is left to the background.
    i18n::set_language(code);
    open = false;
    // The switch holds for this run even when the choice cannot be saved.
    // Copies: the job may outlive the message and the menu.
    return in_background([app = std::string(app), code = std::string(code)] {
      if (Status saved = i18n::save_choice(app, code); !saved)
        logger("zelvan_ui")->warn(fmt::format("saving the language choice: {}", saved.error().to_string()));
    });
  }
  return {};
}

Element<LM> LanguageMenu::placed_card() const {
  // `matching_languages` compares against lower-cased text and does not fold the query itself.
  const std::string needle = unicode_lower(query);
  const i18n::Language current = i18n::current_language();

  auto list = column<LM>().spacing(2);
  for (const i18n::Language& language : matching_languages(needle))
    list.push(language_entry(language, language.code == current.code));

  auto content = column<LM>(text(i18n::t("common.language")).size(16),
                            text_input<LM>(i18n::t("common.search_language"), query)
                                .id(std::string(language_search_id))
                                .padding(8)
                                .on_input([](const std::string& text) { return LM::Query{text}; }),
                            scrollable<LM>(std::move(list)).height(420))
                     .spacing(10);

  Element<LM> card = container<LM>(std::move(content))
                         .width(320)
                         .padding(14)
                         .style(panel)
                         .opaque()
                         .id(std::string(language_card_id));
  // This outer container fills the space so that the alignment can place the 320 wide card: at the
  // start side for right-to-left languages, at the end side for others.
  return container<LM>(std::move(card))
      .width(Fill)
      .height(Fill)
      .padding(Padding(48, 12))
      .align_x(current.rtl ? Align::Start : Align::End)
      .align_y(Align::Start);
}

}  // namespace zelvan::ui
