#pragma once
// The command route's function names: the 33 names button boxes and scripts send, each turned
// into one studio action with the input and slot numbers the query gives.
#include <optional>
#include <string_view>

#include "app/remote/query.hpp"
#include "zelvan/studio/actions.hpp"

namespace zelvan::studio::remote {

// The action the query's function names (its ASCII letters lower-cased); none for an unknown or
// empty name. The input number is "Input" when at least 1, else 1; a slot is "Value" read as a
// count, else the function's default (1, or the input number for "stinger"), a parsed 0 kept.
std::optional<Action> api_action(const ApiQuery& query);

}  // namespace zelvan::studio::remote
