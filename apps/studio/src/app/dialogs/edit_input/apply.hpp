#pragma once
// One change of the edit-input dialog applied to its private copy of the input. A change meant
// for another kind of input is dropped.
#include <optional>
#include <utility>

#include "app/message.hpp"
#include "zelvan/studio/config.hpp"

namespace zelvan::studio {

// The trigger being composed: a moment and its action.
using PendingTrigger = std::optional<std::pair<TriggerWhen, Action>>;

// At most this many layers per input.
inline constexpr std::size_t max_input_layers = 4;

void apply_edit(InputConfig& config, PendingTrigger& draft, const EditField& field);

// The trigger list of that moment.
std::vector<Action>& triggers_of(Triggers& triggers, TriggerWhen when);
const std::vector<Action>& triggers_of(const Triggers& triggers, TriggerWhen when);

}  // namespace zelvan::studio
