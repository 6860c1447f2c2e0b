#include "app/remote/random_text.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace zelvan::studio::remote {
namespace {

void fill_random(void* out, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(out);
  while (size > 0) {
    const ssize_t n = ::getrandom(bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    // A system without a random source cannot make a secret; no weaker stand-in is used.
    if (n <= 0) throw std::runtime_error("no random source");
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string random_password(std::size_t length) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  while (out.size() < length) {
    std::uint8_t byte = 0;
    fill_random(&byte, 1);
    // 248 is the largest multiple of 62 within a byte: taking only bytes below it keeps every
    // character equally likely.
    if (byte < 248) out.push_back(alphabet[byte % alphabet.size()]);
  }
  return out;
}

std::string random_nonce() {
  static constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<std::uint8_t, 16> bytes{};
  fill_random(bytes.data(), bytes.size());
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const std::uint8_t byte : bytes) {
    bits = (bits << 8) | byte;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(digits[(bits >> count) & 63]);
    }
  }
  if (count > 0) out.push_back(digits[(bits << (6 - count)) & 63]);
  return out;
}

}  // namespace zelvan::studio::remote
