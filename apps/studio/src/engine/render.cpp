#include "engine/render.hpp"

namespace zelvan::studio {

media::SharedFrame render_input(TickWork& work, std::uint64_t id) {
  if (const auto done = work.memo.find(id); done != work.memo.end()) return done->second;
  const auto raw = work.frames.find(id);
  if (raw == work.frames.end()) return nullptr;
  work.memo.emplace(id, raw->second);
  return raw->second;
}

}  // namespace zelvan::studio
