#pragma once
// The containers a JSON table reader has open, each keeping only what its table needs: an
// object on the way to a table, an array that may be one, a row of one, and a value nested
// in a cell.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/table.hpp"

namespace zelvan::titles::data {

// An object member's name and its value's text, in the order read.
using Members = std::vector<std::pair<std::string, std::string>>;

// An object whose members may lead to a table: the tables its array and object members gave.
struct Search {
  struct Member {
    bool array = false;
    std::optional<Table> table;
  };
  std::map<std::string, Member> members;  // ascending byte order, the last of a repeated key
  std::string key;

  // The first array member's table, else the first object member's, in key order.
  std::optional<Table> first_table() &&;
};

// An array that may be a table: rows of objects (only while one was seen) or rows of arrays
// (only while nothing else was).
struct Candidate {
  std::size_t elements = 0;
  bool has_object = false;
  bool has_other = false;  // an element neither object nor array
  std::vector<std::string> object_columns;
  std::unordered_map<std::string, std::size_t> column_of;
  Rows object_rows;
  std::optional<std::vector<std::string>> first_array;
  Rows array_rows;

  bool arrays_may_be_table() const { return !has_object && !has_other; }
  void add_object(Members members);
  void add_array(std::vector<std::string> items);
  std::optional<Table> table() &&;
};

// An element of a candidate array: an object's members or an array's items, as cells.
struct ObjectRow {
  Members members;
  std::string key;
};
struct ArrayRow {
  std::vector<std::string> items;
};

// A value inside a cell, written out as it is read.
struct Nested {
  bool object = false;
  std::string text;  // an array's items so far
  Members members;
  std::string key;

  void add(std::string item);
  // Its compact text, members in the reader's own order.
  std::string close() &&;
};

}  // namespace zelvan::titles::data
