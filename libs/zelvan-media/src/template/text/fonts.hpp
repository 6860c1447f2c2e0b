#pragma once
// The font database of the text engine: fontconfig's installed fonts, the faces opened from
// them (FreeType for glyph images, HarfBuzz for shaping) and the ordered fallback lists that a
// family, weight and slant choose. Not thread-safe: used only under TEXT's lock.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace zelvan::media::text {

// One opened face.
struct Font {
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  FcCharSet* charset = nullptr;  // owned reference: the characters the face has
  bool bitmap_only = false;  // fixed-size strikes only (colour emoji): drawn by scaling a strike

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();
};

// Font number for "no font at all" (an empty font database).
inline constexpr std::uint32_t no_font = UINT32_MAX;

// The fonts fontconfig sorts for one family, weight and slant, best first, each with the
// characters it has. Faces are opened when first chosen.
class FontList {
 public:
  FontList() = default;
  FontList(const FontList&) = delete;
  FontList& operator=(const FontList&) = delete;
  FontList(FontList&&) noexcept;
  FontList& operator=(FontList&&) noexcept;
  ~FontList();

 private:
  friend class FontDatabase;
  struct Entry {
    std::string file;
    int index = 0;
    FcCharSet* charset = nullptr;  // owned reference
    bool color = false;
    std::uint32_t font = no_font;  // once opened
    bool failed = false;           // could not be opened
  };
  void release();
  std::vector<Entry> entries_;
};

class FontDatabase {
 public:
  FontDatabase();
  ~FontDatabase();
  FontDatabase(const FontDatabase&) = delete;
  FontDatabase& operator=(const FontDatabase&) = delete;

  // The fallback list for a family (empty: sans-serif) at weight 400 or 700.
  FontList& list(const std::string& family, bool bold, bool italic);

  // The font for one grapheme cluster (code points `cluster`), following the rules of
  // text.hpp; `previous` is the font of the cluster before it or no_font. no_font only when
  // no font can be opened at all.
  std::uint32_t choose(FontList& list, const std::u32string& cluster, std::uint32_t previous);
  // The first font of the list that opens, or no_font.
  std::uint32_t primary(FontList& list);

  Font& font(std::uint32_t id) { return *fonts_[id]; }

  // The first family name of every installed face (faces without one skipped).
  std::vector<std::string> first_family_names() const;

 private:
  std::uint32_t open(FontList::Entry& entry);

  FcConfig* config_ = nullptr;
  FT_Library library_ = nullptr;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::map<std::pair<std::string, int>, std::uint32_t> opened_;
  std::map<std::tuple<std::string, bool, bool>, FontList> lists_;
};

}  // namespace zelvan::media::text
