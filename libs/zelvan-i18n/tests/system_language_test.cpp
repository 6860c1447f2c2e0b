/*
 * Checks how locale variables turn into a code of the language list. One table of cases varies
 * LANG alone and covers the parsing; another sets all four variables and covers which of them
 * wins. The environment is read at each call, so a test can change it between two calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "zelvan/i18n/i18n.hpp"
#include "zelvan/testing/temp_env.hpp"

namespace zelvan::i18n {
namespace {

using SystemLanguage = testing::TempEnv;  // starts with LANGUAGE, LC_ALL, LC_MESSAGES unset, LANG=C

// "zh_HK.UTF-8" is cut at the point and becomes "zh-hk", where "hk" selects "zh-TW"; "zh_SG" has
// no such mark and gives "zh-CN". "fil_PH" is reduced to "fil" and then renamed "tl". "mni_IN"
// gives "en", because the list has "mni-Mtei" but no plain "mni".
TEST_F(SystemLanguage, FromLang) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"zh_HK.UTF-8", "zh-TW"}, {"zh_SG", "zh-CN"},      {"zh_TW", "zh-TW"},     {"zh_CN.GB2312", "zh-CN"},
      {"zh", "zh-CN"},          {"zh-Hant", "zh-TW"},    {"zh_MO", "zh-TW"},     {"nb_NO.UTF-8", "no"},
      {"nn_NO", "no"},          {"iw_IL", "he"},         {"fil_PH", "tl"},       {"jw_ID", "jv"},
      {"de_AT", "de"},          {"pt_BR.UTF-8", "pt"},   {"C", "en"},            {"POSIX", "en"},
      {"C.UTF-8", "en"},        {"xx_YY", "en"},         {"mni_IN", "en"},       {"z", "en"},
      // The codeset and the modifier are not part of the language.
      {"fr.UTF-8", "fr"},       {"de_DE@euro", "de"},    {"de_DE.UTF-8@euro", "de"}, {"sr@latin", "sr"},
      {"ca_ES@valencia", "ca"}, {"ja_JP.eucJP", "ja"},
  };
  for (const auto& [lang, expected] : cases) {
    env().set("LANG", lang);
    EXPECT_EQ(system_language(), expected) << lang;
  }
}

TEST_F(SystemLanguage, NoLocaleAtAllIsEnglish) {
  env().unset("LANG");
  EXPECT_EQ(system_language(), "en");
  env().set("LANG", "");
  EXPECT_EQ(system_language(), "en");
}

// A null pointer stands for an unset variable and "" for one set to nothing; both are passed over.
// In ":fr_FR:es" the first colon is at 0, so that empty entry is skipped and the next, "fr_FR",
// decides.
TEST_F(SystemLanguage, PrecedenceOfTheVariables) {
  struct Case {
    const char* language;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    std::string_view expected;
  };
  const Case cases[] = {
      {"es:fr", "de_DE", "it_IT", "nl_NL", "es"},
      {":fr_FR:es", nullptr, nullptr, "nl_NL", "fr"},  // the first entry that is not empty
      {"", "de_DE", "it_IT", "nl_NL", "de"},           // an empty LANGUAGE is no list
      {nullptr, "de_DE", "it_IT", "nl_NL", "de"},
      {nullptr, nullptr, "it_IT", "nl_NL", "it"},
      {nullptr, "", "it_IT", "nl_NL", "it"},
      {nullptr, nullptr, nullptr, "nl_NL", "nl"},
      {"xx", nullptr, nullptr, "nl_NL", "en"},  // the first preferred locale decides, even when unknown
  };
  for (const Case& c : cases) {
    const std::pair<const char*, const char*> vars[] = {
        {"LANGUAGE", c.language}, {"LC_ALL", c.lc_all}, {"LC_MESSAGES", c.lc_messages}, {"LANG", c.lang}};
    for (const auto& [name, value] : vars) {
      if (value) env().set(name, value);
      else env().unset(name);
    }
    EXPECT_EQ(system_language(), c.expected) << (c.language ? c.language : "-") << " / " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace zelvan::i18n
