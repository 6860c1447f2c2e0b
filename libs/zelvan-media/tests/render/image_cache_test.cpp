// The picture cache: one entry per file however it is spelled, a byte budget spent on the most
// recently used pictures, changed files decoded again, failures kept briefly and logged once.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../src/template/render_parts.hpp"
#include "text/support.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::media {
namespace {

using namespace std::chrono_literals;

// Bytes of a decoded 4 × 4 picture.
constexpr std::uint64_t small_picture_bytes = 4 * 4 * 4;

class ImageCacheTest : public testing::TempEnv {
 protected:
  std::filesystem::path png(const std::string& name, std::uint32_t w, std::uint32_t h,
                            picture::PackedColor color = 0xFF2040C0) {
    const auto path = root() / name;
    text_testing::write_png(path, *picture::Frame::solid(w, h, color));
    return path;
  }

  ImageCache make_cache(ImageCache::Limits limits = {}) {
    return ImageCache(limits, log_, [this] { return now_; });
  }

  // How many lines naming `text` were logged, and at which levels.
  std::vector<spdlog::level::level_enum> logged(const std::string& text) const {
    std::vector<spdlog::level::level_enum> levels;
    for (const auto& message : sink_->last_raw())
      if (std::string_view(message.payload.data(), message.payload.size()).find(text) != std::string_view::npos)
        levels.push_back(message.level);
    return levels;
  }

  ImageCache::Clock::time_point now_{};
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  std::shared_ptr<spdlog::logger> log_ = [this] {
    auto log = std::make_shared<spdlog::logger>("image-cache-test", sink_);
    log->set_level(spdlog::level::trace);
    return log;
  }();
};

TEST_F(ImageCacheTest, EverySpellingOfOneFileSharesOneEntry) {
  const auto file = png("logo.png", 4, 4);
  std::filesystem::create_directory(root() / "sub");
  std::filesystem::create_symlink(file, root() / "link.png");
  std::filesystem::create_hard_link(file, root() / "hard.png");
  ImageCache cache = make_cache();
  const picture::SharedFrame first = cache.load(file, spdlog::level::warn);
  ASSERT_TRUE(first);
  std::vector<std::filesystem::path> spellings = {
      root() / "." / "logo.png", root().string() + "//logo.png", root() / "sub" / ".." / "logo.png",
      root() / "link.png",       root() / "hard.png",
  };
  // What a polled document does: a new spelling each time.
  std::string dots = root().string();
  for (int i = 0; i < 200; ++i) spellings.push_back((dots += "/.") + "/logo.png");
  for (const auto& spelling : spellings) {
    EXPECT_EQ(cache.load(spelling, spdlog::level::warn), first) << spelling;
  }
  EXPECT_EQ(cache.entry_count(), 1u);
  EXPECT_EQ(cache.byte_count(), small_picture_bytes);
}

TEST_F(ImageCacheTest, ByteBudgetPushesOutTheLeastRecentlyUsed) {
  ImageCache cache = make_cache({.max_bytes = 3 * small_picture_bytes});
  const auto a = png("a.png", 4, 4);
  const auto b = png("b.png", 4, 4);
  const auto c = png("c.png", 4, 4);
  const auto d = png("d.png", 4, 4);
  const picture::SharedFrame first_a = cache.load(a, spdlog::level::warn);
  const picture::SharedFrame first_b = cache.load(b, spdlog::level::warn);
  const picture::SharedFrame first_c = cache.load(c, spdlog::level::warn);
  EXPECT_EQ(cache.load(a, spdlog::level::warn), first_a);  // a is now more recent than b
  ASSERT_TRUE(cache.load(d, spdlog::level::warn));
  EXPECT_EQ(cache.entry_count(), 3u);
  EXPECT_EQ(cache.byte_count(), 3 * small_picture_bytes);
  EXPECT_EQ(cache.load(a, spdlog::level::warn), first_a);
  EXPECT_EQ(cache.load(c, spdlog::level::warn), first_c);
  const picture::SharedFrame again_b = cache.load(b, spdlog::level::warn);  // decoded again, pushing out d
  ASSERT_TRUE(again_b);
  EXPECT_NE(again_b, first_b);
  EXPECT_EQ(cache.byte_count(), 3 * small_picture_bytes);

  // A picture larger than the whole budget is shown but pushes nothing out.
  const auto big = png("big.png", 16, 16);
  const picture::SharedFrame shown = cache.load(big, spdlog::level::warn);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->width, 16u);
  EXPECT_EQ(cache.load(a, spdlog::level::warn), first_a);
  EXPECT_EQ(cache.entry_count(), 3u);
}

