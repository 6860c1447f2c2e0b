/*
 * Finds a font able to draw each cluster of text. list() has fontconfig rank the candidates for a
 * family, weight and slant and caches the ranking; choose() walks it by character coverage, and
 * open() loads a face only when one is picked. Font numbers are indexes into fonts_, which grows
 * until the database is destroyed, so they stay valid after the list they came from is forgotten.
 */
#include "template/text/fonts.hpp"

#include <algorithm>
#include <unicode/uchar.h>
#include <utility>

namespace zelvan::media::text {

namespace {

// Lists for this many family, weight and slant combinations are kept; beyond that all are
// forgotten, so a designer trying many font names cannot grow the engine without bound.
constexpr std::size_t kept_lists = 64;

// Joiners and variation selectors are examples: they draw nothing themselves, so a face lacking
// them is not passed over.
bool ignorable(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// Whether the face has every character of the cluster that is drawn at all.
bool has_all(const FcCharSet* charset, const std::u32string& cluster) {
  return std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) {
    return ignorable(c) || FcCharSetHasChar(charset, c);
  });
}

// A cluster asks for a colour emoji when it holds VS16, or its first character has emoji
// presentation by default and no VS15 asks for text.
bool wants_emoji(const std::u32string& cluster) {
  const bool text_style = cluster.find(U'\uFE0E') != std::u32string::npos;
  const bool emoji_style = cluster.find(U'\uFE0F') != std::u32string::npos;
  // front() needs a non-empty cluster; choose() deals with an empty one before calling this.
  return emoji_style ||
         (!text_style && u_hasBinaryProperty(static_cast<UChar32>(cluster.front()),
                                             UCHAR_EMOJI_PRESENTATION));
}

// Spaces, punctuation, digits and marks: characters every script uses.
bool neutral(char32_t c) {
  const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
}

}  // namespace

// open() drops a Font whose face did not load, before it has a shaper or a charset, hence the null
// tests.
Font::~Font() {
  if (shaper != nullptr) hb_font_destroy(shaper);
  if (face != nullptr) FT_Done_Face(face);
  if (charset != nullptr) FcCharSetDestroy(charset);
}

// Entries own a reference to their charset. Exchanging with an empty vector leaves the source
// nothing to release, so each reference is dropped once.
FontList::FontList(FontList&& other) noexcept : entries_(std::exchange(other.entries_, {})) {}

FontList& FontList::operator=(FontList&& other) noexcept {
  // Without this test a self-move would release the list's own entries.
  if (this != &other) {
    release();
    entries_ = std::exchange(other.entries_, {});
  }
  return *this;
}

FontList::~FontList() { release(); }

void FontList::release() {
  for (Entry& e : entries_) FcCharSetDestroy(e.charset);
  entries_.clear();
}

