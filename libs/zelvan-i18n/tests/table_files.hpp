#pragma once
// The translation tables of data/ as files, read apart from the library's built-in copies so
// the checks can say what is wrong with a file. Kept out of the test files so the JSON parser
// is compiled once.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "zelvan/i18n/i18n.hpp"

namespace zelvan::i18n::testing {

// The table files present, by code.
std::map<std::string, std::filesystem::path> table_files();

// A table file as key -> text, or a description of why it is not a flat object of texts.
std::variant<Table, std::string> read_table(const std::filesystem::path& path);

}  // namespace zelvan::i18n::testing
