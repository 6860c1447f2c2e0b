#pragma once
// Slows down guessing the remote-control password. Each client address may get the key wrong a
// few times at once; after that it earns one more try per interval, and until it has one its
// requests for keyed routes are refused unchecked, the right key included (else a guesser would
// only have to keep asking). An address that gives the right key starts afresh, and no address
// is held back by another's failures.
//
// Memory stays bounded: only addresses with failures not yet earned back are remembered, at most
// `max_addresses` of them; when that many are, every other address draws on one shared budget, so
// a guesser with more addresses than that gains no more tries than one more address would.
//
// Threads: every call may come from any thread; one mutex guards the table.
#include <boost/asio/ip/address.hpp>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace zelvan::studio::remote {

struct KeyGuessLimits {
  int free_failures = 10;                                              // wrong keys an address may give at once
  std::chrono::steady_clock::duration earn_back = std::chrono::seconds(3);  // for each try after those
  std::size_t max_addresses = 1024;                                    // remembered at once
};

class KeyGuesses {
 public:
  using Clock = std::chrono::steady_clock;

  explicit KeyGuesses(KeyGuessLimits limits = {}, std::function<Clock::time_point()> now = &Clock::now);

  // How long `client` must wait before its key is checked again; none: check it now.
  std::optional<Clock::duration> wait(const boost::asio::ip::address& client);
  // `client` gave a wrong key; it is charged one try.
  void failed(const boost::asio::ip::address& client);
  // `client` gave the right key (or none was asked for): it starts afresh.
  void passed(const boost::asio::ip::address& client);

 private:
  struct Budget {
    int tries;
    Clock::time_point earned_at;  // when the last try was earned back (or the first was taken)
  };
  // Two addresses of one IPv6 /64 are one client: one machine may own all of it.
  using Key = std::array<unsigned char, 16>;
  static Key key_of(const boost::asio::ip::address& client);

  // Earns back what `budget` has earned by now; whether it is whole again.
  bool earn_locked(Budget& budget, Clock::time_point now) const;
  // The budget `client` draws on, or none when it has nothing to pay back.
  Budget* budget_locked(const Key& key, Clock::time_point now);

  KeyGuessLimits limits_;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::map<Key, Budget> table_;  // guarded by mutex_
  Budget shared_;                // guarded by mutex_: of addresses the full table leaves out
};

// `wait` in whole seconds, rounded up: what a client is told to wait.
long whole_seconds(KeyGuesses::Clock::duration wait);

}  // namespace zelvan::studio::remote
