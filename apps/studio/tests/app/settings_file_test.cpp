// The settings file: what a file gives, what makes it unusable, and how it is saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/settings/file.hpp"
#include "studio_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

namespace fs = std::filesystem;

AppSettings normalised_defaults() {
  auto s = AppSettings::defaults();
  normalise(s);
  return s;
}

std::vector<fs::path> set_aside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("studio-settings.json.unreadable-")) found.push_back(entry.path());
  return found;
}

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class SettingsFileTest : public StudioTest {
 protected:
  LoadedSettings load(const std::string& text) {
    write("config/zelvan/studio-settings.json", text);
    return load_settings(settings_file());
  }
};

TEST_F(SettingsFileTest, MissingKeysTakeTheirDefaults) {
  const auto loaded = load(R"({"bitrate_kbps": 8000, "unknown": [1, {"x": null}]})");
  auto expected = normalised_defaults();
  expected.bitrate_kbps = 8000;
  EXPECT_EQ(loaded.settings, expected);
  EXPECT_TRUE(loaded.read);
  EXPECT_FALSE(loaded.held_remote);
  EXPECT_TRUE(loaded.file.saving);
}

TEST_F(SettingsFileTest, VideosFolderFromTheUserDirectories) {
  write("config/user-dirs.dirs", "# comment\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  EXPECT_EQ(AppSettings::defaults().record_folder, root() / "Filme");
  EXPECT_EQ(AppSettings::defaults().dazeraredid_folder, root() / "Filme");
  fs::remove(config_dir() / "user-dirs.dirs");
  EXPECT_EQ(AppSettings::defaults().record_folder, ".");
}

TEST_F(SettingsFileTest, DestinationsAndStingersAreToppedUpOrCut) {
  struct Case {
    std::string destinations;
    std::vector<Platform> platforms;
  };
  const std::string one = R"({"enabled": false, "platform": "Facebook", "url": "rtmps://f", "key": ""})";
  const Case cases[] = {
      {"[]", {Platform::Kick, Platform::CustomRtmp, Platform::Srt, Platform::YouTube, Platform::Twitch}},
      {"[" + one + "]", {Platform::Facebook, Platform::Kick, Platform::CustomRtmp, Platform::Srt, Platform::YouTube}},
      {"[" + one + "," + one + "," + one + "," + one + "," + one + "," + one + "," + one + "]",
       std::vector<Platform>(7, Platform::Facebook)},
  };
  for (const auto& c : cases) {
    const auto loaded = load(R"({"destinations": )" + c.destinations + R"(, "stingers": [null, null, null]})");
    std::vector<Platform> platforms;
    for (const auto& d : loaded.settings.destinations) platforms.push_back(d.platform);
    EXPECT_EQ(platforms, c.platforms) << c.destinations;
    EXPECT_EQ(loaded.settings.stingers.size(), 8u);
  }
}

// Whatever makes the file unusable, every setting takes its default, and the file is moved
// aside untouched, so that no later save overwrites it.
TEST_F(SettingsFileTest, UnusableFileGivesDefaultsAndIsMovedAside) {
  const std::string bad[] = {
      R"({"bitrate_kbps": 8000, "bitrate_kbps": 9000})",
      R"({"bitrate_kbps": "8000"})",
      R"({"bitrate_kbps": -1})",
      R"({"video": {"width": 0, "height": 720, "fps": 30}})",
      R"({"video": {"width": 1280, "height": 720, "fps": 1000}})",
      R"({"video": {"width": 1280, "height": 720}})",
      R"({"remote": {"enabled": true, "password": ""}})",
      R"({"remote": {"enabled": true, "port": 70000, "password": ""}})",
      R"({"transition": "Dissolve"})",
      R"({"container": "Avi"})",
      R"({"destinations": [{"enabled": true, "platform": "Vimeo", "url": "", "key": ""}]})",
      R"({"bitrate_kbps": 8000} x)",
      R"({"bitrate_kbps": 8000}})",
      "",
      "\xef\xbb\xbf{}",
      "{\"ndi_name\": \"\xff\"}",
  };
  LogCapture log;
  for (const auto& text : bad) {
    const auto loaded = load(text);
    EXPECT_EQ(loaded.settings, normalised_defaults()) << text;
    EXPECT_FALSE(loaded.read) << text;
    EXPECT_TRUE(loaded.file.saving) << text;
    EXPECT_FALSE(fs::exists(settings_file())) << text;
    const auto aside = set_aside(settings_file().parent_path());
    ASSERT_EQ(aside.size(), 1u) << text;
    EXPECT_EQ(read(aside[0]), text);
    fs::remove(aside[0]);
  }
  const auto lines = log.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("warning settings file ")) << lines.back();
  EXPECT_NE(lines.back().find("; moved to "), std::string::npos) << lines.back();
}

