// Names for new template files and export folders that take no existing one's place.
#include <gtest/gtest.h>

#include "library/free_path.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::titles::testing {
namespace {

class FreePathTest : public zelvan::testing::TempEnv {};

TEST_F(FreePathTest, NamesAreMadeSafeTrimmedAndNumberedPastTakenOnes) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"News: 9/11?", "News_ 9_11_ 2.zvtitle"},  // the first is taken below
      {"a\"b*c<d>e\\f|g", "a_b_c_d_e_f_g.zvtitle"},
      {"\u3000 \t", "title.zvtitle"},  // Unicode white space only
      {"\u00a0Score\u2003", "Score.zvtitle"},
      {"", "title.zvtitle"},
  };
  write("News_ 9_11_.zvtitle", "{}");
  for (const Case& c : cases) EXPECT_EQ(library::free_path(root(), c.name), root() / c.expected) << c.name;

  write("Score.zvtitle", "");
  write("Score 2.zvtitle", "");
  std::filesystem::create_directory_symlink(root() / "nowhere", root() / "Score 3.zvtitle");
  EXPECT_EQ(library::free_path(root(), "Score"), root() / "Score 4.zvtitle") << "a broken link takes its name";

  EXPECT_EQ(library::free_folder(root(), "Score"), root() / "Score");
  std::filesystem::create_directory(root() / "Score");
  EXPECT_EQ(library::free_folder(root(), "Score"), root() / "Score 2");
}

}  // namespace
}  // namespace zelvan::titles::testing
