// Beast's WebSocket framing, compiled once (a quarter of boost/beast/src.hpp). Beast's test
// stream (_experimental/test) is left out: nothing here uses it, and it cost as much to compile
// as the framing.
#define BOOST_BEAST_SOURCE

#include <boost/beast/core/detail/config.hpp>
// These sources use them without including them: in src.hpp, earlier sources bring them in.
#include <boost/beast/core/detail/string.hpp>
#include <boost/beast/http/fields.hpp>

#include <boost/beast/websocket/detail/hybi13.ipp>
#include <boost/beast/websocket/detail/mask.ipp>
#include <boost/beast/websocket/detail/pmd_extension.ipp>
#include <boost/beast/websocket/detail/prng.ipp>
#include <boost/beast/websocket/detail/service.ipp>
#include <boost/beast/websocket/detail/utf8_checker.ipp>
#include <boost/beast/websocket/impl/error.ipp>
