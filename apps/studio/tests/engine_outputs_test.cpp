/*
 * Exercises the engine's outputs: start, listing, stop and removal from the list, plus the
 * multiview flag and the check for active outputs. Tests start outputs through the engine, then
 * set statuses on the fake's probes and move the clock by hand, and compare what the engine
 * reports. Probes are indexed by start order from 0, while ids come from the engine's own counter,
 * which begins at 1.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace zelvan::studio::testing {
namespace {

using namespace std::chrono_literals;
using media::OutputStatus;
using media::OutputTarget;

const OutputTarget recording{OutputTarget::Record{"/tmp/show.mp4", media::Container::Mp4}};
const OutputTarget stream{OutputTarget::Stream{"rtmp://127.0.0.1/live", "key"}};

class Outputs : public EngineTest {
 protected:
  // A failed start is recorded as a failed expectation and yields 0, which cannot be mistaken for
  // a real id because those begin at 1.
  std::uint64_t start(OutputSource source = OutputSource::Program{}, const OutputTarget& target = recording) {
    auto id = engine.start_output_with(media::OutputConfig{64, 36, 30, 2500, 0, media::Encoder::Cpu}, target, source);
    EXPECT_TRUE(id) << (id ? "" : id.error().to_string());
    return id ? *id : 0;
  }
  std::vector<std::uint64_t> listed() const {
    std::vector<std::uint64_t> out;
    for (const auto& info : engine.outputs()) out.push_back(info.id);
    return out;
  }
  std::shared_ptr<OutputProbe> probe(std::size_t n) const { return media->outputs().at(n); }
};

TEST_F(Outputs, ListingCopiesSourceStatusTargetAndElapsedTime) {
  const auto input = add(camera());
  const auto first = start(OutputSource::Program{}, recording);
  clock.advance(2s);
  const auto second = start(OutputSource::Input{input}, stream);
  probe(1)->set_status(OutputStatus::Live);
  clock.advance(500ms);

  const auto infos = engine.outputs();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].id, first);
  EXPECT_EQ(infos[0].source, OutputSource{OutputSource::Program{}});
  EXPECT_EQ(infos[0].status, OutputStatus{OutputStatus::Starting});
  EXPECT_EQ(infos[0].target, recording);
  // The 2 s before the second start and the 500 ms after it add up to 2500 ms; the second output
  // has only the latter 500 ms.
  EXPECT_EQ(infos[0].elapsed, 2500ms);
  EXPECT_EQ(infos[1].id, second);
  EXPECT_EQ(infos[1].source, OutputSource{OutputSource::Input{input}});
  EXPECT_EQ(infos[1].status, OutputStatus{OutputStatus::Live});
  EXPECT_EQ(infos[1].target, stream);
  EXPECT_EQ(infos[1].elapsed, 500ms);
}

TEST_F(Outputs, FailedStartIsReturnedAndLeavesNothing) {
  media->fail_next_output("output pipeline: no element \"x264enc\"");
  const auto failed = engine.start_output_with({}, recording, OutputSource::Program{});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "output pipeline: no element \"x264enc\"");
  EXPECT_TRUE(engine.outputs().empty());
  EXPECT_EQ(add(camera()), 1u);  // the id the output would have had
}

TEST_F(Outputs, MultiviewFlagFollowsMultiviewOutputsAndTheStudio) {
  const auto program = start();
  EXPECT_FALSE(engine.mixer_state().multiview);
  // The armed failure is used up by the next start, so the multiview start further down succeeds.
  media->fail_next_output("no sink");
  EXPECT_FALSE(engine.start_output_with({}, recording, OutputSource::Multiview{}));
  EXPECT_TRUE(engine.mixer_state().multiview);  // set even though the start failed

  // Cleared first, so that the flag seen after the stop can only come from the successful start.
  engine.set_multiview(false);
  const auto multiview = start(OutputSource::Multiview{});
  engine.stop_output(multiview);
  EXPECT_TRUE(engine.mixer_state().multiview);  // stopping does not clear it
  engine.set_multiview(false);
  EXPECT_FALSE(engine.mixer_state().multiview);
  engine.set_multiview(true);
  EXPECT_TRUE(engine.mixer_state().multiview);
  EXPECT_NE(program, multiview);
}

TEST_F(Outputs, StoppedOutputsArePrunedOneSecondAfterTheirStart) {
  const auto early = start();
  const auto late = start();
  clock.advance(3s);
  const auto young = start();

  engine.stop_output(late);
  EXPECT_EQ(probe(1)->stops, 1);
  EXPECT_EQ(engine.outputs().at(1).status, OutputStatus{OutputStatus::Stopping});  // until it finishes
  probe(1)->set_status(OutputStatus::Stopped);
  // Age counts from the start, not from the stop: `late` is 3 s old and drops out as soon as it is
  // Stopped, while `young` has age 0 and stays. One second later its age equals the limit, which
  // still keeps it; 1 ns more removes it. No tick runs in between, so the listing itself applies
  // the rule.
  probe(2)->set_status(OutputStatus::Stopped);  // stopped within its first second
  EXPECT_EQ(listed(), (std::vector<std::uint64_t>{early, young}));

  clock.advance(1s);
  EXPECT_EQ(listed(), (std::vector<std::uint64_t>{early, young}));  // exactly one second: kept
  clock.advance(1ns);
  EXPECT_EQ(listed(), std::vector<std::uint64_t>{early});
}

TEST_F(Outputs, FailedOutputsStayListed) {
  const auto id = start();
  probe(0)->set_status(OutputStatus::failed({"output.err.connect", ""}));
  // Far beyond the one second that removes a stopped output: a failed one stays, so its message
  // can still be read.
  clock.advance(1h);
  const auto infos = engine.outputs();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].id, id);
  EXPECT_EQ(infos[0].status.message.key, "output.err.connect");
}

// The status bar's clock of a failed recording stops where it failed instead of counting on.
TEST_F(Outputs, AFailedOutputsClockStopsWhereItFailed) {
  start();
  probe(0)->set_status(OutputStatus::Live);
  clock.advance(5s);
  EXPECT_EQ(engine.outputs().at(0).elapsed, 5s);
  probe(0)->set_status(OutputStatus::failed({"output.err.file", ""}));
  // Nothing lists the outputs between the failure and this advance, so the 33 ms still count: 5 s
  // + 33 ms = 5033 ms. The listing that first meets the Failed status fixes the value, and the
  // minute added later changes nothing.
  clock.advance(33ms);
  EXPECT_EQ(engine.outputs().at(0).elapsed, 5033ms);  // first seen failed here
  clock.advance(1min);
  EXPECT_EQ(engine.outputs().at(0).elapsed, 5033ms);
  EXPECT_EQ(engine.outputs().at(0).status.kind, OutputStatus::Failed);
}

TEST_F(Outputs, StopOfAnUnknownOrFinishedOutputChangesNothing) {
  start();
  engine.stop_output(99);
  EXPECT_EQ(probe(0)->stops, 0);
  probe(0)->set_status(OutputStatus::Failed);
  // Id 1 is the output started above, the first id of a fresh engine. A stop must not replace its
  // Failed status with Stopping, or the failure would be lost.
  engine.stop_output(1);
  EXPECT_EQ(probe(0)->status().kind, OutputStatus::Failed);
}

TEST_F(Outputs, OnlyStartingAndLiveOutputsCountAsActive) {
  EXPECT_FALSE(engine.is_any_output_active());
  start();
  start();
  start();
  const OutputStatus::Kind inactive[] = {OutputStatus::Stopping, OutputStatus::Stopped, OutputStatus::Failed};
  for (std::size_t i = 0; i < 3; ++i) probe(i)->set_status(inactive[i]);
  EXPECT_FALSE(engine.is_any_output_active());
  // One active output is enough: the other two stay Stopping and Failed while this one goes
  // through Live and Starting.
  probe(1)->set_status(OutputStatus::Live);
  EXPECT_TRUE(engine.is_any_output_active());
  probe(1)->set_status(OutputStatus::Starting);
  EXPECT_TRUE(engine.is_any_output_active());
}

}  // namespace
}  // namespace zelvan::studio::testing
