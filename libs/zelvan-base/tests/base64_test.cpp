#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelvan/base/base64.hpp"

namespace zelvan {
namespace {

TEST(Base64Test, DecodesOnlyStrictPaddedStandardText) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"", std::string()},
      {"Zg==", std::string("f")},
      {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")},
      {"Zm9vYmFy", std::string("foobar")},
      {"+/+/", std::string("\xfb\xff\xbf")},
      {"Zg", std::nullopt},          // unpadded
      {"Zm9", std::nullopt},         // length not a multiple of 4
      {"Zh==", std::nullopt},        // padding bits set
      {"Zm9=", std::nullopt},        // padding bits set
      {"Z===", std::nullopt},        // too much padding
      {"Zg==Zm9v", std::nullopt},    // padding inside
      {"Zm9v\nYmFy", std::nullopt},  // line break
      {"-_-_", std::nullopt},        // URL alphabet
      {"Zm 9", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(decode_base64(text), expected) << text;
}

}  // namespace
}  // namespace zelvan
