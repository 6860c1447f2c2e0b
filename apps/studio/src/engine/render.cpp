/*
 * Lends the tick's tables and pool to the overload that does the rendering.
 */
#include "engine/render.hpp"

namespace zelvan::studio {

media::SharedFrame render_input(TickWork& work, std::uint64_t id) {
  return render_input(id, 0, RenderTables{work.frames, work.configs, work.names, work.memo, *work.luts, *work.pool});
}

}  // namespace zelvan::studio
