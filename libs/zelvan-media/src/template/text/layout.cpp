/*
 * Lays text out in stages that share one Impl. Shaper::shape stores the font list, size and
 * spacing for the call, splits the text at hard breaks and hands each paragraph to lay_paragraph.
 * There bidi levels are resolved, itemize cuts the text into runs, shape_run fills them with
 * glyphs, wrap_lines chooses ranges from the summed widths, and place_line puts the glyphs of each
 * range in screen order. Text is shaped once per paragraph, and lines are cut from that result
 * without shaping again. The paragraph's bidi object and text must stay unchanged until its last
 * line is placed.
 */
#include "template/text/layout.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <vector>

#include "zelvan/base/numbers.hpp"

namespace zelvan::media::text {

namespace {

// Widths within this much of the wrap width still fit, so a text exactly as wide as its box
// does not break on rounding.
constexpr double fit_slack = 1.0 / 256.0;

// Judges one unit alone; shape() joins a CR LF pair into a single break.
bool hard_break(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == u'\u0085' ||
         c == u'\u2028' || c == u'\u2029';
}

// Distances are in pixels, and `advance` leaves letter spacing out: it is added per cluster later,
// as one cluster may have several glyphs.
struct Glyph {
  std::uint32_t id = 0;
  std::int32_t cluster = 0;  // UTF-16 offset in the paragraph of its cluster's first unit
  float advance = 0;
  float x_offset = 0;
  float y_offset = 0;  // up
};

// A stretch of one paragraph with one font, script and bidi level, shaped as a unit. Glyphs in
// HarfBuzz's order: left to right on screen, so descending clusters for right-to-left runs.
struct Run {
  // start and end are UTF-16 offsets in the paragraph, with end exclusive.
  std::int32_t start = 0;
  std::int32_t end = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
  UBiDiLevel level = 0;
  std::uint32_t font = no_font;
  // Stays empty when the run has no font.
  std::vector<Glyph> glyphs;
  bool rtl() const { return (level & 1) != 0; }
};

// Pixel distances from the baseline, ascent upwards and descent downwards, so both are normally
// positive.
struct Metrics {
  float ascent = 0;
  float descent = 0;
};

struct BidiDeleter {
  void operator()(UBiDi* b) const { ubidi_close(b); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiDeleter>;

}  // namespace

// The iterators, bidi objects and buffer are made once and reused by later calls, each use
// overwriting the last one's content. They therefore hold nothing that may be relied on between
// calls.
struct Shaper::Impl {
  FontDatabase& fonts;
  std::unique_ptr<icu::BreakIterator> words;     // line-break opportunities
  std::unique_ptr<icu::BreakIterator> clusters;  // grapheme clusters
  BidiPtr paragraph{ubidi_open()};
  BidiPtr line{ubidi_open()};
  hb_buffer_t* buffer = hb_buffer_create();

  explicit Impl(FontDatabase& f) : fonts(f) {
    UErrorCode status = U_ZERO_ERROR;
    words.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    // ICU calls do nothing when handed a failed status, so it is reset to let the second iterator
    // be made even if the first was not. A null iterator is caught in lay_paragraph.
    status = U_ZERO_ERROR;
    clusters.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  }
  ~Impl() { hb_buffer_destroy(buffer); }

  // Per-call state.
  FontList* list = nullptr;
  std::int32_t size_64 = 64;
  // Letter spacing in pixels, added once per cluster.
  float spacing = 0;

