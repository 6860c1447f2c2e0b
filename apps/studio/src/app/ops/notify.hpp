#pragma once
// What the studio tells the user in passing: the toast, and the sentences for failed outputs
// and operations.
#include <string>

#include "zelvan/base/result.hpp"
#include "zelvan/media/output_records.hpp"

namespace zelvan::studio {

struct Studio;

// Shows the text in the toast from now on, replacing any other.
void notify(Studio& s, std::string text);

// Shows a failed operation in the toast as a user-facing sentence.
void fail(Studio& s, Error error);

// "Output stopped: …" with the translated reason of a failed output.
std::string failure_text(const media::OutputStatus& status);

// "Output stopped: …" with the friendly reason for an operation's error text.
std::string failure_sentence(const Error& error);

}  // namespace zelvan::studio
