// The HLS player the studio serves to the LAN-live page is exactly the pinned file: its SHA-256
// as recorded beside it in the repository, and the integrity hash the page asks the browser for.
#include <glib.h>

#include <memory>
#include <string>

#include "app/remote/hls_player.hpp"
#include "remote_server.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// The digest of `bytes` by `type`: as hex text, or as base64 of its bytes.
std::string digest(GChecksumType type, const std::string& bytes, bool base64) {
  const std::unique_ptr<GChecksum, void (*)(GChecksum*)> sum(g_checksum_new(type), g_checksum_free);
  g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  if (!base64) return g_checksum_get_string(sum.get());
  guint8 raw[64];
  gsize length = sizeof raw;
  g_checksum_get_digest(sum.get(), raw, &length);
  const std::unique_ptr<gchar, void (*)(gpointer)> text(g_base64_encode(raw, length), g_free);
  return text.get();
}

TEST_F(RemoteServerTest, ThePlayerServedIsThePinnedFile) {
  live.ctx.password->set("pw");  // open to every viewer, as the LAN-live files are
  const Reply reply = get(hls_player_path);
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("content-type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(digest(G_CHECKSUM_SHA256, reply.body, false),
            "d016c1230496ee59f3f5b01c16cce4cc01b5a1d3d357adec200c908b131ebe49");
  EXPECT_EQ("sha384-" + digest(G_CHECKSUM_SHA384, reply.body, true), hls_player_integrity);
  EXPECT_NE(get("/livelan").body.find(std::string("\"src\":\"") + hls_player_path + "\""), std::string::npos)
      << "the page loads it from the studio";
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
