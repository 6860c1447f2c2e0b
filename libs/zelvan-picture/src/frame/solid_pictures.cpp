#include "zelvan/picture/solid_pictures.hpp"

#include <map>
#include <mutex>
#include <tuple>

namespace zelvan::picture {
namespace {

using Key = std::tuple<std::uint32_t, std::uint32_t, PackedColor>;

struct Cache {
  std::mutex mutex;
  std::map<Key, std::weak_ptr<const Frame>> pictures;  // guarded by mutex
};

Cache& cache() {
  static Cache* const shared = new Cache();  // never destroyed: inputs may outlive static teardown
  return *shared;
}

}  // namespace

Result<SharedFrame> shared_solid(std::uint32_t width, std::uint32_t height, PackedColor color) {
  const Key key{width, height, color};
  Cache& c = cache();
  {
    std::lock_guard lock(c.mutex);
    if (auto found = c.pictures.find(key); found != c.pictures.end())
      if (auto picture = found->second.lock()) return picture;
  }
  // Painted outside the lock, so builders of other colours do not wait for it.
  auto frame = Frame::solid(width, height, color);
  if (!frame) return std::move(frame).error();
  SharedFrame made = std::make_shared<const Frame>(std::move(frame).value());
  std::lock_guard lock(c.mutex);
  // Colours nobody shows any more are forgotten as new ones come.
  std::erase_if(c.pictures, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = c.pictures[key];
  if (auto earlier = slot.lock()) return earlier;  // painted meanwhile by another builder
  slot = made;
  return made;
}

}  // namespace zelvan::picture
