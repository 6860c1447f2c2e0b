// The memory a library scan takes, counted exactly (counting.hpp): a folder of many templates
// costs one page of thumbnails, not one per template.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "counting.hpp"
#include "library/scan.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::titles::library {
namespace {

class LibraryScanMemory : public zelvan::testing::TempEnv {};

TEST_F(LibraryScanMemory, AFolderOfManyTemplatesKeepsOnePageOfThumbnails) {
  constexpr std::size_t templates = 3 * page_size + 1;
  const media::Template empty;
  for (std::size_t i = 0; i < templates; ++i)
    ASSERT_TRUE(empty.save(root() / fmt::format("t{:04}.zvtitle", i)));
  constexpr std::size_t thumbnail_bytes = std::size_t(thumbnail_width) * thumbnail_height * 4;

  const counting::Mark mark;
  std::vector<Item> items = items_of(scan(root(), 0).entries);
  EXPECT_EQ(items.size(), page_size);
  // A page of thumbnails, the pictures of one thumbnail being drawn and the list of names.
  EXPECT_LE(mark.kept(), (page_size + 2) * thumbnail_bytes) << mark.kept() / thumbnail_bytes << " thumbnails kept";
  EXPECT_LE(mark.peak(), (page_size + 16) * thumbnail_bytes) << mark.peak() / thumbnail_bytes << " thumbnails at the peak";
}

}  // namespace
}  // namespace zelvan::titles::library