FontDatabase::FontDatabase() {
  config_ = FcInitLoadConfigAndFonts();
  if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FontDatabase::~FontDatabase() {
  // Faces must be closed while the FreeType library still exists, so the fonts go before it.
  lists_.clear();
  fonts_.clear();
  if (library_ != nullptr) FT_Done_FreeType(library_);
  if (config_ != nullptr) FcConfigDestroy(config_);
}

// The returned reference lasts only until a later call clears the cache. With 64 lists kept, a new
// combination empties the map and leaves just its own list in it.
FontList& FontDatabase::list(const std::string& family, bool bold, bool italic) {
  // An empty family is replaced before the lookup, so it shares its list with "sans-serif".
  auto key = std::make_tuple(family.empty() ? std::string("sans-serif") : family, bold, italic);
  if (auto found = lists_.find(key); found != lists_.end()) return found->second;
  if (lists_.size() >= kept_lists) lists_.clear();

  FontList list;
  if (config_ != nullptr) {
    FcPattern* pattern = FcPatternCreate();
    // sans-serif after the asked family: a family that is not installed falls back to it.
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(std::get<0>(key).c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    // Fontconfig expects both substitutions before a sort; they apply the configured aliases and
    // fill in unset properties.
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcTrue trims the result, dropping fonts that add no characters to those ranked before them.
    FcFontSet* sorted = FcFontSort(config_, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
      FcPattern* font = sorted->fonts[i];
      FcChar8* file = nullptr;
      FcCharSet* charset = nullptr;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) {
        continue;
      }
      FontList::Entry entry;
      entry.file = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(font, FC_INDEX, 0, &entry.index);
      FcBool color = FcFalse;
      FcPatternGetBool(font, FC_COLOR, 0, &color);
      entry.color = color == FcTrue;
      // Takes a reference of its own, because the one in the pattern goes away with the sorted set
      // below.
      entry.charset = FcCharSetCopy(charset);
      list.entries_.push_back(std::move(entry));
    }
    if (sorted != nullptr) FcFontSetDestroy(sorted);
  }
  // Without a configuration an empty list is cached, and choosing from it yields no_font.
  return lists_.emplace(std::move(key), std::move(list)).first->second;
}

// The outcome is remembered in the entry, including failure, so a bad file is not tried again
// through the same entry. Successes are also kept by file and index, so lists with a common
// fallback share one Font.
std::uint32_t FontDatabase::open(FontList::Entry& entry) {
  if (entry.font != no_font || entry.failed) return entry.font;
  const auto key = std::make_pair(entry.file, entry.index);
  if (auto found = opened_.find(key); found != opened_.end()) return entry.font = found->second;

  auto font = std::make_unique<Font>();
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(entry.file.c_str());
  if (library_ == nullptr || blob == nullptr ||
      FT_New_Face(library_, entry.file.c_str(), entry.index, &font->face) != 0) {
    if (blob != nullptr) hb_blob_destroy(blob);
    entry.failed = true;
    return no_font;
  }
  // The upper 16 bits of a fontconfig index name a variable font's instance, counted from 1.
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(entry.index) & 0xFFFFu);
  // The HarfBuzz face holds its own reference to the blob, as the font does to the face, so the
  // local ones can be dropped.
  hb_blob_destroy(blob);
  font->shaper = hb_font_create(face);
  hb_face_destroy(face);
  // Index 0x00030001 is face 1, instance 3; HarfBuzz counts instances from 0 and so gets 2.
  if (const unsigned instance = static_cast<unsigned>(entry.index) >> 16; instance > 0) {
    hb_font_set_var_named_instance(font->shaper, instance - 1);
  }
  font->bitmap_only = !FT_IS_SCALABLE(font->face) && FT_HAS_FIXED_SIZES(font->face);
  // The font needs its own reference since the list holding the entry may be cleared first.
  font->charset = FcCharSetCopy(entry.charset);

  const auto id = static_cast<std::uint32_t>(fonts_.size());
  fonts_.push_back(std::move(font));
  opened_.emplace(key, id);
  return entry.font = id;
}

std::uint32_t FontDatabase::primary(FontList& list) {
  for (FontList::Entry& e : list.entries_) {
    if (const std::uint32_t id = open(e); id != no_font) return id;
  }
  return no_font;
}

std::uint32_t FontDatabase::choose(FontList& list, const std::u32string& cluster,
                                   std::uint32_t previous) {
  if (cluster.empty()) return primary(list);
  const bool emoji = wants_emoji(cluster);
  // Keeps a space or comma in the font of the text before it, so that punctuation does not split a
  // run. Only the first character must be neutral, but the previous font must cover the whole
  // cluster.
  if (!emoji && previous != no_font && neutral(cluster.front()) &&
      has_all(fonts_[previous]->charset, cluster)) {
    return previous;
  }
  // Returns the first accepted candidate that really opens; one that fails to load is passed over
  // for the next.
  auto first_opening = [&](auto&& accept) {
    for (FontList::Entry& e : list.entries_) {
      if (!accept(e)) continue;
      if (const std::uint32_t id = open(e); id != no_font) return id;
    }
    return no_font;
  };
  std::uint32_t id = no_font;
  if (emoji) id = first_opening([&](const auto& e) { return e.color && has_all(e.charset, cluster); });
  if (id == no_font) id = first_opening([&](const auto& e) { return has_all(e.charset, cluster); });
  // When no face covers the whole cluster, for example a letter with a rare combining mark, one
  // that has the first character is taken. If that fails too, the first font that opens is used.
  if (id == no_font) {
    id = first_opening([&](const auto& e) { return FcCharSetHasChar(e.charset, cluster.front()); });
  }
  return id != no_font ? id : primary(list);
}

// One name is added per installed face, so a family with four styles appears four times;
// sort_family_names() folds the repeats.
std::vector<std::string> FontDatabase::first_family_names() const {
  std::vector<std::string> names;
  if (config_ == nullptr) return names;
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = FcConfigGetFonts(config_, which);
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
        names.emplace_back(reinterpret_cast<const char*>(family));
      }
    }
  }
  return names;
}

}  // namespace zelvan::media::text
