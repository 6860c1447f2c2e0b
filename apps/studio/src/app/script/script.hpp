#pragma once
// The interface script: step words from ZELVAN_UI_SCRIPT that the studio turns, one at a time
// on its tick, into the messages an operator's clicks would send. `run_script` runs them; the
// screenshot harness reuses the word → message table.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/message.hpp"
#include "zelvan/ui/task.hpp"

namespace zelvan::studio {

struct Studio;

// Runs the next step when it is due.
ui::Task<Message> run_script(Studio& s);

// The steps of a script text: split at ";", trimmed, empty pieces dropped. Text that is not
// UTF-8 gives no steps.
std::vector<std::string> parse_script(std::string_view text);

// Whether the word is one of the vocabulary's message words (not "quit", not a wait).
bool is_script_word(std::string_view step);

// The message of a vocabulary word in this state; none for other words and for "first_device",
// "edit_first" and "preview_last" when there is nothing to name.
std::optional<Message> script_message(const Studio& studio, std::string_view step);

// The pause in seconds of a step that begins with "wait": "wait" then an unsigned decimal
// number with an optional "+", else 5.
std::uint64_t wait_seconds(std::string_view step);

// `now` + `seconds`, the latest representable time when that would leave the clock's range.
std::chrono::steady_clock::time_point saturating_add(std::chrono::steady_clock::time_point now,
                                                     std::uint64_t seconds);

}  // namespace zelvan::studio
