// Beast's HTTP parser, fields, methods and statuses, compiled once (a quarter of
// boost/beast/src.hpp).
#define BOOST_BEAST_SOURCE

#include <boost/beast/core/detail/config.hpp>
// These sources use it without including it: in src.hpp, earlier sources bring it in.
#include <boost/assert.hpp>

#include <boost/beast/http/detail/basic_parser.ipp>
#include <boost/beast/http/detail/rfc7230.ipp>
#include <boost/beast/http/impl/basic_parser.ipp>
#include <boost/beast/http/impl/error.ipp>
#include <boost/beast/http/impl/field.ipp>
#include <boost/beast/http/impl/fields.ipp>
#include <boost/beast/http/impl/rfc7230.ipp>
#include <boost/beast/http/impl/status.ipp>
#include <boost/beast/http/impl/verb.ipp>
