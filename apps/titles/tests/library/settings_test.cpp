// The settings file and the default library folder.
#include <gtest/gtest.h>

#include "library/settings.hpp"
#include "support.hpp"

namespace zelvan::titles::testing {
namespace {

class SettingsTest : public TitlesTest {};

TEST_F(SettingsTest, ReadsTheLibraryFolderAndFallsBackSilently) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::optional<std::filesystem::path> library;
  };
  const std::vector<Case> cases = {
      {"missing file", std::nullopt, std::nullopt},
      {"a folder", R"({"library": "/media/shows"})", "/media/shows"},
      {"pretty form", "{\n  \"library\": \"/media/shows\"\n}", "/media/shows"},
      {"null and an unknown member", R"({"library": null, "theme": {"x": [1]}})", std::nullopt},
      {"member missing", "{}", std::nullopt},
      {"not JSON", "library = /media", std::nullopt},
      {"wrong type", R"({"library": 3})", std::nullopt},
      {"repeated library", R"({"library": "/a", "library": "/b"})", std::nullopt},
      {"trailing text", R"({"library": "/a"} x)", std::nullopt},
      {"not an object", R"("library")", std::nullopt},
      {"an array of the values", R"(["/a"])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = config_dir() / "zelvan" / "titles.json";
    std::filesystem::remove(file);
    if (c.text) write("config/zelvan/titles.json", *c.text);
    ASSERT_EQ(library::settings_path(), file);
    EXPECT_EQ(Settings::read(file).library, c.library);
    if (c.text) {
      EXPECT_EQ(make_app().settings.library, c.library);
    }
  }
}

TEST_F(SettingsTest, DefaultFolderIsInDocumentsElseHomeElseHere) {
  EXPECT_EQ(default_library_dir(), root() / "Documents" / "zelvan Titles");
  EXPECT_EQ((Settings{"/srv/titles"}.library_dir()), "/srv/titles");
  EXPECT_EQ(Settings{}.library_dir(), root() / "Documents" / "zelvan Titles");

  env().unset("XDG_DOCUMENTS_DIR");
  write("config/user-dirs.dirs",
        "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(default_library_dir(), root() / "Dokumente" / "zelvan Titles");

  std::filesystem::remove(config_dir() / "user-dirs.dirs");
  EXPECT_EQ(default_library_dir(), root() / "zelvan Titles");

  env().unset("HOME");
  env().unset("XDG_CONFIG_HOME");
  EXPECT_EQ(default_library_dir(), std::filesystem::path(".") / "zelvan Titles");
  EXPECT_EQ(library::settings_path(), std::nullopt);
}

}  // namespace
}  // namespace zelvan::titles::testing