  void lay_paragraph(const icu::UnicodeString& text, bool wrap, double width,
                     std::vector<TextLine>& lines);
  std::vector<Run> itemize(const icu::UnicodeString& text, const UBiDiLevel* levels);
  void shape_run(const icu::UnicodeString& text, Run& run);
  std::vector<std::pair<std::int32_t, std::int32_t>> wrap_lines(
      const icu::UnicodeString& text, const std::vector<double>& prefix,
      const std::vector<bool>& cluster_start, double width);
  TextLine place_line(std::span<const Run> runs, std::int32_t start, std::int32_t end,
                      bool rtl);
  Metrics metrics(std::uint32_t font);
};

// Only a reference to the database is kept, so it must outlive the Shaper.
Shaper::Shaper(FontDatabase& fonts) : impl_(std::make_unique<Impl>(fonts)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
Shaper::~Shaper() = default;

ShapedText Shaper::shape(std::string_view text, const LayoutRequest& request) {
  Impl& s = *impl_;
  const float px = clamp_or_low(request.px, 1.0f / 64.0f, max_font_px);
  s.size_64 = std::max(round_to<std::int32_t>(px * 64.0f), 1);
  // Em to pixels, using the rounded size the glyphs are shaped at: 0.1 em at size_64 = 1280 is 0.1
  // × 20 = 2 px. A non-finite result would spoil every later pen position, so it becomes 0.
  s.spacing = request.letter_spacing * static_cast<float>(s.size_64) / 64.0f;
  if (!std::isfinite(s.spacing)) s.spacing = 0;
  s.list = &s.fonts.list(request.family, request.bold, request.italic);

  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  icu::UnicodeString all = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length));
  for (std::int32_t i = 0; i < all.length(); ++i) {
    if (all.charAt(i) == u'\t') all.setCharAt(i, u' ');
  }

  std::vector<TextLine> lines;
  const double width = request.width;
  std::int32_t start = 0;
  // Runs one step past the last unit to close the final paragraph. Empty text therefore gives one
  // empty line, and "a\n" gives two lines, the second empty.
  for (std::int32_t i = 0; i <= all.length(); ++i) {
    if (i < all.length() && !hard_break(all.charAt(i))) continue;
    s.lay_paragraph(icu::UnicodeString(all, start, i - start), request.wrap, width, lines);
    if (i + 1 < all.length() && all.charAt(i) == u'\r' && all.charAt(i + 1) == u'\n') ++i;
    start = i + 1;
  }

