#pragma once
// The studio's side of the remote control: starting the server again over a new engine or new
// settings, the address it hands out, the first-start password and applying changed
// remote-control settings to a running server.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings/settings.hpp"

namespace zelvan::studio {

struct Studio;

// The local address the system would send from towards `probe` (an IPv4 address), learned by
// connecting a UDP socket, which sends nothing; "localhost" when that fails.
std::string probe_local_address(const std::string& probe);

// "http://{address}:{port}/", with "?key={password}" percent-encoded when there is a password.
std::string remote_url_text(std::string_view address, std::uint16_t port, std::string_view password);

// The length of the password made on the first start.
inline constexpr std::size_t first_password_length = 16;

// On the first start (no settings file, or one without "remote"), gives the remote control a
// random password and saves the settings, so the server is never open by default. A password
// the user cleared later stays cleared.
void make_first_password(Studio& s, bool settings_held_remote);

// Stops the running remote-control server, then starts a new one when the live settings enable
// it; a port that cannot be bound is shown as the toast and leaves no server.
void restart_remote(Studio& s);

// Sets `remote_url` from the running server, the password and the local address.
void refresh_remote_url(Studio& s);

// Brings the running server in line with the live settings after they changed from `before`:
// a restart when the switch or the port changed, else a new password written into the running
// server's slot, taking effect with the next request.
void apply_remote_settings(Studio& s, const RemoteSettings& before);

}  // namespace zelvan::studio
