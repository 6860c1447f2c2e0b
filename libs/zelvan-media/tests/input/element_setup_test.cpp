#include <gst/check/gstharness.h>
#include <gtest/gtest.h>
#include <vector>

#include "input/element_setup.hpp"
#include "input/support.hpp"

namespace zelvan::media {
namespace {

using namespace testing;

// One ADTS frame of `size` bytes: MPEG-4 AAC LC, 48 kHz, stereo, no CRC, zero payload.
std::vector<guint8> adts_frame(unsigned size) {
  std::vector<guint8> frame(size, 0);
  frame[0] = 0xff;
  frame[1] = 0xf1;
  frame[2] = 0x4c;  // LC, 48 kHz, channel configuration 2 (high bit 0)
  frame[3] = guint8(0x80 | ((size >> 11) & 0x03));
  frame[4] = guint8((size >> 3) & 0xff);
  frame[5] = guint8(((size & 0x07) << 5) | 0x1f);
  frame[6] = 0xfc;
  return frame;
}

GstBuffer* buffer_of(const std::vector<guint8>& bytes) {
  return gst_buffer_new_memdup(bytes.data(), bytes.size());
}

// A live source's sound that falls quiet after a loud frame: each quiet frame must leave the
// parser when it is whole, not when the loud frame's worth of bytes has come after it. (The
// parser takes its minimum from the frame after the one that brought it into sync.)
TEST(ElementSetup, AacParserHandsOnQuietFramesAfterALoudOne) {
  init_gstreamer();
  GstElement* parser = gst_element_factory_make("aacparse", nullptr);
  ASSERT_NE(parser, nullptr);
  set_up_element(parser);
  GstHarness* h = gst_harness_new_with_element(parser, "sink", "src");
  gst_harness_set_src_caps_str(h, "audio/mpeg,mpegversion=4,stream-format=adts");

  std::vector<unsigned> sizes{13, 500};
  sizes.insert(sizes.end(), 30, 13);  // 390 quiet bytes: fewer than the loud frame's
  for (std::size_t pushed = 1; pushed <= sizes.size(); ++pushed) {
    ASSERT_EQ(gst_harness_push(h, buffer_of(adts_frame(sizes[pushed - 1]))), GST_FLOW_OK);
    // Every frame before the newest is out; the newest may wait for the header after it.
    EXPECT_GE(gst_harness_buffers_received(h), pushed - 1) << "after frame " << pushed;
  }
  gst_harness_teardown(h);
  gst_object_unref(parser);
}

}  // namespace
}  // namespace zelvan::media