  const float line_height = nan_max(clamp_or_low(request.line_height, 0.5f, 4.0f) * px, 1.0f);
  // One font's metrics serve all lines, so a fallback font in one line does not move its baseline
  // or change the line pitch.
  const Metrics m = s.metrics(s.fonts.primary(*s.list));
  ShapedText shaped;
  shaped.layout.size_64 = s.size_64;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The height left over by the font is split evenly above and below. With line height 25,
    // ascent 16 and descent 4, the first baseline lies at 2.5 + 16 = 18.5 and the second at 43.5.
    lines[i].baseline = static_cast<float>(i) * line_height +
                        (line_height - (m.ascent + m.descent)) * 0.5f + m.ascent;
    shaped.width = std::max(shaped.width, lines[i].width);
  }
  shaped.height = static_cast<float>(lines.size()) * line_height;
  shaped.layout.lines = std::move(lines);
  return shaped;
}

Metrics Shaper::Impl::metrics(std::uint32_t font) {
  const float px = static_cast<float>(size_64) / 64.0f;
  Metrics m{0.8f * px, 0.2f * px};  // when no font tells
  if (font == no_font) return m;
  hb_font_t* shaper = fonts.font(font).shaper;
  // The shaper object is shared by all sizes, so its scale is set before each use. A scale of
  // size_64 makes HarfBuzz answer in 1/64 pixels, hence the divisions by 64.
  hb_font_set_scale(shaper, size_64, size_64);
  hb_font_extents_t extents{};
  if (hb_font_get_h_extents(shaper, &extents)) {
    m.ascent = static_cast<float>(extents.ascender) / 64.0f;
    // HarfBuzz measures the descender upwards, so it is usually negative and the sign is turned.
    m.descent = -static_cast<float>(extents.descender) / 64.0f;
  }
  return m;
}

void Shaper::Impl::lay_paragraph(const icu::UnicodeString& text, bool wrap, double width,
                                 std::vector<TextLine>& lines) {
  const std::int32_t n = text.length();
  // An empty line is still added, so a blank paragraph keeps its height in the layout. The same is
  // done when an ICU object is missing or bidi fails.
  if (n == 0 || !paragraph || !line || !words || !clusters) {
    lines.emplace_back();
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  // The first strongly directional character sets the paragraph's direction, left to right if
  // there is none. ICU keeps pointing at the text's buffer rather than copying it.
  ubidi_setPara(paragraph.get(), text.getBuffer(), n, UBIDI_DEFAULT_LTR, nullptr, &status);
  const UBiDiLevel* levels = ubidi_getLevels(paragraph.get(), &status);
  if (U_FAILURE(status)) {
    lines.emplace_back();
    return;
  }
  const bool rtl = (ubidi_getParaLevel(paragraph.get()) & 1) != 0;

  std::vector<Run> runs = itemize(text, levels);
  for (Run& run : runs) shape_run(text, run);

  // Width of every cluster, letter spacing included, at its first unit; positions of runs
  // without glyphs (no font at all) are all breakable.
  std::vector<double> advance(static_cast<std::size_t>(n), 0.0);
  // One entry more than there are units, so the end of the text counts as a place to cut.
  std::vector<bool> cluster_start(static_cast<std::size_t>(n) + 1, false);
  cluster_start[static_cast<std::size_t>(n)] = true;
  for (const Run& run : runs) {
    if (run.glyphs.empty()) {
      std::fill(cluster_start.begin() + run.start, cluster_start.begin() + run.end, true);
    }
    for (const Glyph& g : run.glyphs) {
      const auto at = static_cast<std::size_t>(g.cluster);
      advance[at] += g.advance;
      // Tested before the flag is set, so a cluster of several glyphs gets the spacing once: a
      // letter of 10 px with a mark of 0 px and spacing 2 comes to 12.
      if (!cluster_start[at]) advance[at] += spacing;
      cluster_start[at] = true;
    }
  }
  // prefix[b] - prefix[a] is the width of [a, b), which spares wrapping a new sum for each test.
  // Units inside a cluster have advance 0.
  std::vector<double> prefix(static_cast<std::size_t>(n) + 1, 0.0);
  for (std::size_t i = 0; i < advance.size(); ++i) prefix[i + 1] = prefix[i] + advance[i];

  const auto ranges = wrap ? wrap_lines(text, prefix, cluster_start, width)
                           : std::vector<std::pair<std::int32_t, std::int32_t>>{{0, n}};
  for (const auto& [a, b] : ranges) lines.push_back(place_line(runs, a, b, rtl));
}

// Each grapheme cluster gets one font, script and level, so a run boundary does not split it. The
// runs returned ascend, touch each other and cover the whole text; place_line's binary searches
// depend on that.
std::vector<Run> Shaper::Impl::itemize(const icu::UnicodeString& text, const UBiDiLevel* levels) {
  // One per grapheme cluster first, merged into runs below: kept small, since a long text has
  // millions.
  struct Item {
    std::int32_t start = 0;
    std::uint32_t font = no_font;
    hb_script_t script = HB_SCRIPT_COMMON;
    UBiDiLevel level = 0;
  };
  std::vector<Item> items;
  clusters->setText(text);
  std::uint32_t previous = no_font;
  std::u32string cluster;
  for (std::int32_t a = clusters->first(), b = clusters->next(); b != icu::BreakIterator::DONE;
       a = b, b = clusters->next()) {
    cluster.clear();
    for (std::int32_t i = a; i < b;) {
      UChar32 c;
      U16_NEXT(text.getBuffer(), i, b, c);
      cluster.push_back(static_cast<char32_t>(c));
    }
    previous = fonts.choose(*list, cluster, previous);
    // Script and level are read from the cluster's first character; marks that follow it do not
    // count.
    items.push_back(Item{a, previous, hb_unicode_script(hb_unicode_funcs_get_default(), cluster.front()), levels[a]});
  }

  // Characters shared by all scripts take the script of the text around them.
  auto real = [](hb_script_t s) { return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED; };
  // Seeded with the first real script so that leading punctuation joins what follows: in a bracket
  // before Hebrew text, the bracket becomes Hebrew too. Later shared characters take the script
  // before them.
  hb_script_t current = HB_SCRIPT_COMMON;
  for (const Item& item : items) {
    if (real(item.script)) {
      current = item.script;
      break;
    }
  }

  std::vector<Run> runs;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    if (real(item.script)) current = item.script;
    item.script = current;
    const std::int32_t end = i + 1 < items.size() ? items[i + 1].start : text.length();
    if (!runs.empty() && runs.back().font == item.font && runs.back().script == item.script &&
        runs.back().level == item.level) {
      runs.back().end = end;
    } else {
      Run run;
      run.start = item.start;
      run.end = end;
      run.script = item.script;
      run.level = item.level;
      run.font = item.font;
      runs.push_back(std::move(run));
    }
  }
  return runs;
}

void Shaper::Impl::shape_run(const icu::UnicodeString& text, Run& run) {
  if (run.font == no_font) return;
  hb_font_t* font = fonts.font(run.font).shaper;
  hb_font_set_scale(font, size_64, size_64);
  hb_buffer_clear_contents(buffer);
  // The whole paragraph is passed with the run as a range, so HarfBuzz sees the neighbouring
  // characters and can join letters across a run edge. It also makes cluster values offsets in the
  // paragraph, as Glyph::cluster requires.
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.getBuffer()),
                      text.length(), static_cast<unsigned>(run.start),
                      run.end - run.start);
  hb_buffer_set_direction(buffer, run.rtl() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.script);
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  // Only runs touching the paragraph's ends are marked as the beginning or end of text.
  if (run.start == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (run.end == text.length()) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  hb_shape(font, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  run.glyphs.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    run.glyphs[i] = Glyph{info[i].codepoint, static_cast<std::int32_t>(info[i].cluster),
                          static_cast<float>(pos[i].x_advance) / 64.0f,
                          static_cast<float>(pos[i].x_offset) / 64.0f,
                          static_cast<float>(pos[i].y_offset) / 64.0f};
  }
}

