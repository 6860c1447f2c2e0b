#include <gtest/gtest.h>

#include "zelvan/media/output_error.hpp"

using zelvan::media::output::friendly_error;
using zelvan::media::output::FriendlyError;

// The texts are those the pipelines put on the bus ("message (debug)"), as measured with the
// GStreamer 1.22 plugins, plus the encoder errors and the table's edge cases.
TEST(FriendlyError, MapsBusTextsToTheirRows) {
  struct Case {
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      // rtmp2sink, nginx's on_publish answering 403
      {"Failed to connect: 'publish' cmd failed: connection closed remotely (../gst/rtmp2/gstrtmp2sink.c(1117): "
       "send_connect_error (): /GstPipeline:pipeline0/GstRtmp2Sink:rtmp2sink0:\ndomain g-io-error-quark, code 0)",
       "output.err.key_rejected"},
      {"NetConnection.Connect.Rejected: NOT AUTHORIZED", "output.err.key_rejected"},
      // rtmp2sink, an unknown host
      {"Failed to connect: Error resolving \xE2\x80\x9Cno-such-host.invalid\xE2\x80\x9D: Name or service not known "
       "(../gst/rtmp2/gstrtmp2sink.c(1117): send_connect_error (): /GstPipeline:pipeline0/GstRtmp2Sink:rtmp2sink0:\n"
       "domain g-resolver-error-quark, code 0)",
       "output.err.address"},
      {"Could not resolve server name.", "output.err.address"},
      // full Unicode lower-casing: the Kelvin sign becomes "k"
      {"NAME OR SERVICE NOT \xE2\x84\xAANOWN", "output.err.address"},
      // rtmp2sink, a closed port and a server that never answers
      {"Connection refused: Could not connect to 127.0.0.1: Connection refused (../gst/rtmp2/gstrtmp2sink.c(1114): "
       "send_connect_error (): /GstPipeline:pipeline0/GstRtmp2Sink:rtmp2sink0)",
       "output.err.connect"},
      {"Failed to connect: Socket I/O timed out (../gst/rtmp2/gstrtmp2sink.c(1117): send_connect_error (): "
       "/GstPipeline:pipeline0/GstRtmp2Sink:rtmp2sink0:\ndomain g-io-error-quark, code 24)",
       "output.err.connect"},
      {"Network is unreachable", "output.err.connect"},
      {"encoder refused the connection", "output.err.connect"},  // row 3 comes before row 4
      {"no H.264 encoder installed", "output.err.encoder"},
      {"no AAC encoder installed", "output.err.encoder"},
      // filesink, a folder that does not exist
      {"Could not open file \"/nonexistent/take.mp4\" for writing. (../plugins/elements/gstfilesink.c(474): "
       "gst_file_sink_open_file (): /GstPipeline:pipeline0/GstFileSink:filesink0:\nsystem error: No such file or "
       "directory)",
       "output.err.file"},
      {"Permission denied", "output.err.file"},
      {"Error while writing to file \"/v/a.mkv\". (No space left on device)", "output.err.file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(friendly_error(c.text), (FriendlyError{c.key, ""})) << c.text;
  }
}

TEST(FriendlyError, AnythingElseKeepsTheTextAsReceived) {
  const char* texts[] = {
      // rtmpsink cannot open its resource: not the words of the file row
      "Could not open resource for writing. (../ext/rtmp/gstrtmpsink.c(296): gst_rtmp_sink_render (): "
      "/GstPipeline:pipeline0/GstRTMPSink:rtmpsink0:\nCould not connect to RTMP stream \"rtmp://h/live/**** "
      "live=1\" for writing)",
      // srtsink, nobody listening
      "Failed to write to SRT socket: Connection does not exist (../ext/srt/gstsrtsink.c(205): gst_srt_sink_render "
      "(): /GstPipeline:pipeline0/GstSRTSink:srtsink0)",
      // v4l2sink, no such device
      "Cannot identify device '/dev/video10'. (../sys/v4l2/v4l2_calls.c(608): gst_v4l2_open (): "
      "/GstPipeline:pipeline0/GstV4l2Sink:v4l2sink0:\nsystem error: No such file or directory)",
      // not UTF-8: matched safely, passed on unchanged
      "Device \xFF\xFE busy",
  };
  for (const char* text : texts) EXPECT_EQ(friendly_error(text), (FriendlyError{"output.err.other", text}));
}
