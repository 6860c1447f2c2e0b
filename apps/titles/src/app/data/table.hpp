#pragma once
// The table a live data source gives: named columns and rows of texts.
#include <string>
#include <vector>

namespace zelvan::titles::data {

struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  friend bool operator==(const Table&, const Table&) = default;
};

}  // namespace zelvan::titles::data
