#pragma once
// Owning handles for GStreamer and GLib values. Each C type has one traits struct: `free` for a
// value with one owner (held by a UniqueHandle, which moves but never copies), or `unref` and
// `ref` for a reference-counted object (held by a SharedHandle, whose copies take references).
// A shared handle is made by saying how it gets its pointer: `adopt` a reference the caller
// owns, `ref` a borrowed object, or `sink` a floating GstObject (a new element). A pipeline must
// be set to the NULL state before its last handle goes: use `Pipeline`, whose destructor does that.
#include <concepts>
#include <gst/gst.h>
#include <string>
#include <utility>

#include "zelvan/base/result.hpp"

namespace zelvan::media::gst {

template <typename T>
struct Traits;

template <typename T, typename... Kinds>
concept OneOf = (std::same_as<T, Kinds> || ...);

// The GstObject kinds in use; they share GStreamer's object reference count.
template <typename T>
concept ObjectKind = OneOf<T, GstElement, GstBus, GstPad, GstDevice, GstDeviceMonitor, GstElementFactory,
                           GstPluginFeature>;

// The mini object kinds in use (caps, samples, buffers, messages).
template <typename T>
concept MiniObjectKind = OneOf<T, GstCaps, GstSample, GstBuffer, GstMessage>;

template <ObjectKind T>
struct Traits<T> {
  static void unref(T* p) { gst_object_unref(p); }
  static T* ref(T* p) { return static_cast<T*>(gst_object_ref(p)); }
};
template <MiniObjectKind T>
struct Traits<T> {
  static void unref(T* p) { gst_mini_object_unref(GST_MINI_OBJECT_CAST(p)); }
  static T* ref(T* p) { return reinterpret_cast<T*>(gst_mini_object_ref(GST_MINI_OBJECT_CAST(p))); }
};
template <>
struct Traits<GstStructure> {
  static void free(GstStructure* p) { gst_structure_free(p); }
};
template <>
struct Traits<GError> {
  static void free(GError* p) { g_error_free(p); }
};
template <>
struct Traits<gchar> {
  static void free(gchar* p) { g_free(p); }
};

template <typename T>
concept Counted = requires(T* p) {
  Traits<T>::unref(p);
  { Traits<T>::ref(p) } -> std::same_as<T*>;
};
template <typename T>
concept Freed = requires(T* p) { Traits<T>::free(p); };

// A pointer and the one value or reference it owns; moves, never copies.
template <typename T>
  requires Counted<T> || Freed<T>
class Owner {
 public:
  Owner() = default;
  Owner(Owner&& o) noexcept : p_(o.release()) {}
  Owner& operator=(Owner&& o) noexcept {
    replace(o.release());
    return *this;
  }
  ~Owner() { reset(); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives up ownership without letting go.
  [[nodiscard]] T* release() noexcept { return std::exchange(p_, nullptr); }
  void reset() noexcept { replace(nullptr); }

 protected:
  explicit Owner(T* p) noexcept : p_(p) {}

 private:
  void replace(T* p) noexcept {
    T* old = std::exchange(p_, p);
    if (!old) return;
    if constexpr (Counted<T>)
      Traits<T>::unref(old);
    else
      Traits<T>::free(old);
  }
  T* p_ = nullptr;
};

template <Freed T>
class UniqueHandle : public Owner<T> {
 public:
  UniqueHandle() = default;
  // Takes over `p`, which the handle frees.
  static UniqueHandle adopt(T* p) noexcept { return UniqueHandle(p); }

 private:
  explicit UniqueHandle(T* p) noexcept : Owner<T>(p) {}
};

template <Counted T>
class SharedHandle : public Owner<T> {
  using Base = Owner<T>;

