/*
 * Makes the table of forms on first use and binds each to "SourceKind" before handing it out.
 */
#include "input/source_kind_forms.hpp"

namespace zelvan::media::source_kind_forms {

const decltype(make_kind_forms())& kind_forms() {
  static const auto forms = [] {
    auto made = make_kind_forms();
    std::apply([](auto&... form) { (form.bind("SourceKind"), ...); }, made);
    return made;
  }();
  return forms;
}

}  // namespace zelvan::media::source_kind_forms
