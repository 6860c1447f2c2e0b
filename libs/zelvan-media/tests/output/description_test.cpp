// Launch descriptions per target, the masking of secrets and the target's debug text.
#include <gtest/gtest.h>
#include <cctype>
#include <fmt/format.h>
#include <set>

#include "output_support.hpp"

using namespace zelvan;
using namespace zelvan::media;
using namespace zelvan::media::testing;

namespace {

// Size and frame rate repeat what hd() sets, so the two change together. The text ends without a
// link: what follows brings its own " ! ", since the encoded targets, the camera and NDI each go
// on differently from here.
const std::string vsrc =
    "appsrc name=vsrc is-live=true format=time do-timestamp=false "
    "caps=video/x-raw,format=RGBA,width=1280,height=720,framerate=30/1,pixel-aspect-ratio=1/1 ! videoconvert n-threads=2";
// One buffer is the only limit of this queue: a zero switches off the byte and time limits, which
// would otherwise apply at their defaults.
const std::string to_encoder =
    " ! video/x-raw,format=I420 ! queue max-size-buffers=1 max-size-bytes=0 max-size-time=0 ! ";
const std::string asrc =
    "appsrc name=asrc is-live=true format=time do-timestamp=false "
    "caps=audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved ! queue ! audioconvert ! audioresample";
// The bitrate is in kbit/s, straight from hd(). A key frame comes at least every 60 frames, which
// is 2 s at 30 fps; HLS expects another interval and so spells out its own encoder.
const std::string venc = "x264enc bitrate=4000 tune=zerolatency speed-preset=veryfast key-int-max=60";
// This encoder counts in bit/s, unlike x264enc: 160000 is 160 kbit/s.
const std::string aenc = "avenc_aac bitrate=160000";

// The configuration that the expected texts above are written for. Only the delay varies between
// tests.
OutputConfig hd(std::uint32_t delay_secs = 0) {
  OutputConfig c;
  c.width = 1280;
  c.height = 720;
  c.fps = 30;
  c.bitrate_kbps = 4000;
  c.stream_delay_secs = delay_secs;
  return c;
}

// Stands in for the lookup of installed elements, so the expected texts don't depend on the
// machine running the test. Any name not listed counts as missing. The flags are captured by value
// because the probe outlives this call.
ElementProbe machine(bool rtmp2sink = true, bool ndisink = false) {
  return [=](std::string_view n) {
    return n == "x264enc" || n == "avenc_aac" || (rtmp2sink && n == "rtmp2sink") || (ndisink && n == "ndisink");
  };
}

// The expected text of a recording or stream: both encoded branches end at "mux.", and `sink` must
// define the element named mux. It may come last because the launch syntax resolves such
// references by name, wherever the element stands.
std::string av(const std::string& sink) {
  return vsrc + to_encoder + venc +
         " ! video/x-h264,profile=main ! h264parse config-interval=-1 ! queue ! mux. " + asrc + " ! " + aenc +
         " ! aacparse ! queue ! mux. " + sink;
}

class Description : public GstTempEnv {};

// Every byte outside the URI's unreserved set as %XX, as an SRT stream id carries the key.
std::string percent_encoded(std::string_view text) {
  std::string out;
  // The byte must be unsigned: isalnum() is undefined for negative values, which a plain char may
  // hold for non-ASCII text. Encoding goes byte by byte, so é (C3 A9) becomes %C3%A9.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
    else out += fmt::format("%{:02X}", c);
  }
  return out;
}

// The forms a secret can take in a description or an error text about it.
std::vector<std::string> forms_of(const std::string& secret) {
  // Quoting comes after encoding, as in a description, where the finished address is what gets
  // quoted. For a plain key such as "abc" all four forms are the same.
  const std::string encoded = percent_encoded(secret);
  return {secret, output::quote(secret), encoded, output::quote(encoded)};
}

