// Shortest round-trip number text in the form the record files use: the digits come from the
// standard library's shortest conversion, and the layout keeps plain decimal for moderate
// magnitudes and always shows a fraction or an exponent (48.0, 0.5, 1e20, 1.5e-7).
#include <charconv>
#include <cstdlib>
#include <string>

#include "zelvan/base/json.hpp"

namespace zelvan::json {
namespace {

// `max_whole_digits`: the most digits before the point written without exponent;
// `max_leading_zeros`: the most zeros after the point before the first digit.
template <class F>
std::string shortest_text(F value, int max_whole_digits, int max_leading_zeros) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

  // "-d.ddde±xx": sign, digits without the point, decimal exponent of the first digit.
  std::string out;
  std::size_t i = 0;
  if (scientific[i] == '-') {
    out += '-';
    ++i;
  }
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (; i < e; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

  if (digits == "0") return out + "0.0";
  const int length = static_cast<int>(digits.size());
  const int whole = exponent + 1;  // digits before the point; ≤ 0 for magnitudes below 1
  if (whole >= length && whole <= max_whole_digits) {
    out += digits;
    out.append(static_cast<std::size_t>(whole - length), '0');
    out += ".0";
  } else if (whole > 0 && whole <= max_whole_digits) {
    out.append(digits, 0, static_cast<std::size_t>(whole));
    out += '.';
    out.append(digits, static_cast<std::size_t>(whole));
  } else if (whole <= 0 && -whole <= max_leading_zeros) {
    out += "0.";
    out.append(static_cast<std::size_t>(-whole), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(exponent);
  }
  return out;
}

}  // namespace

std::string number_text(float value) { return shortest_text(value, 13, 5); }
std::string number_text(double value) { return shortest_text(value, 16, 4); }

}  // namespace zelvan::json
