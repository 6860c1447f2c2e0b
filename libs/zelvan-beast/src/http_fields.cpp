/*
 * Explicitly instantiates Beast's header container with the default allocator, so its members are
 * generated here.
 */
#include "zelvan/beast/http_fields.hpp"

template class boost::beast::http::basic_fields<std::allocator<char>>;
