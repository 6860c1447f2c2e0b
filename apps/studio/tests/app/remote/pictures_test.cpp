// Snapshots and drawing over a real server: which segments name an input, the JPEG's colours
// with alpha dropped, the stroke bounds and the stroke list's cap.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <memory>

#include "app/remote/jpeg.hpp"
#include "remote_server.hpp"

namespace zelvan::studio::remote::testing {
namespace {

// Packs red into the lowest byte and alpha into the highest: {0, 0, 255, 255} becomes 0xFFFF0000.
picture::SharedFrame solid(std::uint32_t width, std::uint32_t height, std::array<std::uint32_t, 4> rgba) {
  const picture::PackedColor packed = rgba[0] | rgba[1] << 8 | rgba[2] << 16 | rgba[3] << 24;
  return std::make_shared<picture::Frame>(*picture::Frame::solid(width, height, packed));
}

// The first pixel of a JPEG, decoded.
std::array<int, 3> first_pixel(const std::string& jpeg_bytes, int* width = nullptr) {
  // The deleter frees the decoder on the early return as well.
  const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
  int w = 0, h = 0, sub = 0, space = 0;
  auto* bytes = reinterpret_cast<const unsigned char*>(jpeg_bytes.data());
  // An unreadable header gives -1 in each channel, a value no decoded pixel can have, so the
  // colour checks fail clearly.
  if (tjDecompressHeader3(decoder.get(), bytes, jpeg_bytes.size(), &w, &h, &sub, &space) != 0) return {-1, -1, -1};
  // Three bytes per pixel with no padding between rows, which is what the pitch of 0 passed below
  // means.
  std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
  tjDecompress2(decoder.get(), bytes, jpeg_bytes.size(), rgb.data(), w, 0, h, TJPF_RGB, 0);
  if (width) *width = w;
  return {rgb[0], rgb[1], rgb[2]};
}

// Only input 5 has a picture. The accepted forms all come down to the number 5, with or without a
// plus sign, a query or a repeated ".jpg"; 6 and 0 are well-formed numbers but have no picture, so
// they get the same 404 as malformed names.
TEST_F(RemoteServerTest, SnapshotSegmentsNameInputsById) {
  live.engine->monitors.lock()->thumbs[5] = solid(32, 18, {0, 0, 255, 255});
  for (const char* segment : {"5.jpg", "5", "5.jpg.jpg", "+5.jpg", "%2B5.jpg", "5.jpg?t=1"})
    EXPECT_EQ(get(std::string("/snapshot/input/") + segment).status, 200) << segment;
  for (const char* segment : {"x.jpg", "-5.jpg", ".jpg", "5.JPG", "5.jpgx", "6.jpg", "0.jpg", "5.jpg/"})
    EXPECT_EQ(get(std::string("/snapshot/input/") + segment).status, 404) << segment;
}

TEST_F(RemoteServerTest, SnapshotDropsAlphaInsteadOfBlending) {
  // Fully transparent orange: blending would give black or white, dropping alpha keeps orange.
  live.engine->monitors.lock()->program = solid(64, 32, {250, 120, 10, 0});
  const Reply reply = get("/snapshot/program.jpg");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("content-type"), "image/jpeg");
  EXPECT_EQ(reply.header("cache-control"), "no-store");
  int width = 0;
  const auto pixel = first_pixel(reply.body, &width);
  EXPECT_EQ(width, 64) << "no scaling";
  // JPEG is lossy, so each channel may be off by a few steps.
  EXPECT_NEAR(pixel[0], 250, 6);
  EXPECT_NEAR(pixel[1], 120, 6);
  EXPECT_NEAR(pixel[2], 10, 6);
}

TEST(RemoteJpeg, NoPictureFromAnEmptyOrShortFrame) {
  EXPECT_EQ(jpeg(picture::Frame{}), std::nullopt);
  // A 4 by 4 picture at four bytes a pixel needs 64 bytes, and this one has 10.
  picture::Frame short_frame{std::vector<std::uint8_t>(10), 4, 4};
  EXPECT_EQ(jpeg(short_frame), std::nullopt);
  EXPECT_NE(jpeg(*solid(1, 1, {1, 2, 3, 4})), std::nullopt);
}

// Builds the body by repeating one point: two points and a width of 0.01 give
// [[0.5,0.5],[0.5,0.5]] and 0.010000. `point` is inserted as it stands, so it must be valid JSON.
std::string stroke_json(std::size_t points, double width, const char* point = "[0.5,0.5]") {
  std::string list;
  for (std::size_t i = 0; i < points; ++i) list += (i ? "," : "") + std::string(point);
  return R"({"points":[)" + list + R"(],"color":[1,2,3,255],"width":)" + std::to_string(width) + "}";
}

// 4096 points is the largest stroke taken; one more gets 413 and leaves the list with just the
// first stroke.
TEST_F(RemoteServerTest, StrokePointsAreBoundedAfterThePasswordCheck) {
  EXPECT_EQ(post("/api/draw", stroke_json(4096, 0.012), {"Content-Type: application/json"}).status, 204);
  EXPECT_EQ(post("/api/draw", stroke_json(4097, 0.012), {"Content-Type: application/json"}).status, 413);
  ASSERT_EQ(live.engine->strokes.lock()->size(), 1u);
  EXPECT_EQ(live.engine->strokes.lock()->front().points.size(), 4096u);

  // The same oversized stroke now gets 401, which shows that the password is checked before the
  // points are counted.
  live.ctx.password->set("pw");
  EXPECT_EQ(post("/api/draw", stroke_json(4097, 0.012), {"Content-Type: application/json"}).status, 401);
}

// Widths are held to 0.002 to 0.05, so 0 and 1 land on the two ends and 0.012 passes unchanged.
// The point [-5,7] becomes (-1, 2), which leaves room for strokes that run off the picture.
TEST_F(RemoteServerTest, StrokeWidthAndCoordinatesAreClamped) {
  for (double width : {0.0, 1.0, 0.012})
    ASSERT_EQ(post("/api/draw", stroke_json(1, width), {"Content-Type: application/json; charset=utf-8"}).status, 204);
  ASSERT_EQ(post("/api/draw", stroke_json(1, 0.01, "[-5,7]"), {"Content-Type: application/json"}).status, 204);
  // Copies the list, so the lock is held for this statement only.
  const auto strokes = *live.engine->strokes.lock();
  ASSERT_EQ(strokes.size(), 4u);
  EXPECT_FLOAT_EQ(strokes[0].width, 0.002f);
  EXPECT_FLOAT_EQ(strokes[1].width, 0.05f);
  EXPECT_FLOAT_EQ(strokes[2].width, 0.012f);
  EXPECT_EQ(strokes[3].points.front(), std::make_pair(-1.0f, 2.0f));
  EXPECT_EQ(strokes[0].color, (std::array<std::uint8_t, 4>{1, 2, 3, 255}));
}

TEST_F(RemoteServerTest, The501stStrokeEvictsTheFirstAndClearEmptiesTheList) {
  // Stroke i starts at x = i / 1000, which identifies it: once stroke 0 is evicted, the front must
  // be stroke 1 at 0.001.
  for (int i = 0; i < 500; ++i) live.engine->strokes.lock()->push_back(Stroke{{{float(i) / 1000, 0}}, {}, 0.01f});
  ASSERT_EQ(post("/api/draw", stroke_json(1, 0.02), {"Content-Type: application/json"}).status, 204);
  {
    // The lock lasts until the end of this block and must be gone before the clear request, which
    // needs the same list on the server's side.
    const auto strokes = live.engine->strokes.lock();
    ASSERT_EQ(strokes->size(), 500u);
    EXPECT_FLOAT_EQ(strokes->front().points.front().first, 0.001f);
    EXPECT_FLOAT_EQ(strokes->back().width, 0.02f);
  }
  EXPECT_EQ(post("/api/draw/clear", "").status, 204);
  EXPECT_TRUE(live.engine->strokes.lock()->empty());
}

}  // namespace
}  // namespace zelvan::studio::remote::testing
