#pragma once
// Texts for the studio's log lines.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace zelvan::studio {

// The duration in its largest whole unit with the fraction that remains: "312ms", "1.5s",
// "250.000001ms", "80µs", "0ns".
std::string duration_text(std::chrono::nanoseconds duration);

// The first `count` characters of UTF-8 text (all of it when shorter); never splits one.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace zelvan::studio
