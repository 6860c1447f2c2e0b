#pragma once
// The state of the live data source that fills the fields from a table.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "data/table.hpp"

namespace zelvan::titles::data {

struct File {
  std::filesystem::path path;
};
struct Url {
  std::string url;
};
using Source = std::variant<File, Url>;

struct Data {
  std::optional<Source> source;
  std::string url;  // as typed
  Table table;
  std::optional<std::size_t> row;
  std::optional<std::string> error;
  bool loading = false;
  bool poll = false;
  std::string poll_secs = "10";
  bool auto_next = false;
  std::string auto_secs = "8";
  std::chrono::steady_clock::time_point polled_at;
  std::chrono::steady_clock::time_point advanced_at;
};

}  // namespace zelvan::titles::data
