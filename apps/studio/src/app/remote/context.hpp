#pragma once
// What the studio shares with its running remote-control server.
#include <cstdint>
#include <memory>

#include "app/channel.hpp"
#include "zelvan/studio/actions.hpp"

namespace zelvan::studio {
namespace remote {
class Server;
}

// The server's handlers send actions and read the state document and the password; the
// interface drains the actions on its tick, replaces the document and, on apply, the password.
struct RemoteCtx {
  std::shared_ptr<Channel<Action>> actions = std::make_shared<Channel<Action>>();
  std::shared_ptr<SharedText> state = std::make_shared<SharedText>("{}");
  std::shared_ptr<SharedText> password = std::make_shared<SharedText>();
  std::uint16_t port = 0;
  std::shared_ptr<remote::Server> server;  // stops the server when the last holder lets go
};

}  // namespace zelvan::studio
