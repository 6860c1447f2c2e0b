// The process-wide language state and the lookups that read it.
#include <mutex>
#include <shared_mutex>

#include "text.hpp"
#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n {
namespace {

struct State {
  std::shared_mutex lock;
  std::string code = "en";  // guarded by lock; a code of the list, so its direction is the list's
  Table table;              // guarded by lock; the current language's texts
  const Table english = load_table("en").value_or(Table{});  // never changes after creation
};

// Created on first use by any thread; the language of a static local is initialised once
// even when threads race for it.
State& state() {
  static State s;
  return s;
}

}  // namespace

std::string t(std::string_view key) {
  State& s = state();
  std::shared_lock read(s.lock);
  return detail::find_text(s.table, s.english, key);
}

std::string tf(std::string_view key, std::initializer_list<Arg> args) {
  return detail::fill_placeholders(t(key), args);
}

void set_language(std::string_view code) {
  const std::optional<Language> entry = language(code);
  const std::string_view new_code = entry ? entry->code : "en";
  // English is the fallback of every lookup, so its own current table can stay empty: the
  // texts are the same and the English table is parsed only once per process.
  Table table = new_code == "en" ? Table{} : load_table(new_code).value_or(Table{});

  State& s = state();
  std::unique_lock write(s.lock);
  s.code = new_code;
  s.table.swap(table);
  write.unlock();
  // `table` now holds the old texts, freed here outside the lock.
}

Language current_language() {
  State& s = state();
  std::shared_lock read(s.lock);
  return language(s.code).value_or(Language{"en", "English", false});
}

}  // namespace zelvan::i18n
