#include "app/remote/key_guesses.hpp"

#include <algorithm>
#include <iterator>

namespace zelvan::studio::remote {

KeyGuesses::KeyGuesses(KeyGuessLimits limits, std::function<Clock::time_point()> now)
    : limits_(limits), now_(std::move(now)), shared_{limits.free_failures, {}} {}

KeyGuesses::Key KeyGuesses::key_of(const boost::asio::ip::address& client) {
  if (client.is_v6() && !client.to_v6().is_v4_mapped()) {
    Key key = client.to_v6().to_bytes();
    std::fill(key.begin() + 8, key.end(), 0);
    return key;
  }
  const auto v4 = client.is_v4() ? client.to_v4() : client.to_v6().to_v4();
  return boost::asio::ip::make_address_v6(boost::asio::ip::v4_mapped, v4).to_bytes();
}

bool KeyGuesses::earn_locked(Budget& budget, Clock::time_point now) const {
  if (budget.tries < limits_.free_failures && now > budget.earned_at) {
    const auto earned = (now - budget.earned_at) / limits_.earn_back;
    const auto room = limits_.free_failures - budget.tries;
    budget.tries += static_cast<int>(std::min<decltype(earned)>(earned, room));
    budget.earned_at += earned * limits_.earn_back;
  }
  return budget.tries >= limits_.free_failures;
}

KeyGuesses::Budget* KeyGuesses::budget_locked(const Key& key, Clock::time_point now) {
  if (const auto found = table_.find(key); found != table_.end()) {
    if (!earn_locked(found->second, now)) return &found->second;
    table_.erase(found);
    return nullptr;
  }
  if (table_.size() < limits_.max_addresses) return nullptr;
  for (auto entry = table_.begin(); entry != table_.end();)
    entry = earn_locked(entry->second, now) ? table_.erase(entry) : std::next(entry);
  if (table_.size() < limits_.max_addresses) return nullptr;
  earn_locked(shared_, now);
  return &shared_;
}

std::optional<KeyGuesses::Clock::duration> KeyGuesses::wait(const boost::asio::ip::address& client) {
  const std::lock_guard lock(mutex_);
  const auto now = now_();
  const Budget* budget = budget_locked(key_of(client), now);
  if (!budget || budget->tries > 0) return std::nullopt;
  return budget->earned_at + limits_.earn_back - now;
}

void KeyGuesses::failed(const boost::asio::ip::address& client) {
  const std::lock_guard lock(mutex_);
  const auto now = now_();
  const Key key = key_of(client);
  Budget* budget = budget_locked(key, now);
  if (!budget) budget = &table_.try_emplace(key, Budget{limits_.free_failures, now}).first->second;
  // A whole budget starts earning back from its first failure.
  if (budget->tries >= limits_.free_failures) budget->earned_at = now;
  budget->tries = std::max(budget->tries - 1, 0);
}

void KeyGuesses::passed(const boost::asio::ip::address& client) {
  const std::lock_guard lock(mutex_);
  table_.erase(key_of(client));
}

long whole_seconds(KeyGuesses::Clock::duration wait) {
  return static_cast<long>(std::chrono::ceil<std::chrono::seconds>(wait).count());
}

}  // namespace zelvan::studio::remote
