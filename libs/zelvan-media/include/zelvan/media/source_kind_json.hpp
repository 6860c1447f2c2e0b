#pragma once
// The JSON form of SourceKind (the "kind" key of every studio input in project files) and of
// the TitleSpec it carries:
//   "TestPattern", "Screen", "SystemAudio"           (also {"Screen": null})
//   {"Camera": {"device": "Cam A", "audio": null}}   (every other kind: its fields under its name)
//   {"Title": {"headline": …, "subline": …, "layout": "LowerThird", "text_rgb": [255, 255, 255],
//              "bar_rgba": [16, 20, 32, 220], "accent_rgb": [47, 124, 246], "avatar": null}}
// Every field is required except Camera's `audio` and TitleSpec's `avatar` (missing or null:
// none); unknown keys are skipped, a repeated key, an unknown kind name or a second kind in
// the outer object is refused. Writing fails for a path that is not valid UTF-8.
#include "zelvan/base/json.hpp"
#include "zelvan/media/source_kind.hpp"
#include "zelvan/media/title_card.hpp"

namespace zelvan::media {

void json_read(json::Reader& r, SourceKind& out);
void json_write(json::Writer& w, const SourceKind& value);

void json_read(json::Reader& r, TitleSpec& out);
void json_write(json::Writer& w, const TitleSpec& value);

void json_read(json::Reader& r, TitleLayout& out);
void json_write(json::Writer& w, TitleLayout value);

}  // namespace zelvan::media
