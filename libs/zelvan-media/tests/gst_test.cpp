#include <gtest/gtest.h>

#include "zelvan/media/gst.hpp"

using namespace zelvan;
using namespace zelvan::media;

TEST(Gst, ParseLaunchGivesReadableErrorsAndStopsPipelines) {
  gst_init(nullptr, nullptr);
  auto bad = gst::parse_launch("no-such-element ! fakesink");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message().find("no-such-element"), std::string::npos) << bad.error().message();

  auto good = gst::parse_launch("videotestsrc num-buffers=2 ! fakesink");
  ASSERT_TRUE(good) << good.error().message();
  gst::Pipeline p = std::move(good).value();
  ASSERT_NE(gst_element_set_state(p.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = p.bus();
  gst::Message eos = gst::Message::adopt(gst_bus_timed_pop_filtered(bus.get(), 5 * GST_SECOND, GST_MESSAGE_EOS));
  EXPECT_TRUE(eos);
  p.stop();
  EXPECT_FALSE(p);
}

TEST(Gst, BusErrorTextReportsTheReason) {
  gst_init(nullptr, nullptr);
  auto r = gst::parse_launch("filesrc location=/nonexistent/zelvan.mp4 ! fakesink");
  ASSERT_TRUE(r);
  gst::Pipeline p = std::move(r).value();
  EXPECT_EQ(gst_element_set_state(p.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = p.bus();
  const std::string text = gst::bus_error_text(bus.get(), GST_SECOND);
  EXPECT_EQ(text, "Resource not found.");
}
