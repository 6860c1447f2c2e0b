// JSON documents as tables, read as a stream of the reader's events: the depth limit, the
// table search, the cells. No value of the document is built whole: an array that may be a
// table collects its rows as cell texts, an object on the way to one keeps only the tables its
// members gave, and a nested value in a cell is written out as it is read.
#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "data/json_events.hpp"
#include "data/json_frames.hpp"
#include "data/parse.hpp"

namespace zelvan::titles::data {
namespace {

struct TooDeep {};

// The reader's message without its own "[json.exception…] parse error at line 1, column 2: "
// prefix, which the caller replaces by the position relative to the document.
std::string bare_message(std::string_view text) {
  if (const auto at = text.find("parse error"); at != std::string_view::npos) {
    text.remove_prefix(at);
    if (const auto colon = text.find(": "); colon != std::string_view::npos) text.remove_prefix(colon + 2);
  }
  return std::string(text);
}

// Line and column (both from 1) of the byte at 1-based offset `byte`.
std::pair<std::size_t, std::size_t> position_of(std::string_view text, std::size_t byte) {
  const std::string_view before = text.substr(0, byte == 0 ? 0 : std::min(byte - 1, text.size()));
  const auto line_start = before.rfind('\n');
  const std::size_t line = 1 + std::size_t(std::ranges::count(before, '\n'));
  const std::size_t column = before.size() - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return {line, column};
}

// A scalar's compact text, and its text as a cell: null is empty, a string itself, anything
// else its compact text. Whole numbers and truth values are written directly (as the writer
// would), since a document may hold millions of them.
std::string compact_text(std::nullptr_t) { return "null"; }
std::string compact_text(bool value) { return value ? "true" : "false"; }
std::string compact_text(std::int64_t value) { return std::to_string(value); }
std::string compact_text(std::uint64_t value) { return std::to_string(value); }
std::string compact_text(double value) { return compact_json(value); }
std::string compact_text(std::string value) { return compact_json(std::move(value)); }

std::string cell_text(std::nullptr_t) { return {}; }
std::string cell_text(std::string value) { return value; }
std::string cell_text(auto value) { return compact_text(value); }

// The reader's event handler; `result` is the document's first table.
class TableReader final : public JsonEvents {
 public:
  std::optional<Table> result;

  void null() override { scalar(nullptr); }
  void boolean(bool value) override { scalar(value); }
  void number_integer(std::int64_t value) override { scalar(value); }
  void number_unsigned(std::uint64_t value) override { scalar(value); }
  void number_float(double value) override { scalar(value); }
  void string(std::string& value) override { scalar(std::move(value)); }

  void key(std::string& name) override {
    std::visit([&](auto& frame) {
      if constexpr (requires { frame.key; }) frame.key = std::move(name);
    }, frames_.back());
  }

  void start_object() override { open(true); }
  void start_array() override { open(false); }
  void end_object() override { close(); }
  void end_array() override { close(); }

 private:
  using Frame = std::variant<Search, Candidate, ObjectRow, ArrayRow, Nested>;

  void open(bool object) {
    if (frames_.size() >= std::size_t(max_json_depth)) throw TooDeep{};
    if (frames_.empty() || std::holds_alternative<Search>(frames_.back())) {
      frames_.push_back(object ? Frame(Search{}) : Frame(Candidate{}));
    } else if (auto* candidate = std::get_if<Candidate>(&frames_.back())) {
      ++candidate->elements;
      candidate->has_object = candidate->has_object || object;
      frames_.push_back(object ? Frame(ObjectRow{}) : Frame(ArrayRow{}));
    } else {
      frames_.push_back(Nested{object, {}, {}, {}});
    }
  }

  void close() {
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (auto* search = std::get_if<Search>(&frame)) {
      found(false, std::move(*search).first_table());
    } else if (auto* candidate = std::get_if<Candidate>(&frame)) {
      found(true, std::move(*candidate).table());
    } else if (auto* row = std::get_if<ObjectRow>(&frame)) {
      std::get<Candidate>(frames_.back()).add_object(std::move(row->members));
    } else if (auto* items = std::get_if<ArrayRow>(&frame)) {
      std::get<Candidate>(frames_.back()).add_array(std::move(items->items));
    } else {
      add_to_cell(std::move(std::get<Nested>(frame)).close());
    }
  }

  // A table search's outcome, for the object around it or as the document's.
  void found(bool array, std::optional<Table> table) {
    if (frames_.empty()) {
      result = std::move(table);
      return;
    }
    auto& search = std::get<Search>(frames_.back());
    search.members[search.key] = {array, std::move(table)};
  }

  template <class T>
  void scalar(T value) {
    if (frames_.empty()) return;  // a document of one scalar has no table
    std::visit([&](auto& frame) {
      using F = std::decay_t<decltype(frame)>;
      if constexpr (std::is_same_v<F, Search>) {
        frame.members[frame.key] = {};
      } else if constexpr (std::is_same_v<F, Candidate>) {
        ++frame.elements;
        frame.has_other = true;
      } else if constexpr (std::is_same_v<F, Nested>) {
        frame.add(compact_text(std::move(value)));
      } else {
        add_to_cell(cell_text(std::move(value)));
      }
    }, frames_.back());
  }

  void add_to_cell(std::string text) {
    std::visit([&](auto& frame) {
      using F = std::decay_t<decltype(frame)>;
      if constexpr (std::is_same_v<F, ObjectRow>)
        frame.members.emplace_back(std::move(frame.key), std::move(text));
      else if constexpr (std::is_same_v<F, ArrayRow>)
        frame.items.push_back(std::move(text));
      else if constexpr (std::is_same_v<F, Nested>)
        frame.add(std::move(text));
    }, frames_.back());
  }

  std::vector<Frame> frames_;
};

}  // namespace

std::variant<Table, std::string> parse_json_document(std::string_view text) {
  TableReader reader;
  try {
    if (auto error = read_json_events(text, reader)) {
      if (!error->byte) return std::move(error->message);
      const auto [line, column] = position_of(text, *error->byte);
      return fmt::format("{} at line {} column {}", bare_message(error->message), line, column);
    }
  } catch (const TooDeep&) {
    return fmt::format("the JSON is nested deeper than {} levels", max_json_depth);
  }
  if (reader.result) return std::move(*reader.result);
  return std::string(no_table_found);
}

}  // namespace zelvan::titles::data
