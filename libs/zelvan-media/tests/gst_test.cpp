/*
 * Checks which handle owns a GStreamer or GLib object and when it lets go, then the pipeline
 * parsers and bus error readers that return such handles. Ownership is measured from outside:
 * shared handles by the object's own reference count, unique ones by a counter of frees. The later
 * tests build small real pipelines from text, so the elements they name must be installed. Each
 * test that uses GStreamer calls gst_init itself, which may be repeated, so the tests run alone or
 * in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "zelvan/media/gst.hpp"

using namespace zelvan;
using namespace zelvan::media;

// A value a unique handle can own whose frees are counted, to see each value freed once.
struct Tally {
  int frees = 0;
};
template <>
struct zelvan::media::gst::Traits<Tally> {
  // Counts and frees nothing: the tallies are locals of the test, so they can still be read after
  // a free, or after a wrong second one.
  static void free(Tally* c) { ++c->frees; }
};

namespace {

// The call is only checked for being well formed, never run, so a handle type without sink gives
// false and not a compile error.
template <typename H>
concept Sinkable = requires { H::sink(nullptr); };

static_assert(!std::is_copy_constructible_v<gst::GErrorPtr> && !std::is_copy_assignable_v<gst::GErrorPtr>);
static_assert(!std::is_copy_constructible_v<gst::Structure> && !std::is_copy_constructible_v<gst::String>);
static_assert(std::is_copy_constructible_v<gst::Caps> && std::is_copy_assignable_v<gst::Element>);
static_assert(std::is_nothrow_move_constructible_v<gst::Element> && std::is_nothrow_move_assignable_v<gst::GErrorPtr>);
// Elements start with a floating reference; caps and messages are mini objects, which have none,
// so their handles must not offer sink.
static_assert(Sinkable<gst::Element> && !Sinkable<gst::Caps> && !Sinkable<gst::Message>);

int refs(GstElement* e) { return GST_OBJECT_REFCOUNT_VALUE(e); }
int refs(GstCaps* c) { return GST_CAPS_REFCOUNT_VALUE(c); }
GstElement* raw_ref(GstElement* e) { return static_cast<GstElement*>(gst_object_ref(e)); }
GstCaps* raw_ref(GstCaps* c) { return gst_caps_ref(c); }
void raw_unref(GstElement* e) { gst_object_unref(e); }
void raw_unref(GstCaps* c) { gst_caps_unref(c); }

// Moves the handles in, so the vector holds just the references it was passed. An initializer list
// would copy them and mix extra copies into what a case measures.
template <typename H, typename... Hs>
std::vector<H> keep(H first, Hs... rest) {
  std::vector<H> out;
  out.push_back(std::move(first));
  (out.push_back(std::move(rest)), ...);
  return out;
}

// Each case makes handles to an object the test holds one reference to; `live` is the count
// while the handles live. Once they go, the count is back to the test's one.
template <typename T>
void check_reference_counts(T* object) {
  using H = gst::SharedHandle<T>;
  struct Case {
    const char* name;
    std::function<std::vector<H>(T*)> make;
    int live;
  };
  const std::vector<Case> cases = {
      {"adopt takes over the caller's reference", [](T* p) { return keep(H::adopt(raw_ref(p))); }, 2},
      {"ref takes a new reference", [](T* p) { return keep(H::ref(p)); }, 2},
      {"release then adopt round trip", [](T* p) { return keep(H::adopt(H::ref(p).release())); }, 2},
      {"a copy takes another", [](T* p) {
         // The test's reference is 1, a makes it 2, b 3 and the copy passed to keep 4; a goes when
         // the lambda returns, which leaves 3.
         const H a = H::ref(p);
         H b = a;
         return keep(a, std::move(b));
       }, 3},
      {"copy assignment lets go of the old reference", [](T* p) {
         const H a = H::ref(p);
         H b = H::ref(p);
         b = a;
         return keep(a, std::move(b));
       }, 3},
      {"self copy assignment keeps one", [](T* p) {
         H a = H::ref(p);
         const H& same = a;
         a = same;
         return keep(std::move(a));
       }, 2},
      {"a move hands the reference over", [](T* p) {
         H a = H::ref(p);
         H b = std::move(a);
         EXPECT_FALSE(a);
         return keep(std::move(b));
       }, 2},
      {"move assignment lets go of the old reference", [](T* p) {
         H a = H::ref(p);
         H b = H::ref(p);
         // The count goes from 3 to 2 here, as b's first reference is dropped and a's moves over.
         // Were the old one forgotten, the case would read 3.
         b = std::move(a);
         return keep(std::move(b));
       }, 2},
      {"reset lets go at once", [](T* p) {
         H a = H::ref(p);
         a.reset();
         // The empty handle is still moved and destroyed, which must not take the count below the
         // test's own 1.
         return keep(std::move(a));
       }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const std::vector<H> handles = c.make(object);
      EXPECT_EQ(refs(object), c.live);
    }
    // All cases share one object, so a reference leaked in one would also shift the counts of
    // those after it.
    EXPECT_EQ(refs(object), 1);
  }
  EXPECT_FALSE(H::ref(nullptr));
  EXPECT_FALSE(H::adopt(nullptr));
  // Drops the reference the caller passed in; the caller must not use the object after this.
  raw_unref(object);
}

TEST(GstHandles, SharedHandlesCountReferences) {
  gst_init(nullptr, nullptr);
  {
    SCOPED_TRACE("element");
    // A new element's reference is floating. Sinking it makes it an ordinary one owned by the
    // test, with the count still 1; new caps need no such step.
    check_reference_counts(static_cast<GstElement*>(gst_object_ref_sink(gst_element_factory_make("fakesink", nullptr))));
  }
  {
    SCOPED_TRACE("caps");
    check_reference_counts(gst_caps_new_empty_simple("video/x-raw"));
  }
}

TEST(GstHandles, SinkTakesTheFloatingReference) {
  gst_init(nullptr, nullptr);
  GstElement* element = gst_element_factory_make("fakesink", nullptr);
  ASSERT_TRUE(g_object_is_floating(element));
  // The element itself cannot be read once it is freed; a weak reference can, and gives null when
  // its object is gone.
  GWeakRef weak;
  g_weak_ref_init(&weak, element);
  {
    const gst::Element sunk = gst::Element::sink(element);
    EXPECT_FALSE(g_object_is_floating(element));
    EXPECT_EQ(refs(element), 1);
  }
  // The handle's reference was the only one: the element is gone.
  EXPECT_EQ(g_weak_ref_get(&weak), nullptr);
  g_weak_ref_clear(&weak);
}

TEST(GstHandles, UniqueHandlesFreeOnce) {
  struct Case {
    const char* name;
    std::function<void(Tally&, Tally&)> run;
    int first_frees;
    int second_frees;
  };
  using U = gst::UniqueHandle<Tally>;
  const std::vector<Case> cases = {
      {"the last owner frees", [](Tally& a, Tally&) { const U h = U::adopt(&a); }, 1, 0},
      {"a move hands the value over", [](Tally& a, Tally&) {
         U h = U::adopt(&a);
         const U moved = std::move(h);
       }, 1, 0},
      {"move assignment frees the value it replaces", [](Tally& a, Tally& b) {
         U h = U::adopt(&a);
         U other = U::adopt(&b);
         // Each value ends with one free: b because it was replaced, a because other owned it
         // last. Forgetting the old value would leave b at 0.
         other = std::move(h);
       }, 1, 1},
      {"self move assignment keeps the value", [](Tally& a, Tally&) {
         U h = U::adopt(&a);
         U& same = h;
         h = std::move(same);
       }, 1, 0},
      {"reset frees at once, and only once", [](Tally& a, Tally&) {
         U h = U::adopt(&a);
         h.reset();
         h.reset();
       }, 1, 0},
      {"release gives the value up unfreed", [](Tally& a, Tally&) {
         U h = U::adopt(&a);
         EXPECT_EQ(h.release(), &a);
       }, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tally first;
    Tally second;
    // The handles are locals of the lambda, so all are gone when it returns and the counts are
    // final.
    c.run(first, second);
    EXPECT_EQ(first.frees, c.first_frees);
    EXPECT_EQ(second.frees, c.second_frees);
  }
}

TEST(Gst, ParsersGiveGStreamersErrorText) {
  gst_init(nullptr, nullptr);
  struct Case {
    const char* description;
    Result<gst::Element> (*parse)(const std::string&);
  };
  const Case cases[] = {
      {"no-such-element ! fakesink", gst::parse_pipeline},
      {"queue ! no-such-element", gst::parse_bin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const auto bad = c.parse(c.description);
    ASSERT_FALSE(bad);
    // Looks only for the element's name, as GStreamer words and may translate the rest.
    EXPECT_NE(bad.error().message().find("no-such-element"), std::string::npos) << bad.error().message();
  }
}

TEST(Gst, ParsedPipelinesPlayAndStop) {
  gst_init(nullptr, nullptr);
  auto good = gst::parse_pipeline("videotestsrc num-buffers=2 ! fakesink");
  ASSERT_TRUE(good) << good.error().message();
  EXPECT_TRUE(GST_IS_PIPELINE(good->get()));
  gst::Pipeline p(std::move(good).value());
  ASSERT_NE(gst_element_set_state(p.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = p.bus();
  // The source ends by itself after two buffers. The pop returns a message we own, or null after 5
  // s, which adopt turns into an empty handle.
  gst::Message eos = gst::Message::adopt(gst_bus_timed_pop_filtered(bus.get(), 5 * GST_SECOND, GST_MESSAGE_EOS));
  EXPECT_TRUE(eos);
  p.stop();
  EXPECT_FALSE(p);
}

TEST(Gst, ParsedBinsGhostTheirUnlinkedPads) {
  gst_init(nullptr, nullptr);
  auto bin = gst::parse_bin("queue ! fakesink");
  ASSERT_TRUE(bin) << bin.error().message();
  EXPECT_TRUE(GST_IS_BIN(bin->get()));
  // If it still floated, adding the bin to a pipeline would take over the handle's reference, and
  // both would later release the same one.
  EXPECT_FALSE(g_object_is_floating(bin->get()));
  EXPECT_TRUE(gst::Pad::adopt(gst_element_get_static_pad(bin->get(), "sink")));
}

TEST(Gst, BusErrorTextReportsTheReason) {
  gst_init(nullptr, nullptr);
  auto r = gst::parse_pipeline("filesrc location=/nonexistent/zelvan.mp4 ! fakesink");
  ASSERT_TRUE(r);
  gst::Pipeline p(std::move(r).value());
  // Parsing succeeded because filesrc opens its file only on the way to PAUSED. That is where it
  // fails, so the error is on the bus before the read below.
  EXPECT_EQ(gst_element_set_state(p.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  gst::Bus bus = p.bus();
  const std::string text = gst::bus_error_text(bus.get(), GST_SECOND);
  EXPECT_EQ(text, "Resource not found.");
}

TEST(Gst, BusErrorGivesTheTextAndItsDetail) {
  gst_init(nullptr, nullptr);
  struct Case {
    const char* message;
    const char* debug;
    const char* with_debug;
  };
  const Case cases[] = {
      {"Could not open file.", "gstfilesink.c(474): open failed", "Could not open file. (gstfilesink.c(474): open failed)"},
      {"Could not open file.", nullptr, "Could not open file."},
      {"Could not open file.", "", "Could not open file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with_debug);
    const gst::GErrorPtr error =
        gst::GErrorPtr::adopt(g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_WRITE, c.message));
    // The message keeps its own copy of the error, so the handle above still owns and frees the
    // first one.
    const gst::Message m = gst::Message::adopt(gst_message_new_error(nullptr, error.get(), c.debug));
    const gst::BusError read = gst::bus_error(m.get());
    EXPECT_EQ(read.text, c.message);
    EXPECT_EQ(read.with_debug(), c.with_debug);
  }
}

}  // namespace
