/*
 * Checks which GStreamer element each encoder family picks, what launch text comes out, and how
 * the two enums are written as JSON. `only` replaces the machine's real plugins with a fixed set
 * of names, so the choice of element can be tested without any encoder installed. The table tests
 * pass such a probe to `video_encoder`, `audio_encoder` and `is_available` and compare whole
 * strings, so a change to a property template must be made here too. The last test asks the real
 * registry instead, and parses the descriptions with GStreamer itself.
 */
#include <gtest/gtest.h>
#include <fmt/format.h>
#include <set>

#include "output_support.hpp"
#include "zelvan/media/output_encoder.hpp"
#include "zelvan/media/output_encoder_json.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;

namespace {

// A machine with exactly these element factories.
ElementProbe only(std::set<std::string, std::less<>> names) {
  // The closure owns the set, so a probe may outlive the call that made it. `std::less<>` lets
  // `contains` take the `string_view` without building a string.
  return [names = std::move(names)](std::string_view n) { return names.contains(n); };
}

}  // namespace

TEST(EncoderJson, NamesReadBackAndOthersAreUnknownVariants) {
  for (const Encoder e : {Encoder::Cpu, Encoder::Nvidia, Encoder::IntelAmd, Encoder::System}) {
    const std::string text = json::write_compact(e).value();
    // The JSON form is the quoted `name`, so renaming a variant also changes what is written.
    EXPECT_EQ(text, "\"" + std::string(name(e)) + "\"");
    EXPECT_EQ(json::read<Encoder>(text).value(), e);
  }
  for (const Container c : {Container::Mp4, Container::Mkv}) {
    EXPECT_EQ(json::read<Container>(json::write_compact(c).value()).value(), c);
  }
  // A variant is also read from an object with the name as its key and null as its value.
  EXPECT_EQ(json::read<Encoder>(R"({"IntelAmd": null})").value(), Encoder::IntelAmd);

  struct Case {
    const char* text;
    const char* error;
  };
  // The column is that of the quote closing the name: `"cpu"` ends at column 5, and in `{"Gpu":
  // null}` the key ends at column 6.
  const Case encoders[] = {
      {R"("cpu")", "unknown variant `cpu`, expected one of `Cpu`, `Nvidia`, `IntelAmd`, `System` at line 1 column 5"},
      {R"({"Gpu": null})", "unknown variant `Gpu`, expected one of `Cpu`, `Nvidia`, `IntelAmd`, `System` at line 1 column 6"},
  };
  for (const auto& c : encoders) {
    auto e = json::read<Encoder>(c.text);
    ASSERT_FALSE(e) << c.text;
    EXPECT_EQ(e.error().to_string(), c.error);
  }
  // With two variants the message says "`Mp4` or `Mkv`"; the "one of" list is for the four
  // encoders.
  auto mkv = json::read<Container>(R"("mkv")");
  ASSERT_FALSE(mkv);
  EXPECT_EQ(mkv.error().to_string(), "unknown variant `mkv`, expected `Mp4` or `Mkv` at line 1 column 5");

  EXPECT_EQ(label_key(Encoder::IntelAmd), "studio.encoder.intel_amd");
  EXPECT_EQ(muxer(Container::Mkv), "matroskamux");
  // One-second fragments while recording: nothing reserved.
  EXPECT_EQ(muxer(Container::Mp4), "mp4mux fragment-duration=1000");
}

// Each element on its own: the family it belongs to picks it with its property template.
TEST(VideoEncoder, EveryElementGetsItsOwnProperties) {
  struct Case {
    Encoder family;
    const char* element;
    const char* description;  // at 30 fps and 4500 kbit/s
  };
  // Keyframes come every two seconds, hence 60 at 30 fps, under a property name that differs
  // between elements. openh264enc takes bits per second, so 4500 becomes 4500000; the others take
  // kbit/s.
  const Case cases[] = {
      {Encoder::Cpu, "x264enc", "x264enc bitrate=4500 tune=zerolatency speed-preset=veryfast key-int-max=60"},
      {Encoder::Cpu, "openh264enc", "openh264enc bitrate=4500000 gop-size=60"},
      {Encoder::Nvidia, "nvh264enc", "nvh264enc bitrate=4500 gop-size=60 zerolatency=true"},
      {Encoder::Nvidia, "nvcudah264enc", "nvcudah264enc bitrate=4500 gop-size=60 zerolatency=true"},
      {Encoder::Nvidia, "nvd3d11h264enc", "nvd3d11h264enc bitrate=4500 gop-size=60 zerolatency=true"},
      {Encoder::IntelAmd, "vah264enc", "vah264enc bitrate=4500 key-int-max=60"},
      {Encoder::IntelAmd, "vah264lpenc", "vah264lpenc bitrate=4500 key-int-max=60"},
      {Encoder::IntelAmd, "qsvh264enc", "qsvh264enc bitrate=4500 gop-size=60"},
      {Encoder::IntelAmd, "vaapih264enc", "vaapih264enc bitrate=4500 keyframe-period=60"},
      {Encoder::IntelAmd, "amfh264enc", "amfh264enc bitrate=4500 gop-size=60"},
      {Encoder::System, "mfh264enc", "mfh264enc bitrate=4500 gop-size=60 low-latency=true"},
      {Encoder::System, "vtenc_h264", "vtenc_h264 bitrate=4500 max-keyframe-interval=60 realtime=true"},
      {Encoder::System, "vtenc_h264_hw", "vtenc_h264_hw bitrate=4500 max-keyframe-interval=60 realtime=true"},
  };
  for (const auto& c : cases) {
    // With a single element installed there is nothing to fall back to, so an element missing from
    // its family's list gives an error here.
    auto d = output::video_encoder(c.family, 30, 4500, only({c.element}));
    ASSERT_TRUE(d) << c.element;
    EXPECT_EQ(*d, c.description);
    EXPECT_TRUE(is_available(c.family, only({c.element})));
  }
}

