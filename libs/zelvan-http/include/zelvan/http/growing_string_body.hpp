#pragma once
// Beast's string body, except that its reader grows the string only as the body's bytes arrive.
// Beast's own reserves the whole announced Content-Length at once, so a client that announces a
// large body and sends nothing would make the server hold that much memory for as long as it
// waits. The parser's body limit still refuses an announced length over it before any byte is read.
#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/optional/optional.hpp>
#include <cstdint>

#include "zelvan/beast/http_fields.hpp"

namespace zelvan::http {

struct GrowingStringBody : boost::beast::http::string_body {
  class reader {
   public:
    template <bool is_request, class Fields>
    reader(boost::beast::http::header<is_request, Fields>&, value_type& body) : body_(body) {}

    void init(const boost::optional<std::uint64_t>&, boost::system::error_code& ec) { ec = {}; }

    template <class ConstBuffers>
    std::size_t put(const ConstBuffers& buffers, boost::system::error_code& ec) {
      std::size_t taken = 0;
      for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
        body_.append(static_cast<const char*>(buffer.data()), buffer.size());
        taken += buffer.size();
      }
      ec = {};
      return taken;
    }

    void finish(boost::system::error_code& ec) { ec = {}; }

   private:
    value_type& body_;
  };
};

}  // namespace zelvan::http