// Greedy: segments between break opportunities are added while they fit. The ranges returned leave
// out white space at line ends, so adjacent ranges may have a gap. With 10 px per character and
// width 50, "aaa bbb" gives [0, 3) and [4, 7).
std::vector<std::pair<std::int32_t, std::int32_t>> Shaper::Impl::wrap_lines(
    const icu::UnicodeString& text, const std::vector<double>& prefix,
    const std::vector<bool>& cluster_start, double width) {
  const std::int32_t n = text.length();
  auto measure = [&](std::int32_t a, std::int32_t b) {
    return prefix[static_cast<std::size_t>(b)] - prefix[static_cast<std::size_t>(a)];
  };
  auto fits = [&](std::int32_t a, std::int32_t b) { return measure(a, b) <= width + fit_slack; };
  // The end of [a, b) without the white space that hangs at a line's end.
  auto visible_end = [&](std::int32_t a, std::int32_t b) {
    while (b > a) {
      std::int32_t before = b;
      UChar32 c;
      U16_PREV(text.getBuffer(), a, before, c);
      if (!u_isUWhiteSpace(c)) break;
      b = before;
    }
    return b;
  };

  std::vector<std::pair<std::int32_t, std::int32_t>> lines;
  clusters->setText(text);
  std::int32_t line_start = 0;
  std::int32_t line_end = 0;
  bool line_taken = false;  // the line holds at least one segment
  std::int32_t segment_start = 0;
  words->setText(text);
  for (std::int32_t q = words->following(0); q != icu::BreakIterator::DONE; q = words->next()) {
    // A break inside a shaped cluster, such as a ligature, is passed over because its glyph cannot
    // be divided; the segment grows to the next opportunity.
    if (q < n && !cluster_start[static_cast<std::size_t>(q)]) continue;
    // Measured without trailing white space, so a space that would overflow does not push its word
    // to the next line.
    const std::int32_t end = visible_end(segment_start, q);
    if (line_taken && fits(line_start, end)) {
      line_end = end;
      segment_start = q;
      continue;
    }
    if (line_taken) {
      lines.emplace_back(line_start, line_end);
      line_start = segment_start;
    }
    // A word longer than a line is cut between clusters: each piece is the longest that fits,
    // but at least one cluster.
    while (!fits(line_start, end)) {
      std::int32_t cut = -1;
      for (std::int32_t g = clusters->following(line_start);
           g != icu::BreakIterator::DONE && g < end; g = clusters->next()) {
        if (!cluster_start[static_cast<std::size_t>(g)]) continue;
        // The first candidate is taken even if too wide, which guarantees progress. With clusters
        // of 10 px and width 25, a word of six is cut at 2 and 4, and the remaining 20 px stay
        // open for the next segment.
        if (cut >= 0 && !fits(line_start, g)) break;
        cut = g;
      }
      if (cut < 0) break;  // a single cluster wider than the line stands alone
      lines.emplace_back(line_start, cut);
      line_start = cut;
    }
    line_end = end;
    line_taken = true;
    segment_start = q;
  }
  lines.emplace_back(line_start, line_taken ? line_end : visible_end(line_start, n));
  return lines;
}