TEST(VideoEncoder, ChoosesInListOrderAndFallsBackWithAWarning) {
  struct Case {
    Encoder family;
    std::set<std::string, std::less<>> installed;
    std::uint32_t fps;
    const char* description;
    const char* warning;  // "" when none
  };
  // The installed sets are sorted by name, yet vah264lpenc wins over qsvh264enc and x264enc over
  // openh264enc: the order comes from the encoder's own list. The 25 fps row shows the keyframe
  // interval following the rate, 2 * 25 = 50.
  const Case cases[] = {
      {Encoder::Cpu, {"openh264enc"}, 25, "openh264enc bitrate=4500000 gop-size=50", ""},
      {Encoder::IntelAmd, {"qsvh264enc", "vah264lpenc"}, 30, "vah264lpenc bitrate=4500 key-int-max=60", ""},
      {Encoder::Nvidia, {"x264enc", "openh264enc"}, 30,
       "x264enc bitrate=4500 tune=zerolatency speed-preset=veryfast key-int-max=60",
       "warning Nvidia encoder not available, using x264enc"},
      {Encoder::System, {"openh264enc"}, 30, "openh264enc bitrate=4500000 gop-size=60",
       "warning System encoder not available, using openh264enc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    // A new capture for each row, opened before the call, so a warning from an earlier row is not
    // counted.
    LogCapture log;
    auto d = output::video_encoder(c.family, c.fps, 4500, only(c.installed));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, c.description);
    const auto lines = log.lines();
    // Looks at the first character, which is the terminator when the row expects no warning.
    if (*c.warning) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], c.warning);
    } else {
      EXPECT_TRUE(lines.empty());
    }
  }
  // Availability is about the family itself: x264enc would serve as the fallback for Nvidia, but
  // does not make Nvidia available.
  EXPECT_FALSE(is_available(Encoder::Nvidia, only({"x264enc"})));

  // The probe compares whole names, so one that merely starts like a known element does not match,
  // and an AAC encoder is no substitute. The result is an error, not an empty description.
  auto none = output::video_encoder(Encoder::Cpu, 30, 4500, only({"vah264enc_not", "avenc_aac"}));
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "no H.264 encoder installed");
}

TEST(AudioEncoder, FirstInstalledCandidate) {
  struct Case {
    std::set<std::string, std::less<>> installed;
    const char* description;  // "" for the error
  };
  // Each row with two AAC encoders fixes the order of that pair: fdkaacenc goes before faac
  // although it sorts after it in the set. mfaacenc and vtenc_aac are described without a bitrate.
  const Case cases[] = {
      {{"voaacenc", "avenc_aac"}, "avenc_aac bitrate=160000"},
      {{"fdkaacenc", "faac"}, "fdkaacenc bitrate=160000"},
      {{"faac", "mfaacenc"}, "faac bitrate=160000"},
      {{"vtenc_aac", "mfaacenc"}, "mfaacenc"},
      {{"vtenc_aac"}, "vtenc_aac"},
      {{"x264enc"}, ""},
  };
  for (const auto& c : cases) {
    auto d = output::audio_encoder(only(c.installed));
    if (*c.description) {
      ASSERT_TRUE(d) << c.description;
      EXPECT_EQ(*d, c.description);
    } else {
      ASSERT_FALSE(d);
      EXPECT_EQ(d.error().message(), "no AAC encoder installed");
    }
  }
}

// The descriptions of the encoders this machine has are valid launch syntax with valid values.
TEST(Encoders, InstalledDescriptionsParse) {
  // Must come before `element_installed`, which needs GStreamer running to look elements up.
  init_gst();
  std::vector<std::string> descriptions;
  for (const char* video : {"x264enc", "openh264enc"}) {
    if (!element_installed(video)) continue;
    // `only({video})` forces this element even where the other one is installed too, so both get
    // parsed if present. The caps after the encoder require that it can deliver main profile.
    descriptions.push_back(
        "videotestsrc ! video/x-raw,format=I420 ! " +
        output::video_encoder(Encoder::Cpu, 30, 4500, only({video})).value() +
        " ! video/x-h264,profile=main ! fakesink");
  }
  for (const char* audio : {"fdkaacenc", "avenc_aac", "voaacenc", "faac"}) {
    if (!element_installed(audio)) continue;
    descriptions.push_back("audiotestsrc ! " + output::audio_encoder(only({audio})).value() + " ! fakesink");
  }
  // Without this the test would pass on a machine with none of the six encoders, having parsed
  // nothing.
  ASSERT_FALSE(descriptions.empty());
  for (const auto& d : descriptions) {
    // The error text is read only on failure, as gtest does not evaluate streamed values when the
    // expectation holds.
    auto p = gst::parse_pipeline(d);
    EXPECT_TRUE(p) << d << ": " << p.error().message();
  }
}
