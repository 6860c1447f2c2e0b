/*
 * Keeps the remote-control server, and the address shown for it, in line with the live settings.
 * restart_remote() replaces the server and lets refresh_remote_url() build the address;
 * apply_remote_settings() chooses between that restart and a password change in place. The local
 * address is cached in the state between refreshes, while port and password are read from the
 * running server.
 */
#include "app/ops/remote.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>
#include <array>
#include <chrono>

#include "app/ops/notify.hpp"
#include "app/ops/settings.hpp"
#include "app/outputs/livelan_dir.hpp"
#include "app/remote/query.hpp"
#include "app/remote/random_text.hpp"
#include "app/remote/server.hpp"
#include "app/studio.hpp"

namespace zelvan::studio {
namespace {

// The address is looked up again after this long, so a changed network shows soon.
constexpr auto address_kept = std::chrono::seconds(5);

}  // namespace

std::string probe_local_address(const std::string& probe) {
  // Plain sockets: Asio's I/O context and socket cost this file most of its compile time for
  // one blocking connect.
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(80);
  // Only a dotted IPv4 address parses; a host name or an IPv6 address falls back here, before a
  // socket exists.
  if (::inet_pton(AF_INET, probe.c_str(), &target.sin_addr) != 1) return "localhost";
  const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return "localhost";
  sockaddr_in local{};
  local.sin_family = AF_INET;
  socklen_t local_size = sizeof local;
  // Binding to the zeroed address leaves the choice open; connecting makes the system pick a
  // route, and getsockname then reads the source address it chose. The chain stops at the first
  // failure but still reaches close().
  const bool found = ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                     ::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
                     ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &local_size) == 0;
  ::close(socket);
  std::array<char, INET_ADDRSTRLEN> text{};
  if (!found || ::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) == nullptr)
    return "localhost";
  return text.data();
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
  // The restart also covers a password changed at the same time, since the new server starts with
  // the live one, and it refreshes the address itself.
  if (now.enabled != before.enabled || now.port != before.port) return restart_remote(s);
  if (s.remote && now.password != before.password) s.remote->password->set(now.password);
  refresh_remote_url(s);
}

void restart_remote(Studio& s) {
  // The old listener closes before a new one binds the port.
  s.remote.reset();
  // Cleared before the early returns, so a disabled server or a failed start leaves no stale
  // address.
  s.remote_url.reset();
  if (!s.settings.remote.enabled) return;
  // Without a private folder for the LAN live files, the server answers 404 for them.
  const auto livelan = outputs::livelan_dir();
  // A port given in `services` wins over the one in the settings, which is why the address uses
  // the running server's port.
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
  // A lookup is reused at 4 s and repeated at 5 s; a "localhost" from a failed one is kept just as
  // long.
  if (!s.local_address || at - s.local_address->at >= address_kept)
    s.local_address = LocalAddress{probe_local_address(s.services.remote_probe), at};
  s.remote_url = remote_url_text(s.local_address->text, s.remote->port, s.remote->password->get());
}

}  // namespace zelvan::studio
