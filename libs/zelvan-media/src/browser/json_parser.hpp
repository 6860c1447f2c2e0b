#pragma once
// nlohmann::json::parse compiles its parser twice, for building a document with a callback and
// without, and each in every file that parses. Both are declared here as instantiated elsewhere,
// one file each (json_parser_plain.cpp, json_parser_callback.cpp), so that no file compiles the
// library's header and both parsers together, which took over eight seconds.
#include <nlohmann/json.hpp>
#include <string_view>

namespace zelvan::media::browser::json_parser {

using Json = nlohmann::json;
// The input parse_json hands the parser: the bytes of a std::string_view.
using Input = decltype(nlohmann::detail::input_adapter(std::declval<const std::string_view&>()));
using Parser = nlohmann::detail::parser<Json, Input>;
using PlainBuilder = nlohmann::detail::json_sax_dom_parser<Json>;
using CallbackBuilder = nlohmann::detail::json_sax_dom_callback_parser<Json>;

}  // namespace zelvan::media::browser::json_parser

extern template bool zelvan::media::browser::json_parser::Parser::sax_parse_internal(
    zelvan::media::browser::json_parser::PlainBuilder*);
extern template bool zelvan::media::browser::json_parser::Parser::sax_parse_internal(
    zelvan::media::browser::json_parser::CallbackBuilder*);