// Puts the glyphs of [start, end) in left-to-right screen order, with the pen starting at 0. The
// range must lie in the paragraph last given to ubidi_setPara, and its ends should be cluster
// starts.
TextLine Shaper::Impl::place_line(std::span<const Run> runs, std::int32_t start,
                                  std::int32_t end, bool rtl) {
  TextLine out;
  out.rtl = rtl;
  // ubidi_setLine rejects an empty range; the line keeps its direction and has width 0.
  if (start >= end) return out;
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setLine(paragraph.get(), start, end, line.get(), &status);
  const std::int32_t visual_runs = ubidi_countRuns(line.get(), &status);
  if (U_FAILURE(status)) return out;

  float pen = 0;
  const Run* last_run = nullptr;
  std::int32_t last_cluster = -1;
  auto place = [&](const Run& run, const Glyph& g) {
    // Spacing goes before each new cluster except the first, not between glyphs of the same
    // cluster, so marks stay with their letter.
    if (last_run != nullptr && (last_run != &run || last_cluster != g.cluster)) pen += spacing;
    // HarfBuzz offsets point up while placed glyphs count downwards, so y is negated.
    out.glyphs.push_back(PlacedGlyph{run.font, g.id, pen + g.x_offset, -g.y_offset});
    pen += g.advance;
    last_run = &run;
    last_cluster = g.cluster;
  };

  for (std::int32_t i = 0; i < visual_runs; ++i) {
    std::int32_t offset = 0;
    std::int32_t length = 0;
    const bool visual_rtl = ubidi_getVisualRun(line.get(), i, &offset, &length) == UBIDI_RTL;
    // ICU gives the offset relative to the line, while runs and clusters count from the paragraph.
    const std::int32_t s = start + offset;
    const std::int32_t e = s + length;
    // The shaped runs that meet [s, e), in logical order.
    auto first = std::partition_point(runs.begin(), runs.end(), [&](const Run& r) { return r.end <= s; });
    auto last = std::partition_point(first, runs.end(), [&](const Run& r) { return r.start < e; });
    std::vector<const Run*> order;
    for (auto it = first; it != last; ++it) order.push_back(&*it);
    // Runs are stored in logical order; in a right-to-left stretch the last one stands leftmost.
    if (visual_rtl) std::reverse(order.begin(), order.end());
    for (const Run* run : order) {
      const auto& gs = run->glyphs;
      // Clusters ascend along a left-to-right run and descend along a right-to-left one.
      auto before = [&](std::int32_t c) {
        return run->rtl() ? std::partition_point(gs.begin(), gs.end(), [&](const Glyph& g) { return g.cluster >= c; })
                          : std::partition_point(gs.begin(), gs.end(), [&](const Glyph& g) { return g.cluster < c; });
      };
      // Both cases select the glyphs whose clusters lie in [s, e). For right-to-left clusters 5,
      // 4, 3, 2 with s = 3 and e = 5, lo is index 1 and hi index 3, which gives 4 and 3.
      auto lo = run->rtl() ? before(e) : before(s);
      auto hi = run->rtl() ? before(s) : before(e);
      if (run->rtl() == visual_rtl) {
        for (auto it = lo; it != hi; ++it) place(*run, *it);
      } else {
        // The line's direction here differs from the one the run was shaped in, so the glyphs are
        // walked backwards.
        for (auto it = hi; it != lo;) place(*run, *--it);
      }
    }
  }
  // Adds the last cluster's spacing, so the width matches the sums used for wrapping: three
  // clusters of 10 px with spacing 2 come to 36.
  if (!out.glyphs.empty()) pen += spacing;
  out.width = pen;
  return out;
}

}  // namespace zelvan::media::text
