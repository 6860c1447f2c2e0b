#pragma once
// What the remote-control server's handlers share, apart from the routes so that the server's
// start compiles without Beast's messages.
#include <filesystem>
#include <memory>
#include <string>

#include "app/channel.hpp"
#include "app/remote/key_guesses.hpp"
#include "zelvan/studio/actions.hpp"

namespace zelvan::studio {
class Engine;
}

namespace zelvan::studio::remote {

// What every handler shares: copies share the engine, the queue and both slots.
struct Remote {
  std::shared_ptr<Engine> engine;
  std::shared_ptr<Channel<Action>> actions;
  std::shared_ptr<SharedText> state;     // the state document, "{}" before the first publication
  std::shared_ptr<SharedText> password;  // empty: no password asked
  std::filesystem::path livelan_dir;     // empty: no LAN-live files
  std::string machine_name;              // a Host the server answers to, besides addresses and "localhost"
  std::shared_ptr<KeyGuesses> guesses = std::make_shared<KeyGuesses>();  // wrong keys per client address
};

}  // namespace zelvan::studio::remote
