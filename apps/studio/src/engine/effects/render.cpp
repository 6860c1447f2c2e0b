/*
 * Works out what an input shows by recursion: render_input picks a base picture, renders the
 * inputs its layers name one level deeper, then runs the effects and draws the layers on the
 * result. The memo is asked first, and the kept pictures only once the sources are gathered,
 * because those sources are the lookup's key. Pictures that others may hold are not written to:
 * effects and layers each go to a frame taken from the pool, which is shared once finished.
 */
#include "engine/effects/render.hpp"

#include <cstring>

#include "engine/effects/blur.hpp"
#include "engine/effects/chroma.hpp"
#include "engine/effects/color.hpp"
#include "engine/effects/view.hpp"
#include "zelvan/base/parallel.hpp"

namespace zelvan::studio {
namespace {

// A named LUT counts even before its table is loaded, so this can be true when apply_effects then
// finds no effect to run.
bool has_effects(const Effects& effects) {
  return !view_is_identity(effects.view) || effects.color.enabled || effects.lut || effects.blur > no_blur ||
         effects.chroma.enabled;
}

// `source` copied into `copy`, a picture of its size, in row bands in parallel: one thread
// alone cannot fill the memory bandwidth.
void copy_picture(const picture::Frame& source, picture::Frame& copy) {
  const std::size_t row = std::size_t{source.width} * 4;
  parallel_rows(source.height, row, [&](std::size_t first, std::size_t last) {
    std::memcpy(copy.data.data() + first * row, source.data.data() + first * row, (last - first) * row);
  });
}

// The input's effects on a pooled picture of its own, in their fixed order. The first effect
// that runs reads the base and writes the new picture, which saves copying the base first.
picture::SharedFrame apply_effects(const picture::Frame& base, const Effects& effects, const LutLattice* lut,
                                 FramePool& pool) {
  auto frame = pool.take(base.width, base.height);
  // Once an effect has run, this points at the new picture itself, so the effects after it work in
  // place. The view has to come first, as it reads pixels from other places than it writes.
  const picture::Frame* source = &base;  // what the next effect reads
  if (!view_is_identity(effects.view)) {
    view(base, effects.view, *frame);
    source = frame.get();
  }
  if (effects.color.enabled || lut) {
    color(*source, *frame, effects.color, lut);
    source = frame.get();
  }
  if (const auto radius = blur_radius(effects.blur, frame->width, frame->height)) {
    auto scratch = pool.take(frame->width, frame->height);
    blur(*source, *frame, *radius, *scratch);
    pool.give_back(std::move(scratch));
    source = frame.get();
  }
  if (effects.chroma.enabled) {
    chroma(*source, *frame, effects.chroma);
    source = frame.get();
  }
  // No effect ran, as with a lone LUT that is still loading; the pooled frame holds leftovers from
  // earlier use, so the base is copied over them.
  if (source != frame.get()) copy_picture(*source, *frame);
  return pool.share(std::move(frame));
}

// The id an input refers to by name, unless unknown or the input itself.
std::optional<std::uint64_t> other_input(const std::string& name, std::uint64_t self, const RenderTables& tables) {
  const auto found = tables.names.find(name);
  if (found == tables.names.end() || found->second == self) return std::nullopt;
  return found->second;
}

picture::SharedFrame base_picture(std::uint64_t id, std::uint8_t depth, const InputConfig& config,
                                const RenderTables& tables) {
  // At the depth limit a sub-mix falls through to its own raw picture. Above it, an active index
  // past the list or an unusable source gives none, without falling back to the raw picture.
  if (depth < max_render_depth && config.submix) {
    const SubMix& submix = *config.submix;
    if (submix.active >= submix.sources.size()) return nullptr;
    const auto source = other_input(submix.sources[submix.active], id, tables);
    return source ? render_input(*source, depth + 1, tables) : nullptr;
  }
  if (const auto raw = tables.frames.find(id); raw != tables.frames.end()) return raw->second;
  const auto solid = tables.solids.find(id);
  return solid == tables.solids.end() ? nullptr : tables.painted.picture(solid->second);
}

// `picture` with the layers' pictures drawn on top, in order, each into its rectangle.
picture::SharedFrame draw_layers(const picture::Frame& picture, const std::vector<LayerConfig>& layers,
                               const std::array<picture::SharedFrame, max_layers>& drawn, FramePool& pool) {
  // The given picture may be an input's own or one already shared, so the layers go on a copy.
  auto canvas = pool.take(picture.width, picture.height);
  copy_picture(picture, *canvas);
  for (std::size_t i = 0; i < std::min(layers.size(), max_layers); ++i)
    if (drawn[i]) canvas->draw(*drawn[i], layers[i].rect, 1.0f);
  return pool.share(std::move(canvas));
}

}  // namespace

picture::SharedFrame render_input(std::uint64_t id, std::uint8_t depth, const RenderTables& tables) {
  if (const auto done = tables.memo.find(id); done != tables.memo.end()) return done->second;
  const auto config = tables.configs.find(id);
  if (config == tables.configs.end()) return nullptr;
  const Effects& effects = config->second->effects;
  const auto& layers = config->second->layers;

  RenderSources sources{.id = id, .config = config->second, .base = base_picture(id, depth, *config->second, tables),
                        .layers = {}};
  if (!sources.base) return nullptr;
  const bool layered = depth < max_render_depth && !layers.empty();
  if (layered)
    for (std::size_t i = 0; i < std::min(layers.size(), max_layers); ++i)
      if (const auto source = other_input(layers[i].source, id, tables))
        sources.layers[i] = render_input(*source, depth + 1, tables);

  const bool effected = has_effects(effects);
  picture::SharedFrame picture = sources.base;
  if (effected || layered) {
    // The first look starts the load and gives null. A rendering kept with null stops matching
    // once the table arrives, which is how the LUT comes into view without an edit.
    if (effects.lut) sources.lut = tables.luts.find(*effects.lut);
    picture = tables.kept.find(sources);
    if (!picture) {
      // With layers alone the base passes through uncopied, since draw_layers makes its own
      // canvas.
      picture = effected ? apply_effects(*sources.base, effects, sources.lut, tables.pool) : sources.base;
      if (layered) picture = draw_layers(*picture, layers, sources.layers, tables.pool);
      tables.kept.keep(sources, picture);
    }
  }
  tables.memo.insert_or_assign(id, picture);
  return picture;
}

}  // namespace zelvan::studio
