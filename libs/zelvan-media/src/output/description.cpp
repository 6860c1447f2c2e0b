// Launch descriptions of the output targets, the debug text of a target and the masking of its
// secrets, each asked of the target's descriptor (targets/).
#include <algorithm>
#include <fmt/format.h>
#include <glib.h>
#include <vector>

#include "output/description_parts.hpp"
#include "output/targets.hpp"
#include "zelvan/media/gst.hpp"
#include "zelvan/media/output.hpp"

namespace zelvan::media {

namespace output {
namespace {

// `text` with its %XX escapes decoded; empty when an escape is malformed or decodes to NUL.
std::string percent_decode(const std::string& text) {
  return gst::take_string(g_uri_unescape_string(text.c_str(), nullptr));
}

Result<std::string> description(const OutputTarget& target, const PipelineBuild& build) {
  return with_descriptor(target, [&](auto descriptor, const auto& t) { return descriptor.pipeline(t, build); });
}

}  // namespace

std::string quote(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

Result<std::string> pipeline_description(const OutputTarget& target, const OutputConfig& config,
                                         const ElementProbe& installed) {
  return description(target, PipelineBuild{config, installed, false});
}

Result<std::string> shown_description(const OutputTarget& target, const OutputConfig& config,
                                      const ElementProbe& installed) {
  return description(target, PipelineBuild{config, installed, true});
}

std::string mask_each(std::string_view text, const std::vector<std::string_view>& raw) {
  std::string out(text);
  // Each secret as typed, as quoted inside a launch-description value, percent-encoded as in an
  // SRT query, and percent-decoded as a URI parser reports it.
  std::vector<std::string> secrets;
  for (const auto secret : raw) {
    const std::string typed(secret);
    for (const std::string& form : {typed, percent_encode(typed), percent_decode(typed)}) {
      if (form.empty()) continue;
      secrets.push_back(form);
      secrets.push_back(quote(form));
    }
  }
  // Longest first, so a secret that contains another is masked whole.
  std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  for (const auto& secret : secrets) {
    for (auto at = out.find(secret); at != std::string::npos; at = out.find(secret, at + mask.size()))
      out.replace(at, secret.size(), mask);
  }
  return out;
}

std::string mask_secrets(std::string_view text, const OutputTarget& target) {
  return mask_each(text, with_descriptor(target, [](auto descriptor, const auto& t) { return descriptor.secrets(t); }));
}

}  // namespace output

std::string describe(const OutputTarget& target) {
  return output::with_descriptor(target, [](auto descriptor, const auto& t) {
    return fmt::format("{} {{ {} }}", descriptor.name, descriptor.debug_fields(t));
  });
}

}  // namespace zelvan::media