TEST_F(ImageCacheTest, RewrittenFileShowsItsNewPixels) {
  struct Case {
    const char* name;
    std::uint32_t width;         // of the rewritten picture (the first is 4 × 4)
    bool keep_modification_time;  // only the size tells the files apart
  };
  for (const Case& c : {Case{"same size, later modification time", 4, false},
                        Case{"other size, same modification time", 40, true}}) {
    SCOPED_TRACE(c.name);
    ImageCache cache = make_cache();
    const auto path = png("face.png", 4, 4, 0xFF0000FF);
    const picture::SharedFrame red = cache.load(path, spdlog::level::warn);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->data[0], 0xFF);
    const auto written = std::filesystem::last_write_time(path);
    const auto old_size = std::filesystem::file_size(path);
    png("face.png", c.width, 4, 0xFFFF0000);
    if (c.keep_modification_time) {
      ASSERT_NE(std::filesystem::file_size(path), old_size);
    }
    std::filesystem::last_write_time(path, c.keep_modification_time ? written : written + 1s);
    const picture::SharedFrame blue = cache.load(path, spdlog::level::warn);
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->width, c.width);
    EXPECT_EQ(blue->data[0], 0x00);
    EXPECT_EQ(blue->data[2], 0xFF);
    EXPECT_EQ(cache.entry_count(), 1u);  // the old picture does not linger
    EXPECT_EQ(cache.byte_count(), blue->data.size());
  }
}

TEST_F(ImageCacheTest, FailingPathIsLoggedOnceAndForgottenWhenItsTimeIsUp) {
  ImageCache cache = make_cache({.failure_life = 5s});
  const auto missing = root() / "later.png";
  const auto junk = root() / "junk.png";
  std::ofstream(junk) << "not a picture";
  for (int poll = 0; poll < 5; ++poll) {
    EXPECT_FALSE(cache.load(missing, spdlog::level::debug));
    EXPECT_FALSE(cache.load(junk, spdlog::level::warn));
    now_ += 10s;  // each poll after the failure expired: read again, not logged again
  }
  EXPECT_EQ(logged("later.png"), std::vector{spdlog::level::debug});
  EXPECT_EQ(logged("junk.png"), std::vector{spdlog::level::warn});

  EXPECT_FALSE(cache.load(missing, spdlog::level::debug));
  png("later.png", 4, 4);
  now_ += 4s;
  EXPECT_FALSE(cache.load(missing, spdlog::level::debug));  // the failure is still fresh
  now_ += 1s;
  EXPECT_TRUE(cache.load(missing, spdlog::level::debug));
  // Once shown, the path is logged again when it breaks again.
  std::filesystem::remove(missing);
  EXPECT_FALSE(cache.load(missing, spdlog::level::debug));
  EXPECT_EQ(logged("later.png").size(), 2u);
}

TEST_F(ImageCacheTest, RememberedFailuresAndLoggedPathsAreBounded) {
  ImageCache cache = make_cache({.max_remembered_paths = 4});
  const auto missing = root() / "gone.png";
  std::string dots = root().string();
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(cache.load((dots += "/.") + "/gone.png", spdlog::level::warn));
  EXPECT_EQ(logged("gone.png").size(), 6u);  // once per spelling
  // The oldest spelling was forgotten (after its failure expired), so it is logged again.
  now_ += 1h;
  EXPECT_FALSE(cache.load(root().string() + "/./gone.png", spdlog::level::warn));
  EXPECT_EQ(logged("gone.png").size(), 7u);
  EXPECT_FALSE(cache.load(dots + "/gone.png", spdlog::level::warn));  // the newest is still known
  EXPECT_EQ(logged("gone.png").size(), 7u);
  EXPECT_FALSE(cache.load(missing, spdlog::level::warn));
}

}  // namespace
}  // namespace zelvan::media
