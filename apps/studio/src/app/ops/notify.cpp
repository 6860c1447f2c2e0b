/*
 * Words the toast and the failure sentences. An error passes from fail() through
 * failure_sentence() to notify(), which overwrites the toast and stamps its time; the periodic
 * refresh measures the toast's age from that stamp.
 */
#include "app/ops/notify.hpp"

#include <utility>

#include "app/studio.hpp"
#include "zelvan/i18n/i18n.hpp"
#include "zelvan/media/output_error.hpp"

namespace zelvan::studio {

void notify(Studio& s, std::string text) {
  s.toast = std::move(text);
  s.toast_at = now(s);
}

void fail(Studio& s, Error error) { notify(s, failure_sentence(error)); }

std::string failure_text(const media::OutputStatus& status) {
  const auto error = i18n::tf(status.message.key, {{"error", status.message.error}});
  return i18n::tf("studio.output.failed", {{"error", error}});
}

std::string failure_sentence(const Error& error) {
  const auto friendly = media::output::friendly_error(error.to_string());
  // An empty error means the sentence stands alone, with nothing to fill in.
  const auto reason =
      friendly.error.empty() ? i18n::t(friendly.key) : i18n::tf(friendly.key, {{"error", friendly.error}});
  return i18n::tf("studio.output.failed", {{"error", reason}});
}

}  // namespace zelvan::studio
