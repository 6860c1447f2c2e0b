// The library list as the left panel shows it.
#include <gtest/gtest.h>

#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

class LibraryUpdateTest : public TitlesTest {};

TEST_F(LibraryUpdateTest, ShowingTheLibraryScansOnlyAnEmptyList) {
  App app = make_app();
  auto sent = run(update(app, Message::ShowLibrary{true}));
  EXPECT_TRUE(app.library_shown);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].is<Message::RefreshLibrary>());

  std::vector<library::Entry> entries = {
      {"/lib/A.zvtitle", "A", std::vector<std::uint8_t>(240 * 135 * 4, 7)},
      {"/lib/broken.zvtitle", "broken", std::nullopt},
  };
  app.library_loading = true;
  update(app, Message::LibraryScanned{entries});
  EXPECT_FALSE(app.library_loading);
  ASSERT_EQ(app.library_items.size(), 2u);
  EXPECT_EQ(app.library_items[0].name, "A");
  ASSERT_TRUE(app.library_items[0].thumbnail);
  EXPECT_EQ(app.library_items[0].thumbnail->picture().width, 240u);
  EXPECT_FALSE(app.library_items[1].thumbnail);

  update(app, Message::ShowLibrary{false});
  EXPECT_TRUE(run(update(app, Message::ShowLibrary{true})).empty());
  EXPECT_TRUE(app.library_shown);
}

}  // namespace
}  // namespace zelvan::titles::testing
