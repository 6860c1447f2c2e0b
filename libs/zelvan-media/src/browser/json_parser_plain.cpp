/*
 * Instantiates the parser for building documents without a callback, which json_parser.hpp
 * declares extern.
 */
#include "browser/json_parser.hpp"

template bool zelvan::media::browser::json_parser::Parser::sax_parse_internal(
    zelvan::media::browser::json_parser::PlainBuilder*);
