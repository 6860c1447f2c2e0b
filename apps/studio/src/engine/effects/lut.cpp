#include "engine/effects/lut.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "zelvan/base/text.hpp"
#include "zelvan/base/utf8.hpp"

namespace zelvan::studio {
namespace {

constexpr std::string_view size_keyword = "LUT_3D_SIZE";
constexpr std::string_view not_a_lut = "not a 3D .cube LUT";

// Calls `piece` for every run of non-white-space characters of valid UTF-8 text.
template <typename Piece>
void for_each_piece(std::string_view text, Piece&& piece) {
  std::size_t start = std::string_view::npos;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8::sequence_length(text, at);
    if (is_white_space(utf8::decode(text, at, length))) {
      if (start != std::string_view::npos) piece(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
    at += length;
  }
  if (start != std::string_view::npos) piece(text.substr(start));
}

// An unsigned decimal integer with an optional leading plus sign.
Result<std::size_t> parse_size(std::string_view text) {
  if (text.empty()) return Error("cannot parse integer from empty string");
  if (text.front() == '+') text.remove_prefix(1);
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return Error("number too large to fit in target type");
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    return Error("invalid digit found in string");
  return value;
}

// Whether a decimal numeral (digits, an optional point, an optional exponent) is at least 1 in
// magnitude; decides between infinity and zero for numerals beyond the float range.
bool magnitude_at_least_one(std::string_view numeral) {
  const std::size_t exponent_at = numeral.find_first_of("eE");
  const std::string_view mantissa = numeral.substr(0, exponent_at);
  long long exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::string_view digits = numeral.substr(exponent_at + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    if (error == std::errc::result_out_of_range) return digits.front() != '-';
  }
  // Order of magnitude of the first significant digit, counted from the decimal point.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  const long long order =
      first < point ? static_cast<long long>(point - first - 1) : -static_cast<long long>(first - point);
  return order + exponent >= 0;
}

// A piece that reads completely as a 32-bit float, with an optional leading sign (nan and
// infinity included, for the caller to refuse); values beyond the float range read as infinity
// or zero.
std::optional<float> parse_float(std::string_view piece) {
  bool negative = false;
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty() || piece.front() == '+' || piece.front() == '-') return std::nullopt;
  float value = 0;
  const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (end != piece.data() + piece.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    value = magnitude_at_least_one(piece) ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (error != std::errc{}) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

bool starts_with_ascii_letter(std::string_view line) {
  const char c = line.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// size³, none when it overflows.
std::optional<std::size_t> cube(std::size_t size) {
  constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
  if (size != 0 && size > max / size) return std::nullopt;
  const std::size_t square = size * size;
  if (size != 0 && square > max / size) return std::nullopt;
  return square * size;
}

}  // namespace

Result<Lut> Lut::parse(std::string_view text) {
  if (!utf8::valid(text)) return Error("stream did not contain valid UTF-8");
  Lut lut;
  std::size_t size = 0;
  for (std::size_t line_number = 1; !text.empty(); ++line_number) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.starts_with(size_keyword)) {
      auto parsed = parse_size(trim(line.substr(size_keyword.size())));
      if (!parsed) return std::move(parsed).error();
      size = *parsed;
      continue;
    }
    if (starts_with_ascii_letter(line)) continue;

    // Entries grow only with the lines of the text, so a claimed size never drives allocation.
    std::array<float, 3> entry{};
    std::size_t count = 0;
    bool finite = true;
    for_each_piece(line, [&](std::string_view piece) {
      if (const auto value = parse_float(piece)) {
        if (count < entry.size()) entry[count] = *value;
        finite = finite && std::isfinite(*value);
        ++count;
      }
    });
    // NaN or infinity in the table would turn every pixel blended with it into NaN.
    if (!finite) return Error("line " + std::to_string(line_number) + ": not a finite number");
    if (count == entry.size()) lut.table.push_back(entry);
  }
  const auto entries = cube(size);
  if (size < 2 || !entries || lut.table.size() != *entries) return Error(std::string(not_a_lut));
  lut.size = size;
  return lut;
}

std::optional<FixedLattice> FixedLattice::of(const Lut& lut) {
  // Cell indices times size² are formed in 16-bit lanes.
  constexpr std::size_t max_size = 181;
  // Per cell the lattice takes 8 times the memory; up to 65 points a side (16 MiB).
  constexpr std::size_t by_cell_bytes = std::size_t{16} << 20;
  if (lut.size < 2 || lut.size > max_size || lut.table.empty()) return std::nullopt;
  double low = lut.table[0][0], high = low;
  for (const auto& entry : lut.table)
    for (const float v : entry) low = std::min(low, double(v)), high = std::max(high, double(v));
  constexpr double widest = 32766;  // rounded halves of the range stay within ±16 383
  int shift = 7;
  while (shift >= 4 && (high - low) * 255 * std::ldexp(1.0, shift) > widest) --shift;
  if (shift < 4) return std::nullopt;
  const double middle = (low + high) / 2, scale = 255 * std::ldexp(1.0, shift);
  const double offset = std::round((middle * 255 + 0.5) * std::ldexp(1.0, shift));
  if (std::abs(offset) > widest) return std::nullopt;
  // The points in the table's order, then, where the cells fit `by_cell_bytes`, per cell.
  const std::size_t n = lut.size, cells = n - 1;
  std::vector<std::int16_t> in_order(lut.table.size() * 4);
  for (std::size_t i = 0; i < lut.table.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k)
      in_order[i * 4 + k] = std::int16_t(std::lround((double(lut.table[i][k]) - middle) * scale));
    in_order[i * 4 + 3] = std::int16_t(-offset);
  }
  FixedLattice fixed{.points = {},
                     .shift = shift,
                     .offset = std::int16_t(offset),
                     .steps = {},
                     .unit_shift = 0,
                     .pairs = {}};
  if (cells * cells * cells * 64 > by_cell_bytes) {
    fixed.points.assign(in_order.begin(), in_order.end());
    const auto row = std::int32_t(n * 8), plane = std::int32_t(n * n * 8);
    fixed.steps = {1, std::int32_t(n), std::int32_t(n * n)};
    fixed.unit_shift = 3;
    fixed.pairs = {0, row, plane, plane + row};
    return fixed;
  }
  fixed.points.resize(cells * cells * cells * 32);
  auto to = fixed.points.begin();
  for (std::size_t b = 0; b < cells; ++b)
    for (std::size_t g = 0; g < cells; ++g)
      for (std::size_t r = 0; r < cells; ++r)
        for (const std::size_t corner : {0, 1, 2, 3}) {  // (green, blue) = (0,0) (1,0) (0,1) (1,1)
          const auto from =
              in_order.begin() + std::ptrdiff_t(((b + corner / 2) * n + g + corner % 2) * n + r) * 4;
          to = std::copy(from, from + 8, to);
        }
  fixed.steps = {1, std::int32_t(cells), std::int32_t(cells * cells)};
  fixed.unit_shift = 6;  // a cell's 64 bytes
  fixed.pairs = {0, 16, 32, 48};
  return fixed;
}

LutLattice::LutLattice(const Lut& lut)
    : points(lut.table.size() * 4), size(lut.size), fixed(FixedLattice::of(lut)) {
  for (std::size_t i = 0; i < lut.table.size(); ++i)
    std::copy(lut.table[i].begin(), lut.table[i].end(), points.begin() + std::ptrdiff_t(i * 4));
}

}  // namespace zelvan::studio
