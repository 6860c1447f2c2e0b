#include "app/remote/hookup.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <fmt/format.h>

#include "app/general/update.hpp"
#include "app/outputs/livelan_dir.hpp"
#include "app/remote/query.hpp"
#include "app/remote/random_text.hpp"
#include "app/remote/server.hpp"
#include "app/settings/live.hpp"
#include "app/studio.hpp"

namespace zelvan::studio {
namespace {

// The address is looked up again after this long, so a changed network shows soon.
constexpr auto address_kept = std::chrono::seconds(5);

}  // namespace

std::string probe_local_address(const std::string& probe) {
  namespace ip = boost::asio::ip;
  boost::asio::io_context io;
  ip::udp::socket socket(io);
  boost::system::error_code ec;
  const auto target = ip::make_address_v4(probe, ec);
  if (!ec) socket.open(ip::udp::v4(), ec);
  if (!ec) socket.bind(ip::udp::endpoint(ip::address_v4::any(), 0), ec);
  if (!ec) socket.connect(ip::udp::endpoint(target, 80), ec);
  ip::udp::endpoint local;
  if (!ec) local = socket.local_endpoint(ec);
  if (ec) return "localhost";
  return local.address().to_string();
}

std::string remote_url_text(std::string_view address, std::uint16_t port, std::string_view password) {
  if (password.empty()) return fmt::format("http://{}:{}/", address, port);
  return fmt::format("http://{}:{}/?key={}", address, port, remote::percent_encode(password));
}

void make_first_password(Studio& s, bool settings_held_remote) {
  if (settings_held_remote) return;
  s.settings.remote.password = remote::random_password(first_password_length);
  save_settings(s);
}

void apply_remote_settings(Studio& s, const RemoteSettings& before) {
  const RemoteSettings& now = s.settings.remote;
  if (now.enabled != before.enabled || now.port != before.port) return restart_remote(s);
  if (s.remote && now.password != before.password) s.remote->password->set(now.password);
  refresh_remote_url(s);
}

void restart_remote(Studio& s) {
  // The old listener closes before a new one binds the port.
  s.remote.reset();
  s.remote_url.reset();
  if (!s.settings.remote.enabled) return;
  // Without a private folder for the LAN live files, the server answers 404 for them.
  const auto livelan = outputs::livelan_dir();
  auto started =
      remote::start(s.services.remote_port.value_or(s.settings.remote.port), s.settings.remote.password,
                    s.engine, livelan ? *livelan : std::filesystem::path());
  if (!started) return notify(s, started.error().message());
  s.remote = std::move(started).value();
  refresh_remote_url(s);
}

void refresh_remote_url(Studio& s) {
  if (!s.remote) {
    s.remote_url.reset();
    return;
  }
  const auto at = now(s);
  if (!s.local_address || at - s.local_address->at >= address_kept)
    s.local_address = LocalAddress{probe_local_address(s.services.remote_probe), at};
  s.remote_url = remote_url_text(s.local_address->text, s.remote->port, s.remote->password->get());
}

}  // namespace zelvan::studio
