// Every row-parallel pixel operation gives the same bytes on one thread as on many.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "zelvan/picture/testing/pixels.hpp"
#include "zelvan/picture/composite.hpp"
#include "zelvan/picture/frame.hpp"
#include "zelvan/base/parallel.hpp"

using namespace zelvan;
using namespace zelvan::picture;
using namespace zelvan::picture::testing;

namespace {

// Large enough that the pool splits the rows.
constexpr std::uint32_t width = 640;
constexpr std::uint32_t height = 360;

// The limit is a named local, so it lives until op has returned its frame. An unnamed temporary
// would be destroyed before op even started.
Frame run_with(std::size_t threads, const std::function<Frame()>& op) {
  ThreadLimit limit(threads);
  return op();
}

}  // namespace

TEST(PixelThreads, OneThreadAndManyGiveTheSameBytes) {
  const Frame base = random_frame(width, height, 11);
  const Frame other = random_frame(width, height, 12);
  const Frame small = random_frame(97, 53, 13);
  // Turns a change made in place into an operation that returns a frame. Each call copies base
  // anew, so the second run does not start from the first one's result. The change is captured by
  // value because the parameter is gone once this lambda returns.
  auto changed = [&](std::function<void(Frame&)> change) {
    return [&base, change] {
      Frame f = base;
      change(f);
      return f;
    };
  };
  const std::pair<std::string, std::function<Frame()>> ops[] = {
      {"draw stretched", changed([&](Frame& f) {
         // Of 360 rows this covers -72 to 396, so it is clipped at top and bottom while being
         // stretched.
         f.draw(small, {0.1f, -0.2f, 0.85f, 1.3f}, 0.8f);
       })},
      {"draw same size", changed([&](Frame& f) {
         f.draw(other, {0, 0, 1, 1}, 1.0f);
       })},
      {"scaled down", [&] { return *base.scaled(213, 119); }},
      {"scaled up", [&] { return *small.scaled(width, height); }},
      {"wipe", changed([&](Frame& f) { f.wipe(other, 0.37f); })},
      {"wipe fitted", changed([&](Frame& f) { f.wipe(small, 0.8f); })},
      {"dissolve", changed([&](Frame& f) { f.dissolve(other, 0.61f); })},
      {"dissolve fitted", changed([&](Frame& f) { f.dissolve(small, 0.3f); })},
      {"darken", changed([&](Frame& f) { f.darken(0.42f); })},
      {"composite", changed([&](Frame& f) {
         composite(f, other, -13, 7, {5, 0, 600, 350}, 0.9f);
       })},
      {"resize", [&] { return *resize(other, 301, 477); }},
  };
  for (const auto& [name, op] : ops) {
    const Frame one = run_with(1, op);
    const Frame many = run_with(8, op);
    EXPECT_TRUE(one == many) << name;
    // Two empty frames would compare equal, so this makes sure that the operation produced pixels.
    EXPECT_FALSE(one.data.empty()) << name;
  }
}
