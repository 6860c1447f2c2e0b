// Slowing down password guessing: the budget of wrong keys per client address on a clock the
// test moves, a table that stays bounded whatever the number of addresses, and a real server
// where one address that guesses is refused while the right key from another works at once.
#include <gtest/gtest.h>

#include <chrono>

#include "app/remote/key_guesses.hpp"
#include "app/remote/server.hpp"
#include "remote_server.hpp"

namespace zelvan::studio::remote {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::make_address;

// Holds the test's own clock, so time passes only where a test adds to `now` and the waits can be
// compared exactly.
class KeyGuessesTest : public ::testing::Test {
 protected:
  // The clock function captures the fixture and reads `now` at each call, so a later `now += 4s`
  // is seen by an object already built. The returned object must therefore not outlive the
  // fixture.
  KeyGuesses guesses_with(KeyGuessLimits limits) {
    return KeyGuesses(limits, [this] { return now; });
  }
  KeyGuesses::Clock::time_point now{};
};

// Traces one address from a full budget of three down to nothing, back to one try, and back to
// full.
TEST_F(KeyGuessesTest, AFewFailuresAreFreeThenOneTryIsEarnedBackPerInterval) {
  auto guesses = guesses_with({.free_failures = 3, .earn_back = 10s, .max_addresses = 8});
  const auto guesser = make_address("192.168.1.9");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(guesses.wait(guesser), std::nullopt) << i;
    guesses.failed(guesser);
  }
  // Three failures at the same instant have used up the budget, so the next try is a whole
  // interval away; 4 s later 6 s of it remain.
  EXPECT_EQ(guesses.wait(guesser), 10s);
  now += 4s;
  EXPECT_EQ(guesses.wait(guesser), 6s);
  EXPECT_EQ(guesses.wait(make_address("192.168.1.10")), std::nullopt) << "another address is not held back";
  now += 6s;
  EXPECT_EQ(guesses.wait(guesser), std::nullopt);
  // The one try earned back after 10 s is spent here, which starts another full wait.
  guesses.failed(guesser);
  EXPECT_EQ(guesses.wait(guesser), 10s) << "one try per interval";
  // 30 s is three intervals of 10 s, enough to restore all three tries.
  now += 30s;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(guesses.wait(guesser), std::nullopt) << "all earned back, " << i;
    guesses.failed(guesser);
  }
  EXPECT_EQ(guesses.wait(guesser), 10s);
}

// With two free failures, the second failure would already cause a wait if `passed` had not wiped
// the first. It takes one more failure after that to reach the limit.
TEST_F(KeyGuessesTest, TheRightKeyStartsAfresh) {
  auto guesses = guesses_with({.free_failures = 2, .earn_back = 10s, .max_addresses = 8});
  const auto client = make_address("10.0.0.2");
  guesses.failed(client);
  guesses.passed(client);
  guesses.failed(client);
  EXPECT_EQ(guesses.wait(client), std::nullopt);
  guesses.failed(client);
  EXPECT_EQ(guesses.wait(client), 10s);
}

// One free failure makes a single wrong key enough to hold a client back, so each check shows
// directly whether two addresses count as the same client.
TEST_F(KeyGuessesTest, OneClientIsOneAddressOrOneIpv6Network) {
  auto guesses = guesses_with({.free_failures = 1, .earn_back = 10s, .max_addresses = 8});
  guesses.failed(make_address("2001:db8:1:2::1"));
  EXPECT_EQ(guesses.wait(make_address("2001:db8:1:2:ffff::9")), 10s) << "same /64";
  EXPECT_EQ(guesses.wait(make_address("2001:db8:1:3::1")), std::nullopt);
  guesses.failed(make_address("10.1.2.3"));
  EXPECT_EQ(guesses.wait(make_address("::ffff:10.1.2.3")), 10s) << "the same IPv4 address, mapped";
  EXPECT_EQ(guesses.wait(make_address("10.1.2.4")), std::nullopt);
}

// More guessing addresses than the table holds gain no more tries than one more address would;
// once the table's addresses have earned their tries back, it has room again.
TEST_F(KeyGuessesTest, AddressesBeyondAFullTableShareOneBudget) {
  // Four addresses get an entry of their own with two tries each, and the other 96 share two
  // tries: 4 * 2 + 2 = 10 checks in all.
  auto guesses = guesses_with({.free_failures = 2, .earn_back = 10s, .max_addresses = 4});
  int checked = 0;
  for (int host = 1; host <= 100; ++host) {
    const auto address = make_address("10.9.0." + std::to_string(host));
    for (int i = 0; i < 2; ++i) {
      // A returned wait means the key would not be checked, so the attempt neither counts nor
      // records a failure.
      if (guesses.wait(address)) continue;
      ++checked;
      guesses.failed(address);
    }
  }
  EXPECT_EQ(checked, (4 + 1) * 2);
  EXPECT_TRUE(guesses.wait(make_address("10.9.1.1"))) << "the shared budget is spent";
  // Two intervals earn back both failures, for the table's addresses as well as for the shared
  // budget.
  now += 20s;
  EXPECT_EQ(guesses.wait(make_address("10.9.1.1")), std::nullopt);
}

TEST(KeyGuessesServerTest, AGuessingAddressIsRefusedWhileTheRightKeyWorksAtOnceFromAnother) {
  auto started = start(0, "right", testing::still_engine(), {});
  ASSERT_TRUE(started) << started.error().to_string();
  const std::uint16_t port = started->port;
  const auto state = [port](const char* key, const char* from) {
    return testing::fetch(port, {"GET", std::string("/api/state?key=") + key, {}, {}, from});
  };
  // The loop stops at the first answer that is not 401 and keeps it. A transfer failure has status
  // 0 and so does not end the loop; the cap of 100 does.
  int wrong = 0;
  testing::Reply refused;
  for (int i = 0; i < 100 && refused.status == 0; ++i) {
    const testing::Reply reply = state("guess", "127.0.0.1");
    if (reply.status == 401) ++wrong;
    else refused = reply;
  }
  EXPECT_EQ(refused.status, 429) << "guessing from one address is slowed down";
  // The count is held to a range, 10 to 19, rather than to one number, so the test does not depend
  // on the server's exact limits.
  EXPECT_GE(wrong, 10) << "a few mistakes are free";
  EXPECT_LT(wrong, 20);
  EXPECT_NE(refused.header("retry-after"), "(none)");
  EXPECT_EQ(state("right", "127.0.0.1").status, 429) << "not even the right key is checked for the guesser";
  EXPECT_EQ(state("right", "127.0.0.2").status, 200) << "another address is not held back";
  EXPECT_EQ(state("guess", "127.0.0.3").status, 401);
  EXPECT_TRUE(started->actions->drain().empty());
}

}  // namespace
}  // namespace zelvan::studio::remote
