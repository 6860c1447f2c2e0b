/*
 * Runs settings_path, init and choose against a temporary home and configuration folder set up
 * through environment variables. The cases plant a choice file or change the variables, call the
 * library, then check the current language and the bytes on disk. The language is shared by the
 * whole process, so the fixture puts it back to English after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::i18n {
namespace {

class LanguageChoice : public testing::TempEnv {
 protected:
  void TearDown() override {
    set_language("en");
    TempEnv::TearDown();
  }
  std::filesystem::path choice_file() const { return config_dir() / "zelvan" / "zelvan-studio.lang"; }
};

// The path is worked out from the environment at every call, so changes to the variables show at
// once, with no cached folder in between.
TEST_F(LanguageChoice, SettingsPathFollowsXdgThenHome) {
  EXPECT_EQ(settings_path("zelvan-studio"), choice_file());
  EXPECT_EQ(settings_path("zelvan-titles"), config_dir() / "zelvan" / "zelvan-titles.lang");
  env().set("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
  EXPECT_EQ(settings_path("zelvan-studio"), root() / ".config" / "zelvan" / "zelvan-studio.lang");
  env().unset("XDG_CONFIG_HOME");
  EXPECT_EQ(settings_path("zelvan-studio"), root() / ".config" / "zelvan" / "zelvan-studio.lang");
  env().unset("HOME");
  EXPECT_EQ(settings_path("zelvan-studio"), std::nullopt);
}

TEST_F(LanguageChoice, InitReadsTheChoiceFile) {
  env().set("LANG", "de_DE.UTF-8");
  const std::pair<std::string, std::string_view> cases[] = {
      {" es\n", "es"},           // white space around the code
      {"ES", "es"},              // the list's form
      {"zh-tw", "zh-TW"},
      {"\t he \r\n", "he"},
      {"nonsense", "de"},        // not a code: the system language
      {"", "de"},
      {"pt-BR", "de"},
      {"\xff\xfe", "de"},        // not text
  };
  for (const auto& [content, expected] : cases) {
    write("config/zelvan/zelvan-studio.lang", content);
    // Several rows in a row expect "de"; starting from English shows that init made the switch and
    // not the row before.
    set_language("en");
    init("zelvan-studio");
    EXPECT_EQ(current_language().code, expected) << content;
  }
}

TEST_F(LanguageChoice, InitWithoutAFileUsesTheSystemLanguage) {
  env().set("LANG", "fr_FR.UTF-8");
  init("zelvan-studio");
  EXPECT_EQ(current_language().code, "fr");
  env().unset("XDG_CONFIG_HOME");
  env().unset("HOME");
  env().set("LANG", "it");
  // With neither variable set there is no settings path, so init goes straight to the system
  // language.
  init("zelvan-titles");
  EXPECT_EQ(current_language().code, "it");
  // An unreadable choice (a folder in its place) also falls back.
  env().set("XDG_CONFIG_HOME", config_dir().string());
  // The path exists but is a folder, so reading it fails and init treats that as no choice.
  std::filesystem::create_directories(choice_file());
  init("zelvan-studio");
  EXPECT_EQ(current_language().code, "it");
}

// set_language stores the list's "pt" while save_choice writes the argument untouched. The two
// forms are compatible because init looks the file's content up without regard to case.
TEST_F(LanguageChoice, ChooseSwitchesAndSavesTheCodeAsGiven) {
  const auto saved = choose("zelvan-studio", "PT");
  EXPECT_TRUE(saved.ok());
  EXPECT_EQ(current_language().code, "pt");
  EXPECT_EQ(read(choice_file()), "PT");  // exactly as passed, no line end
  ASSERT_TRUE(choose("zelvan-studio", "es").ok());
  EXPECT_EQ(read(choice_file()), "es");
  set_language("en");
  init("zelvan-studio");
  EXPECT_EQ(current_language().code, "es");
  EXPECT_FALSE(std::filesystem::exists(config_dir() / "zelvan" / "zelvan-titles.lang"));
}

// Having no place to save counts as success, not as an error. The fixture's folder still exists
// and must stay empty.
TEST_F(LanguageChoice, ChooseWithoutConfigFolderOnlySwitches) {
  env().unset("XDG_CONFIG_HOME");
  env().unset("HOME");
  EXPECT_TRUE(choose("zelvan-studio", "he").ok());
  EXPECT_EQ(current_language().code, "he");
  EXPECT_TRUE(std::filesystem::is_empty(config_dir()));
}

TEST_F(LanguageChoice, FailedSaveKeepsTheSwitchAndTheOldFile) {
  write("config/zelvan/zelvan-studio.lang", "es");
  // Permission bits don't stop root, so the save would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  ::chmod((config_dir() / "zelvan").c_str(), 0500);
  // Mode 0500 forbids new entries in the folder, though the old file itself stays writable. The
  // mode is restored before the checks, so a failed one can't leave the folder locked.
  const auto saved = choose("zelvan-studio", "fr");
  ::chmod((config_dir() / "zelvan").c_str(), 0700);
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(current_language().code, "fr");
  EXPECT_EQ(read(choice_file()), "es");
}

// The error of create_directories is dropped in save_choice, so it is the write that has to report
// the failure. The language has already switched by then.
TEST_F(LanguageChoice, FolderThatCannotBeMadeFailsTheSave) {
  write("config/zelvan", "a file where the folder should be");
  EXPECT_FALSE(choose("zelvan-studio", "fr").ok());
  EXPECT_EQ(current_language().code, "fr");
}

}  // namespace
}  // namespace zelvan::i18n
