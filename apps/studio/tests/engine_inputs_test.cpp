/*
 * Tests the engine's list of inputs: adding, removing, moving and updating them, and passing media
 * controls on to their sources. Calls go through the engine, and the results are read from its
 * state snapshots or from the fake source behind an input. Ids count up from 1 in each new engine,
 * which several expectations rely on. Two tests run an update on a second thread while the new
 * source's start is held back, to see what the engine can do meanwhile.
 */
#include <gtest/gtest.h>

#include <future>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using media::SourceKind;

std::vector<std::uint64_t> ids(const std::vector<InputInfo>& infos) {
  std::vector<std::uint64_t> out;
  for (const auto& info : infos) out.push_back(info.id);
  return out;
}

TEST_F(EngineTest, FirstPictureInputBecomesPreview) {
  EXPECT_EQ(add(camera()), 1u);
  EXPECT_EQ(state().preview, 1u);
  add(camera());
  EXPECT_EQ(state().preview, 1u);  // only while there is none
}

TEST_F(EngineTest, SoundOnlyInputsNeverBecomePreview) {
  EXPECT_EQ(add(microphone()), 1u);
  EXPECT_EQ(add(SourceKind::SystemAudio{}), 2u);
  EXPECT_FALSE(state().preview);
  EXPECT_EQ(add(camera()), 3u);
  EXPECT_EQ(state().preview, 3u);
}

TEST_F(EngineTest, RemovingAnInputClearsEveryReferenceToIt) {
  const auto a = add(camera());
  const auto b = add(camera());
  // The cut puts `a` on program but leaves it in preview too, so `b` is set as preview next.
  // Overlays 0 and 5 then point to `a` and 6 to `b`, which shows that removal clears the
  // references to `a` alone.
  engine.transition(TransitionKind::Cut, 0ns);  // a on program, preview a too
  engine.set_preview(b);
  engine.toggle_overlay(0, a);
  engine.toggle_overlay(5, a);
  engine.toggle_overlay(6, b);
  // Set directly in the shared state. Each lock is a temporary that is released at the end of its
  // statement, before the engine is called again.
  shared_of(engine)->state.lock()->headphones_source = MonitorSource::Solo{a};
  shared_of(engine)->monitors.lock()->thumbs[a] = source(a)->frame();
  // Held here so that `stopped` can still be read after the engine has let go of the source.
  const auto removed_source = source(a);

  engine.remove_input(a);
  const MixerState s = state();
  EXPECT_FALSE(s.program);  // the mixer shows black
  EXPECT_EQ(s.preview, b);
  EXPECT_EQ(s.overlays[0], OverlaySlot{});
  EXPECT_EQ(s.overlays[5], OverlaySlot{});
  EXPECT_EQ(s.overlays[6].input, b);
  EXPECT_EQ(s.headphones_source, MonitorSource{MonitorSource::Master{}});
  EXPECT_FALSE(engine.monitors().thumbs.contains(a));
  EXPECT_TRUE(removed_source->stopped);
  EXPECT_EQ(ids(engine.inputs()), std::vector<std::uint64_t>{b});
}

TEST_F(EngineTest, RemovingDropsATransitionFromOrToTheInput) {
  const auto a = add(camera());
  const auto b = add(camera());
  engine.transition(TransitionKind::Cut, 0ns);
  engine.set_preview(b);
  // The clock is not moved, so the one-second fade from `a` to `b` is still running when `a` is
  // removed.
  engine.transition(TransitionKind::Fade, 1s);
  ASSERT_TRUE(state().transition);
  engine.remove_input(a);
  EXPECT_FALSE(state().transition);

  engine.remove_input(99);  // unknown: nothing
  EXPECT_EQ(ids(engine.inputs()), std::vector<std::uint64_t>{b});
}

TEST_F(EngineTest, MoveInputClampsToTheList) {
  struct Case {
    std::uint64_t id;
    std::int32_t delta;
    std::vector<std::uint64_t> order;
  };
  // A delta past either end stops at that end, and the unknown id 9 changes nothing. The largest
  // and smallest 32-bit deltas check that adding one to a position does not overflow: input 2
  // still goes to the end and input 3 to the front.
  const Case cases[] = {
      {1, -1, {1, 2, 3, 4}},  {4, 1, {1, 2, 3, 4}},   {1, 100, {2, 3, 4, 1}}, {4, -100, {4, 1, 2, 3}},
      {2, 1, {1, 3, 2, 4}},   {3, -2, {3, 1, 2, 4}},  {9, 1, {1, 2, 3, 4}},
      {2, std::numeric_limits<std::int32_t>::max(), {1, 3, 4, 2}},
      {3, std::numeric_limits<std::int32_t>::min(), {3, 1, 2, 4}},
  };
  for (const auto& c : cases) {
    // A new engine for each case, so the ids are 1 to 4 again and the order starts unchanged.
    Engine fresh(video, {media, clock.clock(), false});
    for (int i = 0; i < 4; ++i) fresh.add_input(config_of(camera()));
    fresh.move_input(c.id, c.delta);
    EXPECT_EQ(ids(fresh.inputs()), c.order) << c.id << " by " << c.delta;
  }
}

