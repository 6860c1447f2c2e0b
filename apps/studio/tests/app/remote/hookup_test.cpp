// The studio's side: the first-start password, restarting the server when the settings change
// its switch or port, a new password without a restart, and the address handed out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/ops/remote.hpp"
#include "app/studio_fixture.hpp"
#include "http_client.hpp"

namespace zelvan::studio::testing {
namespace {

using remote::testing::fetch;

// A port nothing listens on at the moment.
std::uint16_t free_port() { return remote::testing::HeldPort(false).port(); }

long state_status(std::uint16_t port, const std::string& key = {}) {
  return fetch(port, {"GET", "/api/state" + (key.empty() ? "" : "?key=" + key)}).status;
}

class RemoteHookupTest : public StudioTest {
 protected:
  void write_remote(bool enabled, std::uint16_t port, const std::string& password) {
    write("config/zelvan/studio-settings.json",
          R"({"remote": {"enabled": )" + std::string(enabled ? "true" : "false") + R"(, "port": )" +
              std::to_string(port) + R"(, "password": ")" + password + R"("}})");
  }
  void apply(const RemoteSettings& now) {
    const RemoteSettings before = studio->settings.remote;
    studio->settings.remote = now;
    apply_remote_settings(*studio, before);
  }
};

TEST_F(RemoteHookupTest, FirstStartMakesAndSavesAPasswordTheUrlCarries) {
  Studio& s = start();
  const std::string password = s.settings.remote.password;
  ASSERT_EQ(password.size(), first_password_length);
  EXPECT_TRUE(std::all_of(password.begin(), password.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
  ASSERT_TRUE(s.remote);
  EXPECT_EQ(s.remote_url, "http://127.0.0.1:" + std::to_string(s.remote->port) + "/?key=" + password);
  EXPECT_NE(read(settings_file()).find("\"password\": \"" + password + "\""), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(settings_file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(state_status(s.remote->port), 401);
  EXPECT_EQ(state_status(s.remote->port, password), 200);
}

TEST_F(RemoteHookupTest, APasswordTheUserClearedStaysCleared) {
  write_remote(true, 0, "");
  Studio& s = start();
  EXPECT_EQ(s.settings.remote.password, "");
  ASSERT_TRUE(s.remote);
  EXPECT_EQ(s.remote_url, "http://127.0.0.1:" + std::to_string(s.remote->port) + "/");
  EXPECT_EQ(state_status(s.remote->port), 200);
}

TEST_F(RemoteHookupTest, SettingsFlows) {
  remote_port.reset();
  const std::uint16_t first = free_port();
  write_remote(true, first, "pw");
  Studio& s = start();
  ASSERT_TRUE(s.remote);
  ASSERT_EQ(s.remote->port, first);

  // A new password reaches the running server: no restart, same queue.
  const remote::Server* server = s.remote->server.get();
  apply({true, first, "new"});
  EXPECT_EQ(s.remote->server.get(), server);
  EXPECT_EQ(state_status(first, "pw"), 401);
  EXPECT_EQ(state_status(first, "new"), 200);
  EXPECT_NE(s.remote_url->find("?key=new"), std::string::npos);

  // A port change restarts on the new port and closes the old one.
  const std::uint16_t second = free_port();
  apply({true, second, "new"});
  ASSERT_TRUE(s.remote);
  EXPECT_EQ(s.remote->port, second);
  EXPECT_NE(s.remote_url->find(":" + std::to_string(second) + "/"), std::string::npos);
  EXPECT_EQ(state_status(second, "new"), 200);
  EXPECT_EQ(state_status(first, "new"), 0);

  // A port another program holds: the failure is shown, and there is no server.
  const remote::testing::HeldPort taken(true);
  const std::uint16_t busy = taken.port();
  apply({true, busy, "new"});
  EXPECT_FALSE(s.remote);
  EXPECT_FALSE(s.remote_url);
  ASSERT_TRUE(s.toast);
  EXPECT_EQ(s.toast->rfind("remote control port " + std::to_string(busy) + ": ", 0), 0u) << *s.toast;

  // Disabling stops it; enabling starts it again.
  apply({true, second, "new"});
  ASSERT_TRUE(s.remote);
  apply({false, second, "new"});
  EXPECT_FALSE(s.remote);
  EXPECT_FALSE(s.remote_url);
  EXPECT_EQ(state_status(second, "new"), 0);
}

TEST_F(RemoteHookupTest, UrlEncodesThePasswordSoItPassesTheCheck) {
  const std::string password = "a&b #c\xc3\xa9";  // "a&b #cé"
  EXPECT_EQ(remote_url_text("10.0.0.2", 8090, password), "http://10.0.0.2:8090/?key=a%26b%20%23c%C3%A9");
  EXPECT_EQ(remote_url_text("localhost", 8090, ""), "http://localhost:8090/");

  write_remote(true, 0, "");
  Studio& s = start();
  studio->settings.remote.password = password;
  apply_remote_settings(s, {true, 0, ""});
  ASSERT_TRUE(s.remote_url);
  const std::string prefix = "http://127.0.0.1:" + std::to_string(s.remote->port);
  ASSERT_EQ(s.remote_url->rfind(prefix, 0), 0u);
  const std::string query = s.remote_url->substr(s.remote_url->find('?'));
  EXPECT_EQ(fetch(s.remote->port, {"GET", "/api/state" + query}).status, 200);
}

TEST(RemoteAddress, ProbeGivesTheOutgoingAddressElseLocalhost) {
  EXPECT_EQ(probe_local_address("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(probe_local_address("not an address"), "localhost");
  // Connecting to the broadcast address is refused without the broadcast option.
  EXPECT_EQ(probe_local_address("255.255.255.255"), "localhost");
}

}  // namespace
}  // namespace zelvan::studio::testing