// A file that cannot be moved (here one the kernel owns) turns saving off for the run.
TEST_F(SettingsFileTest, FileThatCannotBeMovedTurnsSavingOff) {
  const auto loaded = load_settings("/proc/version");
  EXPECT_EQ(loaded.settings, normalised_defaults());
  EXPECT_FALSE(loaded.file.saving);
  EXPECT_TRUE(fs::exists("/proc/version"));
}

TEST_F(SettingsFileTest, RemoteKeyIsReported) {
  EXPECT_TRUE(load(R"({"remote": {"enabled": false, "port": 9000, "password": "pw"}})").held_remote);
  EXPECT_FALSE(load(R"({"ndi_name": "A"})").held_remote);
  EXPECT_FALSE(load_settings(std::nullopt).read);
}

TEST_F(SettingsFileTest, SavedPrivatelyInPlaceAndReadBackTheSame) {
  auto settings = normalised_defaults();
  settings.destinations[0].key = "secret-key";
  settings.remote.password = "pw";
  settings.stingers[2] = StingerConfig{"/clips/a.webm", 0.25f};
  settings.shortcuts = {{"Ctrl+1", Action::Preview{1}}};
  settings.midi = {{"cc 1 7", Action::OverlayToggle{2, 3}}};
  write("config/zelvan/studio-settings.json", R"({"extra": 1})");
  ::chmod(settings_file().c_str(), 0644);
  ::chmod(settings_file().parent_path().c_str(), 0755);

  ASSERT_TRUE(save_settings(SettingsFile{settings_file(), true}, settings));
  EXPECT_EQ(mode_of(settings_file()), 0600u);
  EXPECT_EQ(mode_of(settings_file().parent_path()), 0700u);
  const auto text = read(settings_file());
  EXPECT_TRUE(text.starts_with("{\n  \"video\": {\n    \"width\": 1280,\n    \"height\": 720,\n    \"fps\": 30\n  },\n"
                               "  \"bitrate_kbps\": 4500,\n"))
      << text;
  EXPECT_TRUE(text.ends_with("\n}")) << text;
  EXPECT_EQ(text.find("extra"), std::string::npos);

  const auto loaded = load_settings(settings_file());
  EXPECT_TRUE(loaded.read);
  EXPECT_TRUE(loaded.held_remote);
  EXPECT_EQ(loaded.settings, settings);
}

TEST_F(SettingsFileTest, NothingSavedWithoutAPathOrWithSavingOff) {
  const auto settings = normalised_defaults();
  EXPECT_TRUE(save_settings(SettingsFile{std::nullopt, true}, settings));
  EXPECT_TRUE(save_settings(SettingsFile{settings_file(), false}, settings));
  EXPECT_FALSE(fs::exists(settings_file()));
}

TEST_F(SettingsFileTest, PathFollowsTheConfigurationFolder) {
  EXPECT_EQ(settings_path(), config_dir() / "zelvan" / "studio-settings.json");
  env().set("XDG_CONFIG_HOME", "relative/dir");
  EXPECT_EQ(settings_path(), root() / ".config" / "zelvan" / "studio-settings.json");
  env().unset("HOME");
  EXPECT_EQ(settings_path(), std::nullopt);
}

TEST_F(SettingsFileTest, SrtPlatformTakesItsAddress) {
  EXPECT_EQ(Destination::for_platform(Platform::Srt).url, "srt://");
  EXPECT_EQ(Destination::for_platform(Platform::Kick).url, "rtmps://");
  EXPECT_EQ(platform_label(Platform::CustomRtmp), "Other (RTMP)");
}

}  // namespace
}  // namespace zelvan::studio::testing
