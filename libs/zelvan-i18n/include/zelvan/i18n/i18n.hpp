#pragma once
// Interface texts in the user's language.
//
// A text is named by a dotted key ("studio.record", "titles.saved"); `t` gives it in the
// current language, falling back to English and then to the key itself. `tf` also fills named
// placeholders such as "{n}" or "{path}". The current language is one process-wide setting,
// chosen at start-up by `init` and changed by `choose`; each program remembers its choice in a
// small file under the user's configuration folder.
//
// Threads: every function may be called from any thread at any time. `t`, `tf` and
// `current_language` only share a reader-writer lock while they copy; `set_language` parses
// the new table before it takes the lock, so readers never wait for a parse. Calls before
// `init` answer in English.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "zelvan/i18n/languages.hpp"
#include "zelvan/base/result.hpp"

namespace zelvan::i18n {

// Hashes std::string and std::string_view alike, so lookups by view copy nothing.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// One language's texts: key to text.
using Table = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

// One placeholder value for `tf`: the placeholder's name and the value's display text.
// Accepts texts, paths, numbers, characters and booleans.
class Arg {
 public:
  template <typename T>
  Arg(std::string_view name, const T& value) : name_(name), text_(display_text(value)) {}

  std::string_view name() const noexcept { return name_; }
  const std::string& text() const noexcept { return text_; }

 private:
  template <typename T>
  static std::string display_text(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
      return value.string();
    } else if constexpr (std::is_same_v<T, bool>) {
      return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, char>) {
      return std::string(1, value);
    } else if constexpr (std::is_floating_point_v<T>) {
      return number_text(value);
    } else if constexpr (std::is_signed_v<T>) {
      return number_text(static_cast<long long>(value));
    } else if constexpr (std::is_unsigned_v<T>) {
      return number_text(static_cast<unsigned long long>(value));
    } else {
      static_assert(std::is_arithmetic_v<T>, "tf: this value cannot be shown as text");
    }
  }

  // Integers in decimal; floats as the shortest plain decimal that reads back the same
  // (2.5, 3, 0.1).
  static std::string number_text(long long value);
  static std::string number_text(unsigned long long value);
  static std::string number_text(float value);
  static std::string number_text(double value);
  static std::string number_text(long double value);

  std::string_view name_;
  std::string text_;
};

// The key's text in the current language, else in English, else the key itself.
std::string t(std::string_view key);

// `t` of the key with each argument's "{name}" replaced, argument by argument in the order
// given, every occurrence left to right. A placeholder no argument names stays as it is.
//   tf("titles.data.row_of", {{"n", 3}, {"total", 10}})  ->  "Row 3 of 10"
std::string tf(std::string_view key, std::initializer_list<Arg> args);

// Chooses the start-up language of the application ("zelvan-studio", "zelvan-titles"): the
// code saved in its choice file when that names a listed language, else `system_language`.
void init(std::string_view app_name);

// Switches to `code` for this run and saves it as the application's choice (the choice file
// is replaced atomically). The result is that of saving; the switch holds either way. With no
// configuration folder nothing is saved and the result is success.
Status choose(std::string_view app_name, std::string_view code);

// What `choose` saves, without switching: for saving off the interface thread after the switch.
// Touches only the choice file, so it may run on any thread.
Status save_choice(std::string_view app_name, std::string_view code);

// Switches the process-wide language. An unknown code switches to English.
void set_language(std::string_view code);

// The built-in table of `code` (exact, case-sensitive), parsed; nothing when there is no such
// table or it is not a JSON object of texts.
std::optional<Table> load_table(std::string_view code);

// The current language; English when the current code is not in the list.
Language current_language();

// The listed language that best matches the user's locale settings (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), or "en".
std::string_view system_language();

// Where the application's choice is kept: $XDG_CONFIG_HOME (when absolute) or ~/.config,
// then "zelvan/<app_name>.lang". Nothing when neither folder is known.
std::optional<std::filesystem::path> settings_path(std::string_view app_name);

}  // namespace zelvan::i18n
