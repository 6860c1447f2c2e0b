#pragma once
// Turns a pipeline error text into a user message. The media library does not translate: it
// gives the translation key ("output.err.*") and, for the catch-all row, the text to fill its
// {error} placeholder. The application shows it with t(key), or tf(key, error = error) when
// `error` is not empty.
#include <string>
#include <string_view>

namespace zelvan::media::output {

struct FriendlyError {
  std::string key;
  // The {error} placeholder of "output.err.other": the error text as received; empty otherwise.
  std::string error;

  friend bool operator==(const FriendlyError&, const FriendlyError&) = default;
};

// Lower-cases the text (full Unicode) and picks the first matching row: a rejected stream key,
// an unknown address, a failed connection, a missing encoder, an unwritable file, else
// "output.err.other" with the text unchanged.
FriendlyError friendly_error(std::string_view text);

}  // namespace zelvan::media::output
