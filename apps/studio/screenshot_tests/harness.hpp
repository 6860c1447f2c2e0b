#pragma once
// The real studio application on synthetic media, for pictures of its windows: the interface
// runtime offscreen, the engine on fake sources with a hand-moved clock, and a mixer stepped by
// the harness. Script words go through the same word → message table as ZELVAN_UI_SCRIPT.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/studio.hpp"
#include "mixer_steps.hpp"
#include "zelvan/studio/testing/fake_media.hpp"
#include "zelvan/ui/runtime.hpp"

class QWidget;

namespace zelvan::studio::testing {

class Harness {
 public:
  // Boots the studio; its language is chosen as at a real start-up, from the environment.
  Harness();
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Applies the steps of an interface script, each as the script would; "wait" steps and
  // words with nothing to name do nothing.
  void script(std::string_view steps);
  void send(Message message);
  // Runs mixer ticks (thumbnails are drawn every fourth), then one interface tick.
  void step(int mixer_ticks = 8);

  // Adds an input the way a handler does, through the engine; returns its id.
  std::uint64_t add_input(InputConfig config);
  std::shared_ptr<FakeInput> source(std::uint64_t id) const;
  // Starts a recording output and makes it fail with this error text.
  void fail_recording(std::string_view why);
  // The outputs started so far, in start order, whose status the scene may move.
  std::vector<std::shared_ptr<OutputProbe>> outputs() const { return media_->outputs(); }

  // Asks the main window to close, as its title bar's button does.
  void close_main_window();
  // Clicks the element of the main window with this id; false when the view has none.
  bool click(std::string_view id);
  // The widget of the main window's element with this id, if shown.
  QWidget* widget(std::string_view id);
  // Resizes every open window, as the user drags its corner, and lays it out again.
  void resize(int width, int height);
  // Handles what is queued, until `done` holds: a file dialog's answer comes from a thread of
  // its own. Gives up after a few seconds.
  void settle(const std::function<bool()>& done);
  // Whether the program asked its loop to end.
  bool ended() { return app_.runtime().exit_requested(); }

  const Studio& studio() const { return app_.state(); }
  Engine& engine() const { return *app_.state().engine; }
  // Saves every open window as "<name>-<language>.png" in `folder`, output windows with their
  // kind before the language; returns the files written.
  std::vector<std::filesystem::path> grab(const std::filesystem::path& folder, std::string_view name,
                                          std::string_view language);

 private:
  ManualClock clock_;
  std::shared_ptr<FakeMedia> media_ = std::make_shared<FakeMedia>(clock_.clock());
  ui::Application<Studio, Message> app_;
  std::unique_ptr<MixerSteps> mixer_;
};

}  // namespace zelvan::studio::testing
