/*
 * Reads a kind straight into a SourceKind: the variant's key is compared with each form's name,
 * and the form that matches reads its kind through a KindSlot.
 */
#include <array>

#include "input/source_kind_forms.hpp"

namespace zelvan::media {
namespace {

using source_kind_forms::kind_forms;

const auto& kind_names() {
  static const auto names =
      std::apply([](const auto&... form) { return std::array{form.name...}; }, kind_forms());
  return names;
}

// A kind's form reads into this as into a std::variant.
struct KindSlot {
  SourceKind& kind;

  template <class Kind>
  Kind& emplace() {
    // The default-made kind replaces the old one first, so get_if finds the kind asked for.
    kind = Kind{};
    return *kind.get_if<Kind>();
  }
};

}  // namespace

void json_read(json::Reader& r, SourceKind& out) {
  const auto form = r.begin_variant();
  KindSlot slot{out};
  const bool found = std::apply(
      [&](const auto&... kind) {
        // The fold stops at the first match; the comma makes a finished read count as found.
        return ((kind.name == r.key() && (kind.read(r, form, slot), true)) || ...);
      },
      kind_forms());
  if (!found) r.fail_unknown_variant(r.key(), kind_names());
  r.end_variant(form);
}

}  // namespace zelvan::media