 public:
  SharedHandle() = default;
  // Takes over a reference the caller owns (a "transfer full" return).
  static SharedHandle adopt(T* p) noexcept { return SharedHandle(p); }
  // Takes a new reference to an object the caller only borrows.
  static SharedHandle ref(T* p) noexcept { return SharedHandle(p ? Traits<T>::ref(p) : nullptr); }
  // Takes a floating object (from a factory or the parser), sinking its floating reference.
  static SharedHandle sink(T* p) noexcept
    requires ObjectKind<T>
  {
    if (p) gst_object_ref_sink(p);
    return SharedHandle(p);
  }

  SharedHandle(const SharedHandle& o) noexcept : Base(o ? Traits<T>::ref(o.get()) : nullptr) {}
  SharedHandle& operator=(const SharedHandle& o) noexcept { return *this = ref(o.get()); }
  SharedHandle(SharedHandle&&) noexcept = default;
  SharedHandle& operator=(SharedHandle&&) noexcept = default;

 private:
  explicit SharedHandle(T* p) noexcept : Base(p) {}
};

using Element = SharedHandle<GstElement>;
using Bus = SharedHandle<GstBus>;
using Pad = SharedHandle<GstPad>;
using Caps = SharedHandle<GstCaps>;
using Sample = SharedHandle<GstSample>;
using Buffer = SharedHandle<GstBuffer>;
using Message = SharedHandle<GstMessage>;
using Structure = UniqueHandle<GstStructure>;
using GErrorPtr = UniqueHandle<GError>;
using String = UniqueHandle<gchar>;

// An element that is a pipeline: set to NULL before it is released.
class Pipeline {
 public:
  Pipeline() = default;
  explicit Pipeline(Element e) : e_(std::move(e)) {}
  Pipeline(Pipeline&&) noexcept = default;
  Pipeline& operator=(Pipeline&& o) noexcept {
    if (this != &o) {
      stop();
      e_ = std::move(o.e_);
    }
    return *this;
  }
  ~Pipeline() { stop(); }

  GstElement* get() const noexcept { return e_.get(); }
  explicit operator bool() const noexcept { return static_cast<bool>(e_); }
  Bus bus() const { return e_ ? Bus::adopt(gst_element_get_bus(e_.get())) : Bus(); }
  // Sets the NULL state and drops the pipeline.
  void stop() {
    if (e_) gst_element_set_state(e_.get(), GST_STATE_NULL);
    e_.reset();
  }

 private:
  Element e_;
};

// A g_free'd string from GLib, as std::string ("" for null).
inline std::string take_string(gchar* s) {
  const String owned = String::adopt(s);
  return s ? s : "";
}

// Parses a launch description ("videotestsrc ! fakesink"): linked elements come in a pipeline,
// a lone element as itself. The error is GStreamer's own text (no element "x").
Result<Element> parse_pipeline(const std::string& description);
// Parses a description into a bin whose unlinked pads become its ghost pads ("queue ! appsink").
Result<Element> parse_bin(const std::string& description);

// A weak reference to an element, for watcher threads that must not keep a pipeline alive.
class WeakElement {
 public:
  explicit WeakElement(GstElement* element) { g_weak_ref_init(&ref_, element); }
  ~WeakElement() { g_weak_ref_clear(&ref_); }
  WeakElement(const WeakElement&) = delete;
  WeakElement& operator=(const WeakElement&) = delete;
  // A strong handle while the element lives, else empty.
  Element lock() const { return Element::adopt(static_cast<GstElement*>(g_weak_ref_get(&ref_))); }

 private:
  mutable GWeakRef ref_;
};

// What an ERROR message says: GStreamer's text, and its debug detail (the element and the source
// line that failed; "" when there is none).
struct BusError {
  std::string text;
  std::string debug;
  // The text with the detail in brackets after it: the form outputs log and classify.
  std::string with_debug() const;
};
BusError bus_error(GstMessage* message);

// The text of the first ERROR message waiting on `bus` (up to `timeout`), "" when there is none;
// used when a state change fails, since the call itself returns only a code.
std::string bus_error_text(GstBus* bus, GstClockTime timeout = 0);

}  // namespace zelvan::media::gst
