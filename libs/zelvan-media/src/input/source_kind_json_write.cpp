/*
 * Writes a kind with the form at its index, so the table must keep SourceKind's order of kinds.
 */
#include <type_traits>

#include "input/source_kind_forms.hpp"

namespace zelvan::media {

using source_kind_forms::kind_forms;

void json_write(json::Writer& w, const SourceKind& value) {
  value.visit([&](const auto& kind) {
    std::get<SourceKind::index_of<std::remove_cvref_t<decltype(kind)>>>(kind_forms()).write(w, kind);
  });
}

}  // namespace zelvan::media
