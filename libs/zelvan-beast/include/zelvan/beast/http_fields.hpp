#pragma once
// Beast's header fields, compiled once in this library: every file that reads or writes an HTTP
// message otherwise compiles their whole implementation again. Include this beside Beast's own
// HTTP headers, before a message is used.
#include <boost/beast/http/fields.hpp>
#include <memory>

extern template class boost::beast::http::basic_fields<std::allocator<char>>;
