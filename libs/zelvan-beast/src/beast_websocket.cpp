// Beast's WebSocket framing and compression and its test stream, compiled once (the other half
// of boost/beast/src.hpp).
#define BOOST_BEAST_SOURCE

#include <boost/beast/core/detail/config.hpp>
// These sources use them without including them: in src.hpp, earlier sources bring them in.
#include <boost/beast/core/detail/string.hpp>
#include <boost/beast/http/fields.hpp>

#include <boost/beast/_experimental/test/impl/error.ipp>
#include <boost/beast/_experimental/test/impl/fail_count.ipp>
#include <boost/beast/_experimental/test/impl/stream.ipp>
#include <boost/beast/websocket/detail/hybi13.ipp>
#include <boost/beast/websocket/detail/mask.ipp>
#include <boost/beast/websocket/detail/pmd_extension.ipp>
#include <boost/beast/websocket/detail/prng.ipp>
#include <boost/beast/websocket/detail/service.ipp>
#include <boost/beast/websocket/detail/utf8_checker.ipp>
#include <boost/beast/websocket/impl/error.ipp>
#include <boost/beast/zlib/detail/deflate_stream.ipp>
#include <boost/beast/zlib/detail/inflate_stream.ipp>
#include <boost/beast/zlib/impl/error.ipp>
