/*
 * Reads and writes a title's spec and layout as JSON, with one description per type serving both
 * directions, so the keys and spellings read are the ones written. The four overloads fetch a
 * description and hand it the reader or writer.
 */
#include "zelvan/media/source_kind_json.hpp"

namespace zelvan::media {
namespace {

const auto& title_layout_description() {
  // Built on the first call, which C++ makes safe between threads, then shared by later reads and
  // writes.
  static const auto description = json::enumeration<TitleLayout>({{"LowerThird", TitleLayout::LowerThird},
                                                                  {"Centered", TitleLayout::Centered},
                                                                  {"TopBanner", TitleLayout::TopBanner}});
  return description;
}

const auto& title_spec_description() {
  // The quoted keys are the JSON format; a member can be renamed without changing it, a key
  // cannot.
  static const auto description = json::record<TitleSpec>(
      "TitleSpec", json::field("headline", &TitleSpec::headline), json::field("subline", &TitleSpec::subline),
      json::field("layout", &TitleSpec::layout), json::field("text_rgb", &TitleSpec::text_rgb),
      json::field("bar_rgba", &TitleSpec::bar_rgba), json::field("accent_rgb", &TitleSpec::accent_rgb),
      json::field("avatar", &TitleSpec::avatar));
  return description;
}

}  // namespace

void json_read(json::Reader& r, TitleSpec& out) { title_spec_description().read(r, out); }
void json_write(json::Writer& w, const TitleSpec& value) { title_spec_description().write(w, value); }

void json_read(json::Reader& r, TitleLayout& out) { title_layout_description().read(r, out); }
void json_write(json::Writer& w, TitleLayout value) { title_layout_description().write(w, value); }

}  // namespace zelvan::media
