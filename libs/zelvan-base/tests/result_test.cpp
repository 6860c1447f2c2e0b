/*
 * Checks that a Result holds a value or an error, and that context wraps only errors.
 */
#include <gtest/gtest.h>

#include "zelvan/base/result.hpp"

using namespace zelvan;

TEST(Result, CarriesValueOrErrorWithCauseChain) {
  Result<int> good = 5;
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 5);

  Result<int> bad = Error("disk full");
  bad = std::move(bad).context("writing file").context("saving title");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "saving title");
  EXPECT_EQ(bad.error().to_string(), "saving title: writing file: disk full");
  // The outermost message isn't a cause: only "writing file" and "disk full" count.
  EXPECT_EQ(bad.error().causes().size(), 2u);

  Result<int> still_good = Result<int>(7).context("unused");
  EXPECT_EQ(*still_good, 7);
}
