// The template renderer: layer motion, layer sprites with their cache, and compositing.
#include "zelvan/media/render.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <type_traits>

#include "render_parts.hpp"
#include "zelvan/media/clock.hpp"
#include "zelvan/media/compose.hpp"
#include "zelvan/picture/composite.hpp"
#include "zelvan/base/log.hpp"
#include "zelvan/base/numbers.hpp"
#include "zelvan/media/text.hpp"
#include "zelvan/base/text.hpp"

namespace zelvan::media {

namespace {

constexpr std::size_t sprite_limit = 400;
constexpr std::size_t strip_limit = 32;

// SipHash-1-3 with a zero key, fed byte by byte: keys are a few hundred bytes at most.
class SipHash13 {
 public:
  void write(std::string_view bytes) {
    for (const char c : bytes) write_byte(static_cast<std::uint8_t>(c));
  }
  // Feeds a number lowest byte first, so the key does not depend on the machine's byte order.
  // Types must be 4 or 8 bytes wide, as bit_cast does not compile for others. Floats go in by bit
  // pattern, so 0.0 and -0.0 give different keys.
  template <typename T>
  void write_le(T value) {
    const auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) write_byte(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void write_byte(std::uint8_t byte) {
    // Bytes gather in an 8-byte word from the low end: with filled_ at 2, the next byte is shifted
    // by 16 bits. How the input is split between calls leaves no trace, so "ab" then "c" equals
    // "a" then "bc"; callers have to add separators.
    tail_ |= std::uint64_t{byte} << (8 * filled_);
    ++length_;
    if (++filled_ == 8) {
      compress(tail_);
      tail_ = 0;
      filled_ = 0;
    }
  }
  // The last word holds at most seven leftover bytes, so its top byte is free for the low byte of
  // the length. This alters the state, so it is called once, after the last write.
  std::uint64_t finish() {
    compress(tail_ | (length_ & 0xFF) << 56);
    v2_ ^= 0xFF;
    for (int i = 0; i < 3; ++i) round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void round() {
    v0_ += v1_; v1_ = std::rotl(v1_, 13); v1_ ^= v0_; v0_ = std::rotl(v0_, 32);
    v2_ += v3_; v3_ = std::rotl(v3_, 16); v3_ ^= v2_;
    v0_ += v3_; v3_ = std::rotl(v3_, 21); v3_ ^= v0_;
    v2_ += v1_; v1_ = std::rotl(v1_, 17); v1_ ^= v2_; v2_ = std::rotl(v2_, 32);
  }
  // One round for each word and three in finish() are the 1 and the 3 in the name SipHash-1-3.
  void compress(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }
  std::uint64_t v0_ = 0x736f6d6570736575ull;
  std::uint64_t v1_ = 0x646f72616e646f6dull;
  std::uint64_t v2_ = 0x6c7967656e657261ull;
  std::uint64_t v3_ = 0x7465646279746573ull;
  std::uint64_t tail_ = 0;
  std::uint64_t length_ = 0;
  int filled_ = 0;
};

// What a layer's animation does to its sprite in this frame.
struct Motion {
  float opacity = 1;
  float dx = 0;
  float dy = 0;
  // With {0, 0, 0.4, 1} only the left 40 percent of the sprite is shown.
  std::array<float, 4> clip{0, 0, 1, 1};  // left, top, right, bottom fractions of the sprite
  float scale = 1;
};

// The linear progress of the animation playing at this point, 1 when none plays; at or below 0
// the layer is hidden.
float progress(const Layer& layer, const Timeline& timeline, const Anim*& playing) {
  playing = nullptr;
  // The exit wins when both times are set, so a layer taken off during its entry follows its exit
  // from full progress.
  if (timeline.out_elapsed) {
    playing = &layer.anim_out;
    const float t = *timeline.out_elapsed - nan_max(playing->delay, 0.0f);
    // Without a usable duration the layer stays whole until the delay has passed and then vanishes
    // at once. The negated comparison also catches a NaN duration, which a plain <= 0 would let
    // through to the division.
    if (playing->kind == AnimKind::None || !(playing->duration > 0)) return t < 0 ? 1.0f : 0.0f;
    // Exit progress falls from 1 to 0: with a delay of 0.1 and a duration of 0.4, an elapsed 0.3
    // gives t = 0.2 and the result 0.5.
    return 1.0f - clamp_or_low(t / playing->duration, 0.0f, 1.0f);
  }
  if (timeline.in_elapsed) {
    playing = &layer.anim_in;
    const float t = static_cast<float>(*timeline.in_elapsed) - nan_max(playing->delay, 0.0f);
    if (playing->kind == AnimKind::None || !(playing->duration > 0)) return t >= 0 ? 1.0f : 0.0f;
    // Not capped at 1, because layer_motion treats anything from 1 up as finished. During the
    // delay t is negative and the result 0, which keeps the layer hidden.
    return nan_max(t / playing->duration, 0.0f);
  }
  return 1.0f;
}

std::optional<Motion> layer_motion(const Layer& layer, const Timeline& timeline, const PixelBox& box,
                                   std::uint32_t width, std::uint32_t height) {
  const Anim* anim = nullptr;
  const float linear = progress(layer, timeline, anim);
  Motion m;
  // An empty result tells the caller to skip the layer, which also saves drawing its sprite.
  // Written this way the test also rejects NaN.
  if (!(linear > 0)) return std::nullopt;
  if (linear >= 1 || anim == nullptr) return m;
  // Cubic easing: at half progress rest is 0.125 and eased 0.875, so an entry starts fast and
  // settles gently. An exit runs the same curve backwards, slow at first and then faster.
  const float rest = (1 - linear) * (1 - linear) * (1 - linear);
  const float eased = 1 - rest;
  switch (anim->kind) {
    case AnimKind::None: break;
    case AnimKind::Fade: m.opacity = eased; break;
    // At full rest the right edge of the box touches the left edge of the output: a box at x 100
    // and 400 wide starts at -500. The other slides work the same way towards their own edges.
    case AnimKind::SlideLeft: m.dx = -(box.x + box.w) * rest; break;
    case AnimKind::SlideRight: m.dx = (static_cast<float>(width) - box.x) * rest; break;
    case AnimKind::SlideTop: m.dy = -(box.y + box.h) * rest; break;
    case AnimKind::SlideBottom: m.dy = (static_cast<float>(height) - box.y) * rest; break;
    // WipeLeft keeps the left edge fixed and moves the right one, WipeRight the reverse. Top and
    // bottom do the same vertically.
    case AnimKind::WipeLeft: m.clip[2] = eased; break;
    case AnimKind::WipeRight: m.clip[0] = rest; break;
    case AnimKind::WipeTop: m.clip[3] = eased; break;
    case AnimKind::WipeBottom: m.clip[1] = rest; break;
    case AnimKind::Scale:
      // Opacity is full at half progress, while the size goes on growing until the end.
      m.opacity = nan_min(2 * linear, 1.0f);
      m.scale = eased;
      break;
  }
  return m;
}

// Returns a reference into values or to own, so both must outlive its use. An entry that exists
// but is empty still replaces the layer's own text; only a missing entry or an empty field name
// falls back to it.
const std::string& shown_text(const FieldValues& values, const std::string& field, const std::string& own) {
  if (!field.empty()) {
    if (const auto found = values.find(field); found != values.end()) return found->second;
  }
  return own;
}

template <typename Content>
TextLook text_look(const Content& content, Align align) {
  return TextLook{content.style, content.size, pack_color(content.color), align, content.bold, content.shadow};
}

// A cached sprite, or the one `make` draws (then cached); `make` runs with no lock held.
template <typename Make>
std::optional<picture::Sprite> cached_sprite(std::uint64_t key, Make&& make) {
  if (auto hit = sprites_cache().get(key)) return hit;
  std::optional<picture::Sprite> made = make();
  // An empty result is not stored, so a layer that yields no sprite is tried again in the next
  // frame. As no lock is held while drawing, two threads may draw the same sprite; both results
  // come from the same key.
  if (made) sprites_cache().insert(key, *made);
  return made;
}

std::optional<picture::Sprite> text_layer_sprite(const Layer& layer, std::string_view text, const TextLook& look,
                                        std::uint32_t width, std::uint32_t height) {
  if (is_blank(text)) return std::nullopt;
  const PixelBox box = pixel_box(layer.bounds, width, height);
  // Type scales with the output height alone: 720 lines give a factor of two thirds, whatever the
  // width.
  const float sy = static_cast<float>(height) / 1080.0f;
  return cached_sprite(sprite_key(layer, text, width, height),
                       [&] { return text_sprite(text, look, box.x, box.y, box.w, box.h, sy); });
}

// Where one sprite lands on the output with the layer's motion.
struct Placement {
  // Shared with the sprite cache when the picture is not resized, hence read-only and never copied
  // for placing.
  picture::SharedFrame picture;
  std::int32_t x = 0;
  std::int32_t y = 0;
  picture::ClipRect clip;
};

// None when the motion shrinks the sprite to nothing.
std::optional<Placement> place_sprite(const picture::Frame& out, picture::Sprite sprite, const Motion& motion, const PixelBox& box) {
  float px = static_cast<float>(sprite.x);
  float py = static_cast<float>(sprite.y);
  picture::SharedFrame picture = std::move(sprite.frame);
  // A scale within 0.001 of 1 counts as unscaled, which spares a resize and keeps the cached
  // picture.
  if (std::fabs(motion.scale - 1) > 0.001f) {
    const auto nw = round_to<std::int64_t>(static_cast<float>(picture->width) * motion.scale);
    const auto nh = round_to<std::int64_t>(static_cast<float>(picture->height) * motion.scale);
    if (nw < 1 || nh < 1) return std::nullopt;
    auto resized = picture::resize(*picture, static_cast<std::uint32_t>(nw), static_cast<std::uint32_t>(nh));
    if (!resized) return std::nullopt;
    picture = std::make_shared<const picture::Frame>(std::move(resized).value());
    // Scaling is around the centre of the layer's box, not of the sprite, since a sprite need not
    // fill its box. With the centre at 960 and the sprite at 760, a scale of 0.5 places it at 860.
    const float cx = box.x + box.w * 0.5f;
    const float cy = box.y + box.h * 0.5f;
    px = cx + motion.scale * (px - cx);
    py = cy + motion.scale * (py - cy);
  }
  const auto x = round_to<std::int32_t>(px + motion.dx);
  const auto y = round_to<std::int32_t>(py + motion.dy);
  picture::ClipRect clip{0, 0, to_i32(out.width), to_i32(out.height)};
  // Fractions become output pixels measured from where the sprite lies after its shift: a sprite
  // at x 130 and 900 wide, wiped to 0.5, is cut at 580. Without a wipe the clip is the whole
  // output.
  if (motion.clip != std::array<float, 4>{0, 0, 1, 1}) {
    const auto sw = static_cast<float>(picture->width);
    const auto sh = static_cast<float>(picture->height);
    clip = picture::ClipRect{round_to<std::int32_t>(static_cast<float>(x) + motion.clip[0] * sw),
                    round_to<std::int32_t>(static_cast<float>(y) + motion.clip[1] * sh),
                    round_to<std::int32_t>(static_cast<float>(x) + motion.clip[2] * sw),
                    round_to<std::int32_t>(static_cast<float>(y) + motion.clip[3] * sh)};
  }
  return Placement{std::move(picture), x, y, clip};
}

// The output pixels a placed sprite covers: the area composite works on.
std::uint64_t covered_pixels(const picture::Frame& out, const Placement& p) {
  // The overlap of clip, sprite and output. A sprite at -50 that is 200 wide covers columns 0 to
  // 149, thus 150 pixels per row. The sums use 64 bits so that a far position plus a width cannot
  // overflow.
  const std::int64_t x0 = std::max<std::int64_t>({p.clip.x0, p.x, 0});
  const std::int64_t y0 = std::max<std::int64_t>({p.clip.y0, p.y, 0});
  const std::int64_t x1 = std::min<std::int64_t>({std::int64_t{p.x} + p.picture->width, out.width, p.clip.x1});
  const std::int64_t y1 = std::min<std::int64_t>({std::int64_t{p.y} + p.picture->height, out.height, p.clip.y1});
  // Must come before the casts below, where a negative width would turn into a huge unsigned
  // number.
  if (x0 >= x1 || y0 >= y1) return 0;
  return static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
}

// Said once per process: a template over the budget is over it in every frame, and the log
// must not grow by one line per frame.
void report_over_budget(const Template& tmpl, std::size_t skipped_from) {
  static std::atomic<bool> reported{false};
  // exchange returns the former value, so one caller gets through even when several threads arrive
  // together. The flag is not kept per template: a second template over the budget stays
  // unreported.
  if (reported.exchange(true)) return;
  logger("zelvan_media::render")
      ->warn(fmt::format(
          "title \"{}\" composites more than {} canvases of pixels in a frame; its layers from number {} on "
          "are not drawn (reported once)",
          tmpl.name, composite_budget_canvases, skipped_from + 1));
}

// Exit or entry length of one layer: a None motion counts its delay only.
float anim_length(const Anim& anim) {
  const float delay = nan_max(anim.delay, 0.0f);
  return anim.kind == AnimKind::None ? delay : nan_max(anim.duration, 0.0f) + delay;
}

template <typename Pick>
float longest(const Template& tmpl, Pick pick) {
  // Hidden layers do not count, and a template with no visible layer gives 0.
  float longest_s = 0;
  for (const Layer& layer : tmpl.layers)
    if (layer.visible) longest_s = nan_max(longest_s, anim_length(pick(layer)));
  return longest_s;
}

// Tickers and clocks change with time and not only with their motion, so one visible layer of
// either kind is enough to keep frames coming.
bool shows_time(const Template& tmpl) {
  return std::any_of(tmpl.layers.begin(), tmpl.layers.end(), [](const Layer& layer) {
    return layer.visible && (std::holds_alternative<kind::Ticker>(layer.kind) ||
                             std::holds_alternative<kind::Clock>(layer.kind));
  });
}

}  // namespace

// One cache for the whole process, created on first use. Templates share it, so layers with the
// same key share a sprite.
ClearingCache<picture::Sprite>& sprites_cache() {
  static ClearingCache<picture::Sprite> cache(sprite_limit);
  return cache;
}

// The stored value is itself optional, so the cache can also remember that there is no strip,
// which the sprite cache does not do.
ClearingCache<std::optional<Strip>>& strips_cache() {
  static ClearingCache<std::optional<Strip>> cache(strip_limit);
  return cache;
}

// Layer boxes are given on a canvas of 1920 by 1080. The axes scale apart, so another aspect ratio
// stretches the layout. Results keep their fractions: x 130 becomes about 86.7 on an output 1280
// wide.
PixelBox pixel_box(const Box2& bounds, std::uint32_t width, std::uint32_t height) {
  const float sx = static_cast<float>(width) / 1920.0f;
  const float sy = static_cast<float>(height) / 1080.0f;
  return PixelBox{bounds.x * sx, bounds.y * sy, bounds.w * sx, bounds.h * sy};
}

// Covers the content, the box, the shown text and the output size. Name, visibility and motions
// are left out, so a moving layer reuses one sprite through its whole animation. Anything new that
// changes a sprite's pixels has to enter this key, or stale sprites would be shown.
std::uint64_t sprite_key(const Layer& layer, std::string_view text, std::uint32_t width, std::uint32_t height) {
  SipHash13 hash;
  if (const auto content = kind_to_text(layer.kind)) hash.write(*content);
  // The byte 0xFF never occurs in UTF-8, so it marks where the content ends and the numbers begin.
  hash.write_byte(0xFF);
  hash.write_le(std::uint64_t{4});
  for (const float v : {layer.bounds.x, layer.bounds.y, layer.bounds.w, layer.bounds.h}) hash.write_le(v);
  hash.write(text);
  hash.write_byte(0xFF);
  hash.write_le(width);
  hash.write_le(height);
  return hash.finish();
}

std::optional<picture::Sprite> layer_sprite(const Layer& layer, const FieldValues& values, const Timeline& timeline,
                                   std::uint32_t width, std::uint32_t height) {
  const float sy = static_cast<float>(height) / 1080.0f;
  if (const auto* text = std::get_if<kind::Text>(&layer.kind)) {
    return text_layer_sprite(layer, shown_text(values, text->field, text->text), text_look(*text, text->align), width,
                             height);
  }
  if (const auto* rect = std::get_if<kind::Rect>(&layer.kind)) {
    return cached_sprite(sprite_key(layer, {}, width, height), [&]() -> std::optional<picture::Sprite> {
      const PixelBox box = pixel_box(layer.bounds, width, height);
      auto shape = shape_sprite(*rect, box.x, box.y, box.w, box.h, sy);
      // A shape that fails to draw is treated like one with nothing to draw: the layer is left out
      // and the rest of the frame goes on.
      return shape ? std::move(shape).value() : std::nullopt;
    });
  }
  if (const auto* image = std::get_if<kind::Image>(&layer.kind)) {
    // A field value replaces the path; otherwise the layer's own path is used byte for byte,
    // since its display text may have lost bytes that are not UTF-8.
    std::filesystem::path file = image->path;
    if (!image->field.empty()) {
      if (const auto found = values.find(image->field); found != values.end()) {
        const std::string_view chosen = trim(found->second);
        // A value made only of spaces keeps the layer's own path, unlike in shown_text, where an
        // empty value replaces the text.
        if (!chosen.empty()) file = std::filesystem::path(std::string(chosen));
      }
    }
    // Keyed by the file's identity, not its path text: every spelling of one file shares a sprite,
    // and a file rewritten on disk is fitted again.
    const ImageCache::Loaded picture = load_identified_image(file);
    if (!picture.frame) return std::nullopt;
    return cached_sprite(sprite_key(layer, picture.identity, width, height), [&]() -> std::optional<picture::Sprite> {
      return fit_image(*picture.frame, pixel_box(layer.bounds, width, height));
    });
  }
  if (const auto* ticker = std::get_if<kind::Ticker>(&layer.kind)) {
    // The ticker gets the timeline and goes past cached_sprite, as its picture depends on the
    // moment and not just on its content.
    return ticker_sprite(layer, *ticker, shown_text(values, ticker->field, ticker->text), timeline, width, height);
  }
  // The last kind is taken without a test. A kind added to the variant needs its own branch above,
  // or std::get would throw here.
  const auto& clock = std::get<kind::Clock>(layer.kind);
  static const std::string no_state;
  const ClockState state = ClockState::parse(shown_text(values, clock.field, no_state));
  // The text is worked out for every frame, but a new sprite is drawn only when it changes, since
  // the text is part of the key. A clock showing seconds thus needs about one drawing per second.
  const std::string text = clock_text(clock.mode, clock.format, clock.target, clock.duration, state, timeline.now_ms);
  return text_layer_sprite(layer, text, text_look(clock, clock.align), width, height);
}

Result<picture::Frame> render_timeline(const Template& tmpl, const FieldValues& values, std::uint32_t width,
                              std::uint32_t height, const Timeline& timeline) {
  auto out = picture::Frame::blank(width, height);
  if (!out) return out;
  // A template of many large layers could otherwise take seconds per frame.
  const std::uint64_t budget = composite_budget_canvases * std::uint64_t{width} * height;
  std::uint64_t spent = 0;
  for (std::size_t index = 0; index < tmpl.layers.size(); ++index) {
    const Layer& layer = tmpl.layers[index];
    if (!layer.visible) continue;
    const PixelBox box = pixel_box(layer.bounds, width, height);
    // Found before the sprite, so hidden layers cost no drawing or image loading.
    const auto motion = layer_motion(layer, timeline, box, width, height);
    if (!motion) continue;
    auto sprite = layer_sprite(layer, values, timeline, width, height);
    if (!sprite) continue;
    float opacity = motion->opacity;
    // Applied on compositing rather than when the image is fitted, and multiplied with the
    // motion's opacity: a fade at 0.5 over an image at 0.8 gives 0.4.
    if (const auto* image = std::get_if<kind::Image>(&layer.kind)) opacity *= clamp_or_low(image->opacity, 0.0f, 1.0f);
    auto placed = place_sprite(*out, std::move(*sprite), *motion, box);
    if (!placed) continue;
    // Counted before compositing, so the layer that goes over the budget is itself not drawn. Only
    // pixels that land on the output count; parts outside the frame or the clip are free.
    spent += covered_pixels(*out, *placed);
    if (spent > budget) {
      report_over_budget(tmpl, index);
      // Stops altogether instead of trying smaller layers, so what is drawn is always the lower
      // part of the stack without gaps from the budget.
      break;
    }
    picture::composite(*out, *placed->picture, placed->x, placed->y, placed->clip, opacity);
  }
  return out;
}

Result<picture::Frame> render(const Template& tmpl, const FieldValues& values, std::uint32_t width, std::uint32_t height) {
  // With neither elapsed time set, visible layers stand at rest, while clocks and tickers still
  // get the current time.
  return render_timeline(tmpl, values, width, height, Timeline{std::nullopt, std::nullopt, now_ms()});
}

std::int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // A system clock set before 1970 gives 0, so callers never see a negative time.
  if (ts.tv_sec < 0) return 0;
  return std::int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

float Template::in_duration() const {
  // The longest delay plus duration among visible layers. For the lower third the role decides it,
  // with 0.6 + 0.4 = 1 second.
  return longest(*this, [](const Layer& layer) -> const Anim& { return layer.anim_in; });
}

bool Template::needs_redraw(std::optional<float> in_elapsed, std::optional<float> out_elapsed) const {
  // The exit comes first here, as in progress(). Once it is over nothing needs drawing again, even
  // with a clock or ticker in the template.
  if (out_elapsed) return *out_elapsed < longest(*this, [](const Layer& layer) -> const Anim& { return layer.anim_out; });
  // After the entry only layers that show time ask for new frames; a still template can keep its
  // last picture.
  if (in_elapsed) return shows_time(*this) || *in_elapsed < in_duration();
  return shows_time(*this);
}

}  // namespace zelvan::media
