#pragma once
// What the stand-in browser's HTTP side (fake_browser.cpp) and its DevTools page
// (fake_browser_page.cpp) share. Beast's WebSocket and HTTP operations are each slow to
// compile, so each side lives in a file of its own.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>

#include "zelvan/beast/http_fields.hpp"

namespace fake_browser {

// Appends one line to ZELVAN_FAKE_BROWSER_LOG.
void log_line(const std::string& text);

// Serves the DevTools page over the upgraded connection that `request` opened: logs every text
// message it receives, answers the navigation, sends the frames, and closes after the good
// frame's acknowledgement when `close_after`, else reads until the client goes.
void run_page(boost::asio::ip::tcp::socket socket,
              const boost::beast::http::request<boost::beast::http::string_body>& request, bool close_after);

}  // namespace fake_browser
