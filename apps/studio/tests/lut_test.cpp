#include "engine/effects/lut.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvan::studio {
namespace {

// A size-n lattice with one "r g b" data line per entry.
std::string cube_text(std::size_t size, std::size_t lines, std::string_view eol = "\n") {
  std::string text = "LUT_3D_SIZE " + std::to_string(size);
  text += eol;
  for (std::size_t i = 0; i < lines; ++i) {
    text += "0.5 0.25 1";
    text += eol;
  }
  return text;
}

constexpr std::string_view decorated_cube =
    "# made by hand\n"
    "TITLE \"two points\"\n"
    "\n"
    "DOMAIN_MIN 0 0 0\n"
    "DOMAIN_MAX 1 1 1\n"
    "LUT_3D_SIZE 2\n"
    "   # indented comment\n"
    "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1";

TEST(LutParse, ReadsDecoratedFileInFileOrder) {
  auto lut = Lut::parse(decorated_cube);
  ASSERT_TRUE(lut) << lut.error().message();
  EXPECT_EQ(lut->size, 2u);
  ASSERT_EQ(lut->table.size(), 8u);
  // Red fastest: entry r + 2g + 4b.
  EXPECT_EQ(lut->table[1], (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(lut->table[2], (std::array<float, 3>{0, 1, 0}));
  EXPECT_EQ(lut->table[4], (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(lut->table[7], (std::array<float, 3>{1, 1, 1}));
}

TEST(LutParse, CarriageReturnLineFeedReadsTheSame) {
  std::string crlf;
  for (char c : decorated_cube) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  auto plain = Lut::parse(decorated_cube);
  auto windows = Lut::parse(crlf);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(windows) << windows.error().message();
  EXPECT_EQ(*plain, *windows);
}

TEST(LutParse, EntryCountMustBeSizeCubed) {
  EXPECT_TRUE(Lut::parse(cube_text(33, 35937)));
  auto short_by_one = Lut::parse(cube_text(33, 35936));
  ASSERT_FALSE(short_by_one);
  EXPECT_EQ(short_by_one.error().message(), "not a 3D .cube LUT");
  EXPECT_FALSE(Lut::parse(cube_text(2, 9)));
}

TEST(LutParse, RefusedFilesNameTheirFault) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"LUT_3D_SIZE 1\n0 0 0\n", "not a 3D .cube LUT"},
      {"LUT_3D_SIZE 0\n", "not a 3D .cube LUT"},
      {"0 0 0\n1 1 1\n", "not a 3D .cube LUT"},  // no size line at all
      {"LUT_1D_SIZE 2\n0 0 0\n1 1 1\n", "not a 3D .cube LUT"},
      {"", "not a 3D .cube LUT"},
      {"LUT_3D_SIZE 17x\n", "invalid digit found in string"},
      {"LUT_3D_SIZE -17\n", "invalid digit found in string"},
      {"LUT_3D_SIZE +\n", "invalid digit found in string"},
      {"LUT_3D_SIZE ++2\n", "invalid digit found in string"},
      {"LUT_3D_SIZE 2.0\n", "invalid digit found in string"},
      {"LUT_3D_SIZE\n", "cannot parse integer from empty string"},
      {"LUT_3D_SIZE   \t\n", "cannot parse integer from empty string"},
      {"LUT_3D_SIZE 99999999999999999999999\n", "number too large to fit in target type"},
      // A size whose cube overflows 64 bits is refused, not wrapped around.
      {"LUT_3D_SIZE 4294967296\n", "not a 3D .cube LUT"},
      {"LUT_3D_SIZE 2\n\xff\xfe 0 0\n", "stream did not contain valid UTF-8"},
      {"LUT_3D_SIZE 2\n\xc0\xaf\n", "stream did not contain valid UTF-8"},      // overlong '/'
      {"LUT_3D_SIZE 2\n\xed\xa0\x80\n", "stream did not contain valid UTF-8"},  // surrogate
  };
  for (const auto& c : cases) {
    auto lut = Lut::parse(c.text);
    ASSERT_FALSE(lut) << c.text;
    EXPECT_EQ(lut.error().message(), c.error) << c.text;
  }
}

TEST(LutParse, SizeLineForms) {
  // A leading plus sign, Unicode white space around the number and a later line replacing an
  // earlier one.
  const std::string lattice = "0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
  for (const std::string head : {"LUT_3D_SIZE +2\n", "LUT_3D_SIZE\u30002\u00a0\n", "LUT_3D_SIZE\t2\r\n",
                                 "LUT_3D_SIZE 5\nLUT_3D_SIZE 2\n", "\u2003 LUT_3D_SIZE 2\n"}) {
    auto lut = Lut::parse(head + lattice);
    ASSERT_TRUE(lut) << head << lut.error().message();
    EXPECT_EQ(lut->size, 2u);
  }
}

TEST(LutParse, DataLinesKeepOnlyThreeNumberLines) {
  const std::string head = "LUT_3D_SIZE 2\n";
  const std::string rest = "1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
  struct Case {
    std::string first_line;  // read in place of the lattice's first entry
    std::array<float, 3> entry;
  };
  const Case cases[] = {
      {"0.1 word 0.2 0.3\n", {0.1f, 0.2f, 0.3f}},
      {"0.5 0.5\n9 9 9 9\n0 0 0\n", {0, 0, 0}},  // two and four numbers: skipped
      {"+1.5 -2e1 .25\n", {1.5f, -20.0f, 0.25f}},
      {"1.\u20030.5\u00a0\t2\n", {1.0f, 0.5f, 2.0f}},
      {"1e-999 -1e-999 0\n", {0.0f, -0.0f, 0.0f}},  // below float's range: zero
      {"0x10 0 0 0\n", {0, 0, 0}},  // hexadecimal is not a number here
      {"+-1 0 0 0\n", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto lut = Lut::parse(head + c.first_line + rest);
    ASSERT_TRUE(lut) << c.first_line << lut.error().message();
    EXPECT_EQ(lut->table.front(), c.entry) << c.first_line;
  }
}

TEST(LutParse, NonFiniteValuesFailWithTheirLineNumber) {
  // Whatever spelling reads as a number: a NaN or an infinity in the table would spread to every
  // pixel blended with it. The bad line is the fourth, after two keyword lines and a comment.
  const std::string head = "TITLE \"t\"\nLUT_3D_SIZE 2\n# c\n";
  const std::string rest = "1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";
  for (const std::string bad_line :
       {"0 nan 0", "0 NaN 0", "0 0 -nan", "0 +NAN 0", "0 nan(17) 0", "0 nan() 0", "0 inf 0", "0 -INF 0",
        "0 0 +infinity", "0 Infinity 0", "0 1e999 0", "0 0 -3.5e38", "0\u2003nan\u00a00", "-nan 0 0",
        "0 nan 0 0",  // four numbers, so not an entry, but still not a number a table can hold
        "0 0 nan\r"}) {
    auto lut = Lut::parse(head + bad_line + "\n" + rest);
    ASSERT_FALSE(lut) << bad_line;
    EXPECT_EQ(lut.error().message(), "line 4: not a finite number") << bad_line;
  }
  // Lines that start with a letter are keywords, whatever follows.
  EXPECT_TRUE(Lut::parse(head + "nan 0 0\n0 0 0\n" + rest));
  EXPECT_TRUE(Lut::parse(head + "0 0 0\n" + rest + "# nan inf\n"));
}

TEST(LutParse, HugeClaimedSizeAndGarbageStayBounded) {
  // A billion claimed entries with three lines of data: refused without reserving the table.
  auto huge = Lut::parse("LUT_3D_SIZE 1000\n0 0 0\n1 1 1\n0.5 0.5 0.5\n");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "not a 3D .cube LUT");

  // Ten megabytes of printable garbage with the odd newline.
  std::string garbage(10 << 20, '\0');
  std::uint32_t state = 12345;
  for (auto& c : garbage) {
    state = state * 1664525u + 1013904223u;
    const auto r = state >> 24;
    c = r % 61 == 0 ? '\n' : static_cast<char>(' ' + r % 95);
  }
  auto refused = Lut::parse("LUT_3D_SIZE 1000\n" + garbage);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "not a 3D .cube LUT");

  garbage[100] = '\x80';
  EXPECT_EQ(Lut::parse(garbage).error().message(), "stream did not contain valid UTF-8");
}

}  // namespace
}  // namespace zelvan::studio