TEST_F(EngineTest, AudioSettingsChangeTheStoredConfiguration) {
  const auto id = add(camera());
  engine.set_volume(id, 2.5f);  // stored as given
  engine.toggle_mute(id);
  engine.toggle_audio_follow(id);
  engine.toggle_bus(id, 9);  // bus 9 is bus 1
  engine.toggle_bus(id, 0);
  engine.set_volume(42, 0.0f);
  const InputConfig c = engine.input_configs().at(0);
  EXPECT_EQ(c.volume, 2.5f);
  EXPECT_TRUE(c.muted);
  EXPECT_FALSE(c.audio_follows_video);
  // An input starts on bus 0, the bits 0b01. Toggling bus 1 gives 0b11, and toggling bus 0 then
  // leaves 0b10.
  EXPECT_EQ(c.buses, 0b10);

  engine.toggle_mute(id);
  engine.toggle_bus(id, 1);
  EXPECT_FALSE(engine.input_configs().at(0).muted);
  EXPECT_EQ(engine.input_configs().at(0).buses, 0);
}

TEST_F(EngineTest, SubMixChoiceIsClampedToItsSources) {
  struct Case {
    std::optional<SubMix> submix;
    std::uint64_t index;
    std::optional<SubMix> after;
  };
  // With three sources, index 7 becomes 2, the last one. Without sources the index becomes 0, even
  // where 3 was stored before, and an input without a sub-mix does not gain one.
  const Case cases[] = {
      {SubMix{{"a", "b", "c"}, 0}, 1, SubMix{{"a", "b", "c"}, 1}},
      {SubMix{{"a", "b", "c"}, 0}, 7, SubMix{{"a", "b", "c"}, 2}},
      {SubMix{{}, 3}, 5, SubMix{{}, 0}},
      {std::nullopt, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    InputConfig config = config_of(camera());
    config.submix = c.submix;
    const auto id = engine.add_input(config);
    engine.set_submix_active(id, c.index);
    EXPECT_EQ(engine.input_configs().back().submix, c.after) << c.index;
  }
}

media::TitleSpec news_title() {
  media::TitleSpec title;
  title.headline = "News";
  title.subline = "at ten";
  return title;
}

TEST_F(EngineTest, UpdateRestartsTheSourceOnlyWhenItsKindChanges) {
  media::TitleSpec title;
  SourceKind::Template form{"/t/lower.json", {{"name", "Ada"}}};
  struct Case {
    const char* what;
    SourceKind before;
    SourceKind after;
    bool restarted;
  };
  // Text and template values can change in a running source; another device, file or looping flag
  // needs a new one. Template files are compared as paths, so the doubled slash in
  // `/t//lower.json` makes no difference.
  const Case cases[] = {
      {"same kind", camera(), camera(), false},
      {"camera into file", camera(), file(), true},
      {"another camera", camera("a"), camera("b"), true},
      {"file looping turned on", file("/m/a.mp4", false), file("/m/a.mp4", true), true},
      {"title text", title, news_title(), false},
      {"template values", form, SourceKind::Template{"/t/lower.json", {{"name", "Grace"}}}, false},
      {"template file", form, SourceKind::Template{"/t/other.json", {{"name", "Ada"}}}, true},
      {"template path by components", form, SourceKind::Template{"/t//lower.json", {{"name", "Ada"}}}, false},
  };
  for (const auto& c : cases) {
    const auto id = add(c.before, "old name");
    const auto before = source(id);
    InputConfig next = config_of(c.after, "new name");
    next.volume = 0.5f;
    engine.update_input(id, next);

    const auto after = source(id);
    EXPECT_EQ(after != before, c.restarted) << c.what;
    EXPECT_EQ(before->stopped.load(), c.restarted) << c.what;
    // A source that was not restarted still has the kind it was started with, while the stored
    // configuration is the new one in either case.
    EXPECT_EQ(after->kind, c.restarted ? c.after : c.before) << c.what;
    EXPECT_EQ(engine.input_configs().back(), next) << c.what;
  }
}

TEST_F(EngineTest, UpdateRedrawsTitlesAndTemplatesInPlace) {
  const auto title_id = add(media::TitleSpec{});
  const media::TitleSpec news = news_title();
  engine.update_input(title_id, config_of(news));
  // Exactly one entry: the list holds the redraw from the update, not the title the source was
  // started with.
  EXPECT_EQ(source(title_id)->titles(), std::vector{news});

  const auto form_id = add(SourceKind::Template{"/t/lower.json", {{"name", "Ada"}}});
  const std::map<std::string, std::string> values{{"name", "Grace"}};
  engine.update_input(form_id, config_of(SourceKind::Template{"/t/lower.json", values}));
  EXPECT_EQ(source(form_id)->template_values(), std::vector{values});
}

TEST_F(EngineTest, UpdateCopiesAFileLoopingFlagIntoItsSource) {
  const auto id = add(file("/m/a.mp4", false));
  engine.update_input(id, config_of(file("/m/a.mp4", true)));
  // The source is looked up after the update, because a changed looping flag replaces it.
  EXPECT_TRUE(source(id)->looping);
}

TEST_F(EngineTest, AReplacementSourceStartsWithoutHoldingTheInputList) {
  const auto id = add(camera());
  const auto old_source = source(id);
  media->hold_starts();
  auto update = std::async(std::launch::async, [&] { engine.update_input(id, config_of(file())); });
  media->wait_for_held_start();

  // While the new source is still starting, the list and the mixer go on.
  EXPECT_EQ(engine.inputs().size(), 1u);
  // If the update kept the input list locked while the source starts, this tick or the inputs()
  // call above would block and the test would never reach release_starts().
  tick();
  EXPECT_EQ(source(id), old_source);
  EXPECT_FALSE(old_source->stopped);

  media->release_starts();
  update.get();
  EXPECT_TRUE(old_source->stopped);
  EXPECT_EQ(source(id)->kind, file());
}

TEST_F(EngineTest, AnInputRemovedWhileItsNewSourceStartsStaysRemoved) {
  const auto id = add(camera());
  media->hold_starts();
  auto update = std::async(std::launch::async, [&] { engine.update_input(id, config_of(file())); });
  media->wait_for_held_start();
  engine.remove_input(id);
  media->release_starts();
  update.get();

  EXPECT_TRUE(engine.inputs().empty());
  // Covers both the camera and the file source. The file source finished starting after its input
  // was gone, so it has to be stopped rather than put in the list.
  for (const auto& started : media->inputs()) EXPECT_TRUE(started->stopped) << started->kind.name();
}

TEST_F(EngineTest, MediaControlsReachTheSource) {
  const auto id = add(file());
  const auto clip = source(id);
  engine.play(id);
  clock.advance(2s);
  engine.pause(id);
  EXPECT_EQ(clip->position()->first, 2s);

  engine.restart(id);  // rewinds and stays paused
  EXPECT_EQ(clip->position()->first, 0s);
  EXPECT_FALSE(clip->playing());

  engine.seek(id, 0.25f);
  // The fake file is 10 seconds long, so a quarter of it is 2500 ms.
  EXPECT_EQ(clip->position()->first, 2500ms);
  engine.step_input(id, 1);
  engine.step_input(id, -1);
  EXPECT_EQ(clip->steps(), (std::vector<std::int32_t>{1, -1}));

  clip->reach_end();
  engine.play(id);  // an ended file plays again from the start
  EXPECT_EQ(clip->position()->first, 0s);
  EXPECT_TRUE(clip->playing());

  engine.play(77);
  engine.seek(77, 0.5f);
  // The two plays are the first one and the one after the end. The restart does not count, and
  // calls for the unknown id 77 reach no source.
  EXPECT_EQ(clip->plays, 2);
}

TEST_F(EngineTest, SnapshotsCopyEachInputsStatus) {
  const auto clip_id = add(file(), "clip");
  const auto color_id = add(color(), "red");
  const auto camera_id = add(camera(), "cam");
  source(camera_id)->set_error("start input: Cannot identify device");
  source(camera_id)->feed_tone(10);
  source(camera_id)->set_item(MediaInput::Item{2, 5});
  // Index 2 in the list is the camera, the third input added. Its level is written directly, since
  // no mixer tick runs here to measure one.
  shared_of(engine)->inputs.lock()->at(2).level = {0.5f, 0.25f};
  engine.play(clip_id);

  const auto infos = engine.inputs();
  ASSERT_EQ(ids(infos), (std::vector<std::uint64_t>{clip_id, color_id, camera_id}));
  EXPECT_EQ(infos[0].config.name, "clip");
  EXPECT_TRUE(infos[0].playing);
  EXPECT_EQ(infos[0].position, (MediaInput::Position{0s, 10s}));
  EXPECT_FALSE(infos[1].playing);  // no pipeline
  EXPECT_FALSE(infos[1].position);
  EXPECT_FALSE(infos[1].error);
  EXPECT_FALSE(infos[1].has_audio);
  EXPECT_TRUE(infos[2].playing);
  EXPECT_FALSE(infos[2].position);  // only files show a position
  EXPECT_EQ(infos[2].error, "start input: Cannot identify device");
  EXPECT_TRUE(infos[2].has_audio);
  EXPECT_EQ(infos[2].item, (MediaInput::Item{2, 5}));
  EXPECT_EQ(infos[2].level, (Levels{0.5f, 0.25f}));

  const auto configs = engine.input_configs();
  ASSERT_EQ(configs.size(), 3u);
  EXPECT_EQ(configs[1], config_of(color(), "red"));
}

}  // namespace
}  // namespace zelvan::studio::testing