// Keys with every character that quoting or a URI treats specially, and non-ASCII.
const std::string tricky_keys[] = {R"(sk"ey\sec&ret)", "sk?x#y z", "skü\"", R"(sk\)", R"(sk")"};

}  // namespace

// The order shows in the last case: \" first becomes \\" and then \\\". Escaping the quotes first
// would double the backslash just added and leave the quote bare, ending the string early.
TEST(Quote, EscapesBackslashesThenQuotes) {
  EXPECT_EQ(output::quote("plain/path.mp4"), "plain/path.mp4");
  EXPECT_EQ(output::quote(R"(a "b" \c\)"), R"(a \"b\" \\c\\)");
  EXPECT_EQ(output::quote(R"(\")"), R"(\\\")");
}

TEST_F(Description, RecordWritesTheMuxerIntoAQuotedFile) {
  // The MP4 muxer's text is taken from muxer(), so this checks what surrounds it and the quoting
  // of the path; the Matroska case below spells its muxer out.
  auto mp4 = output::pipeline_description(OutputTarget::Record{"/v/a \"b\".mp4", Container::Mp4}, hd(), machine());
  ASSERT_TRUE(mp4) << mp4.error().to_string();
  EXPECT_EQ(*mp4, av(std::string(muxer(Container::Mp4)) + R"( name=mux ! filesink location="/v/a \"b\".mp4")"));

  // \xFF can't occur in UTF-8, and the delay of 10 s must leave no trace in the text.
  auto mkv = output::pipeline_description(OutputTarget::Record{"/v/\xFF.mkv", Container::Mkv}, hd(10), machine());
  ASSERT_TRUE(mkv);
  // Not UTF-8: the replacement character stands in. The stream delay is for streams only.
  EXPECT_EQ(*mkv, av("matroskamux name=mux ! filesink location=\"/v/\xEF\xBF\xBD.mkv\""));
}

TEST_F(Description, StreamAddressesAndSinks) {
  // Latencies are in nanoseconds: 300000000 is 0.3 s.
  const std::string flv = "flvmux name=mux streamable=true latency=300000000 ! ";
  const std::string ts = "mpegtsmux name=mux alignment=7 latency=300000000 ! ";
  struct Case {
    std::string url;
    std::string key;
    std::uint32_t delay;
    bool rtmp2sink;
    std::string sink;
  };
  // Trailing slashes are dropped only when a key is joined on: live/// with abc gives live/abc,
  // but stays as typed without a key. The scheme is matched in either case and kept as written. A
  // delay becomes a queue's min-threshold-time in nanoseconds (10 s is 10000000000), with its size
  // limits off so that it can hold that much. Without rtmp2sink, rtmpsink is used and "live=1"
  // goes inside the quoted location.
  const Case cases[] = {
      {"rtmp://a.example/live///", "abc", 0, true, flv + R"(queue ! rtmp2sink location="rtmp://a.example/live/abc")"},
      {"rtmp://a.example/live///", "", 0, true, flv + R"(queue ! rtmp2sink location="rtmp://a.example/live///")"},
      {"RTMPS://A.example/App", "k\"ey", 0, true, flv + R"(queue ! rtmp2sink location="RTMPS://A.example/App/k\"ey")"},
      {"rtmp://a.example/live", "abc", 0, false, flv + R"(queue ! rtmpsink location="rtmp://a.example/live/abc live=1")"},
      {"rtmp://a.example/live/", "abc", 10, true,
       flv + "queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 min-threshold-time=10000000000 ! "
             R"(queue ! rtmp2sink location="rtmp://a.example/live/abc")"},
      {"srt://h.example:9000", "abc", 0, true, ts + R"(srtsink uri="srt://h.example:9000?streamid=abc" wait-for-connection=false)"},
      {"srt://h.example:9000", "", 0, true, ts + R"(srtsink uri="srt://h.example:9000" wait-for-connection=false)"},
      // The key is percent-encoded and joins an existing query with "&".
      {"SRT://h.example:9000?latency=200", "a&b c/é", 0, true,
       ts + R"(srtsink uri="SRT://h.example:9000?latency=200&streamid=a%26b%20c%2F%C3%A9" wait-for-connection=false)"},
      {"srt://h.example:9000?", "abc", 3, true,
       "mpegtsmux name=mux alignment=7 latency=300000000 ! queue max-size-buffers=0 max-size-bytes=0 max-size-time=0 "
       R"(min-threshold-time=3000000000 ! srtsink uri="srt://h.example:9000?streamid=abc" wait-for-connection=false)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Only the presence of rtmp2sink varies; both encoders are there, so a failure would come from
    // the address.
    auto d = output::pipeline_description(OutputTarget::Stream{c.url, c.key}, hd(c.delay), machine(c.rtmp2sink));
    ASSERT_TRUE(d) << d.error().to_string();
    EXPECT_EQ(*d, av(c.sink));
  }
}

TEST_F(Description, RefusesOtherSchemesAndMissingEncoders) {
  for (const char* url : {"rtmpt://a.example/live", "rtmp:/a.example/live", "http://a.example/", "", "srt:/h:1"}) {
    auto d = output::pipeline_description(OutputTarget::Stream{url, "k"}, hd(), machine());
    ASSERT_FALSE(d) << url;
    EXPECT_EQ(d.error().to_string(), "URL must start with rtmp://, rtmps:// or srt://");
  }
  // This probe knows the AAC encoder alone, so the error must name the video encoder; the HLS case
  // below turns it round.
  auto no_video = output::pipeline_description(OutputTarget::Record{"/v/a.mp4", Container::Mp4}, hd(),
                                               [](std::string_view n) { return n == "avenc_aac"; });
  ASSERT_FALSE(no_video);
  EXPECT_EQ(no_video.error().to_string(), "no H.264 encoder installed");
  auto no_audio = output::pipeline_description(OutputTarget::Hls{root() / "hls"}, hd(),
                                               [](std::string_view n) { return n == "x264enc"; });
  ASSERT_FALSE(no_audio);
  EXPECT_EQ(no_audio.error().to_string(), "no AAC encoder installed");
}

TEST_F(Description, HlsVirtualCameraAndNdi) {
  // The quote in the directory's name must come out escaped in both the segment and the playlist
  // location.
  const auto dir = root() / "a\"b" / "live";
  auto hls = output::pipeline_description(OutputTarget::Hls{dir}, hd(5), machine());
  ASSERT_TRUE(hls) << hls.error().to_string();
  const std::string quoted = output::quote(dir.string());
  // The sink comes first and the branches link to its video and audio pads by name. Key frames may
  // be 600 frames apart (20 s at 30 fps) and scene cuts add none, so the encoder's own interval
  // doesn't set the 2 s segments. The delay of 5 s adds no queue.
  EXPECT_EQ(*hls, "hlssink2 name=hls location=\"" + quoted + "/segment%05d.ts\" playlist-location=\"" + quoted +
                      "/live.m3u8\" target-duration=2 max-files=10 playlist-length=6 send-keyframe-requests=false " + vsrc +
                      to_encoder + "x264enc bitrate=4000 tune=zerolatency speed-preset=veryfast key-int-max=600 "
                      "option-string=scenecut=0 name=venc ! video/x-h264,profile=main ! h264parse ! hls.video " +
                      asrc + " ! " + aenc + " ! aacparse ! hls.audio");
  // Building the description has a side effect: it creates the directory, here along with its
  // missing parent.
  EXPECT_TRUE(std::filesystem::is_directory(dir));

  // The camera takes raw pictures only. The sound still needs somewhere to go, as its source is
  // part of the pipeline, so it ends in a fakesink. The delay is ignored here too.
  auto camera = output::pipeline_description(OutputTarget::VirtualCamera{"/dev/video10"}, hd(5), machine());
  ASSERT_TRUE(camera);
  EXPECT_EQ(*camera, vsrc + R"( ! video/x-raw,format=YUY2 ! v4l2sink device="/dev/video10" sync=false )" + asrc +
                         " ! fakesink sync=false");

  // NDI takes raw pictures and sound, joined by the combiner named c, so no encoder appears. It is
  // the one target here that needs ndisink to be found.
  auto ndi = output::pipeline_description(OutputTarget::Ndi{"Studio \"A\""}, hd(), machine(true, true));
  ASSERT_TRUE(ndi);
  EXPECT_EQ(*ndi, R"(ndisinkcombiner name=c ! ndisink ndi-name="Studio \"A\"" )" + vsrc +
                      " ! video/x-raw,format=UYVY ! c.video " + asrc + " ! audio/x-raw,format=F32LE ! c.audio");
  auto no_ndi = output::pipeline_description(OutputTarget::Ndi{"Studio"}, hd(), machine());
  ASSERT_FALSE(no_ndi);
  EXPECT_EQ(no_ndi.error().to_string(), "NDI is not installed (install the NDI runtime and the GStreamer NDI plugin)");
}

// With this machine's plugins, every description but NDI's is a pipeline with both sources.
TEST_F(Description, EveryDescriptionParses) {
  struct Case {
    OutputTarget target;
    std::uint32_t delay;
    bool rtmp2sink;
  };
  const Case cases[] = {
      {OutputTarget::Record{root() / "a \"b\" \\.mp4", Container::Mp4}, 0, true},
      {OutputTarget::Record{root() / "a.mkv", Container::Mkv}, 0, true},
      {OutputTarget::Stream{"rtmp://127.0.0.1/live", "key"}, 0, true},
      {OutputTarget::Stream{"rtmps://127.0.0.1/live", "key"}, 4, true},
      {OutputTarget::Stream{"rtmp://127.0.0.1/live", "key with space"}, 2, false},
      {OutputTarget::Stream{"srt://127.0.0.1:9000?latency=200", "a&b"}, 0, true},
      {OutputTarget::Stream{"srt://127.0.0.1:9000", "key"}, 7, true},
      {OutputTarget::Stream{"rtmp://127.0.0.1/live", R"(k"ey\sec&ret ü)"}, 0, true},
      {OutputTarget::Stream{"srt://127.0.0.1:9000", R"(k"ey\sec&ret ü)"}, 0, true},
      {OutputTarget::Hls{root() / "hls"}, 0, true},
      {OutputTarget::VirtualCamera{"/dev/video10"}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.target));
    // The case decides about rtmp2sink, so that both RTMP sinks get parsed; for everything else
    // the machine's real plugins are asked.
    const ElementProbe installed = [&](std::string_view n) {
      return n == "rtmp2sink" ? c.rtmp2sink : element_installed(n);
    };
    auto d = output::pipeline_description(c.target, hd(c.delay), installed);
    ASSERT_TRUE(d) << d.error().to_string();
    // Parsing creates and links the elements but the test never starts them, so no server or
    // camera has to answer at these addresses.
    auto p = gst::parse_pipeline(*d);
    ASSERT_TRUE(p) << *d << ": " << p.error().message();
    EXPECT_TRUE(GST_IS_PIPELINE(p->get()));
    for (const char* source : {"vsrc", "asrc"}) {
      // gst_bin_get_by_name() returns a reference that the caller owns, hence adopt(); it gives
      // null when no element has that name.
      EXPECT_TRUE(gst::Element::adopt(gst_bin_get_by_name(GST_BIN(p->get()), source))) << source;
    }
  }
}

TEST(Secrets, KeyAndUrlCredentialsAreMasked) {
  struct Case {
    OutputTarget target;
    std::string text;
    std::string masked;
  };
  // A key is masked both raw and percent-encoded (a&b and a%26b), and at each occurrence:
  // keyABkeyAB gives two masks in a row. In a URL the user part and the values of passphrase and
  // streamid go, while their names stay. A recording has no secret, so the same word in its path
  // is left alone.
  const Case cases[] = {
      {OutputTarget::Stream{"rtmp://h/live", "s3cr3t"}, "Could not connect to \"rtmp://h/live/s3cr3t live=1\"",
       "Could not connect to \"rtmp://h/live/**** live=1\""},
      {OutputTarget::Stream{"srt://h:1", "a&b"}, "uri=srt://h:1?streamid=a%26b and a&b",
       "uri=srt://h:1?streamid=**** and ****"},
      {OutputTarget::Stream{"rtmp://user:pw@h/live", ""}, "to rtmp://user:pw@h/live failed",
       "to rtmp://****@h/live failed"},
      {OutputTarget::Stream{"srt://h:1?passphrase=longpassword&streamid=sid-1", ""},
       "srt://h:1?passphrase=longpassword&streamid=sid-1", "srt://h:1?passphrase=****&streamid=****"},
      {OutputTarget::Stream{"rtmp://h/live", "keyAB"}, "keyABkeyAB", "********"},
      {OutputTarget::Record{"/v/s3cr3t.mp4", Container::Mp4}, "/v/s3cr3t.mp4", "/v/s3cr3t.mp4"},
  };
  for (const auto& c : cases) EXPECT_EQ(output::mask_secrets(c.text, c.target), c.masked) << c.text;
}

// The description that is logged and shown, the masked error texts and the debug text hold no
// form of a secret, while the real description carries the exact key.
TEST_F(Description, NoFormOfASecretIsShown) {
  struct Case {
    std::string url;
    std::string key;
    bool rtmp2sink;
    std::string address;  // the address in the real description, before quoting
    std::vector<std::string> secrets;
  };
  std::vector<Case> cases;
  // Each key goes through every way of carrying it: both RTMP sinks, a URL with a trailing slash,
  // and SRT, where the address holds the encoded key but the secret to look for is the raw one.
  for (const std::string& key : tricky_keys) {
    cases.push_back({"rtmp://h.example/live", key, true, "rtmp://h.example/live/" + key, {key}});
    cases.push_back({"rtmps://h.example/live/", key, true, "rtmps://h.example/live/" + key, {key}});
    cases.push_back({"rtmp://h.example/live", key, false, "rtmp://h.example/live/" + key + " live=1", {key}});
    cases.push_back({"srt://h.example:9000?latency=200", key, true,
                     "srt://h.example:9000?latency=200&streamid=" + percent_encoded(key), {key}});
  }
  // No key here: the secret is the user and password inside the URL.
  cases.push_back({R"(rtmp://us"er:p\w&d ü@h.example/live)", "", true, R"(rtmp://us"er:p\w&d ü@h.example/live)",
                   {R"(us"er:p\w&d ü)"}});
  // Query values as typed, one with its "&" percent-encoded as a URL must carry it.
  cases.push_back({R"(srt://h.example:9000?passphrase=skp"w\ü&streamid=sk%26id%20x)", "", true,
                   R"(srt://h.example:9000?passphrase=skp"w\ü&streamid=sk%26id%20x)",
                   {R"(skp"w\ü)", "sk%26id%20x", "sk&id x"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " key " + c.key);
    const OutputTarget target = OutputTarget::Stream{c.url, c.key};
    auto real = output::pipeline_description(target, hd(), machine(c.rtmp2sink));
    auto shown = output::shown_description(target, hd(), machine(c.rtmp2sink));
    ASSERT_TRUE(real) << real.error().to_string();
    ASSERT_TRUE(shown) << shown.error().to_string();
    // The surrounding quotes are part of the search, so the address must be the complete property
    // value, correctly escaped.
    EXPECT_NE(real->find("\"" + output::quote(c.address) + "\""), std::string::npos) << *real;
    // Requires a visible mask, so a description that merely left the address out would not pass.
    EXPECT_NE(shown->find("****"), std::string::npos) << *shown;
    // GStreamer's errors may quote the description or name the address as it parsed it.
    const std::string error_text = output::mask_secrets(*real + " | " + c.address, target);
    const std::string debug = describe(target);
    // The last case lists a value both as typed and decoded, since either spelling would give it
    // away.
    for (const auto& secret : c.secrets) {
      for (const auto& form : forms_of(secret)) {
        EXPECT_EQ(shown->find(form), std::string::npos) << form << " in " << *shown;
        EXPECT_EQ(error_text.find(form), std::string::npos) << form << " in " << error_text;
        EXPECT_EQ(debug.find(form), std::string::npos) << form << " in " << debug;
      }
    }
  }
}

// Targets without secrets are shown as they are.
TEST_F(Description, ShownDescriptionOfOtherTargetsIsTheRealOne) {
  // Each element is wrapped in OutputTarget because a braced list needs a single type to be looped
  // over. NDI is left out: machine() reports no ndisink, so there would be no description to
  // compare.
  for (const OutputTarget& target : {OutputTarget{OutputTarget::Record{"/v/a \"b\".mp4", Container::Mp4}},
                                     OutputTarget{OutputTarget::Hls{root() / "hls"}},
                                     OutputTarget{OutputTarget::VirtualCamera{"/dev/video10"}}}) {
    EXPECT_EQ(*output::shown_description(target, hd(), machine()), *output::pipeline_description(target, hd(), machine()));
  }
}

// Quotes and backslashes in paths, URLs and names are escaped, so the debug text reads back.
TEST(Describe, EscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    OutputTarget target;
    std::string text;
  };
  const Case cases[] = {
      {OutputTarget::Record{"/v/a \"b\" \\c.mp4", Container::Mp4}, R"(Record { path: "/v/a \"b\" \\c.mp4", container: Mp4 })"},
      {OutputTarget::Stream{R"(rtmp://h/li"ve\x)", "k"}, R"(Stream { url: "rtmp://h/li\"ve\\x", key: "****" })"},
      {OutputTarget::Hls{"/tmp/\"q\"/\\"}, R"(Hls { dir: "/tmp/\"q\"/\\" })"},
      {OutputTarget::VirtualCamera{"/dev/vi\"deo"}, R"(VirtualCamera { device: "/dev/vi\"deo" })"},
      {OutputTarget::Ndi{"Studio \"A\"\n\t\x01\x7f"}, R"(Ndi { name: "Studio \"A\"\n\t\u{1}\u{7f}" })"},
      {OutputTarget::Ndi{"Zelvan é"}, R"(Ndi { name: "Zelvan é" })"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.target), c.text);
}

TEST(Describe, NamesTheTargetAndItsFieldsWithoutSecrets) {
  // The container is printed from its own field, not from the extension: an .mp4 path with Mkv
  // shows Mkv.
  EXPECT_EQ(describe(OutputTarget::Record{"/v/a.mp4", Container::Mkv}), R"(Record { path: "/v/a.mp4", container: Mkv })");
  EXPECT_EQ(describe(OutputTarget::Stream{"rtmp://u:p@h/live", "abc"}),
            R"(Stream { url: "rtmp://****@h/live", key: "****" })");
  // An empty key is shown as empty rather than masked, so the text tells a missing key from a
  // hidden one.
  EXPECT_EQ(describe(OutputTarget::Stream{"srt://h:1", ""}), R"(Stream { url: "srt://h:1", key: "" })");
  EXPECT_EQ(describe(OutputTarget::Hls{"/tmp/zelvan-livelan"}), R"(Hls { dir: "/tmp/zelvan-livelan" })");
  EXPECT_EQ(describe(OutputTarget::VirtualCamera{"/dev/video10"}), R"(VirtualCamera { device: "/dev/video10" })");
  EXPECT_EQ(describe(OutputTarget::Ndi{"Zelvan"}), R"(Ndi { name: "Zelvan" })");
}
