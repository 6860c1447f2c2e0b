#pragma once
// Small owning handles for GStreamer and GLib objects. Each C type has a traits struct with
// its unref (and ref); a handle either adopts a reference it is given (`adopt`) or takes a new
// one (`ref`); floating references are sunk with `sink`. A pipeline must be set to the NULL
// state before its last handle goes: use `Pipeline`, whose destructor does that.
#include <gst/gst.h>
#include <string>
#include <utility>

#include "zelvan/base/result.hpp"

namespace zelvan::media::gst {

template <typename T>
struct Traits {
  static void unref(T* p) { gst_object_unref(p); }
  static T* ref(T* p) { return static_cast<T*>(gst_object_ref(p)); }
};
template <>
struct Traits<GstCaps> {
  static void unref(GstCaps* p) { gst_caps_unref(p); }
  static GstCaps* ref(GstCaps* p) { return gst_caps_ref(p); }
};
template <>
struct Traits<GstSample> {
  static void unref(GstSample* p) { gst_sample_unref(p); }
  static GstSample* ref(GstSample* p) { return gst_sample_ref(p); }
};
template <>
struct Traits<GstBuffer> {
  static void unref(GstBuffer* p) { gst_buffer_unref(p); }
  static GstBuffer* ref(GstBuffer* p) { return gst_buffer_ref(p); }
};
template <>
struct Traits<GstMessage> {
  static void unref(GstMessage* p) { gst_message_unref(p); }
  static GstMessage* ref(GstMessage* p) { return gst_message_ref(p); }
};
template <>
struct Traits<GstQuery> {
  static void unref(GstQuery* p) { gst_query_unref(p); }
  static GstQuery* ref(GstQuery* p) { return gst_query_ref(p); }
};
template <>
struct Traits<GstStructure> {
  static void unref(GstStructure* p) { gst_structure_free(p); }
  static GstStructure* ref(GstStructure* p) { return gst_structure_copy(p); }
};
template <>
struct Traits<GError> {
  static void unref(GError* p) { g_error_free(p); }
  static GError* ref(GError* p) { return g_error_copy(p); }
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  static Handle adopt(T* p) { return Handle(p); }
  static Handle ref(T* p) { return Handle(p ? Traits<T>::ref(p) : nullptr); }
  // For GstObject kinds created floating (elements from a factory).
  static Handle sink(T* p) {
    if (p) gst_object_ref_sink(p);
    return Handle(p);
  }

  Handle(Handle&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  Handle(const Handle& o) : p_(o.p_ ? Traits<T>::ref(o.p_) : nullptr) {}
  Handle& operator=(const Handle& o) {
    if (this != &o) *this = Handle::ref(o.p_);
    return *this;
  }
  ~Handle() { reset(); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Gives up ownership without unref.
  T* release() noexcept { return std::exchange(p_, nullptr); }
  void reset() noexcept {
    if (p_) Traits<T>::unref(std::exchange(p_, nullptr));
  }

 private:
  explicit Handle(T* p) : p_(p) {}
  T* p_ = nullptr;
};

using Element = Handle<GstElement>;
using Bus = Handle<GstBus>;
using Pad = Handle<GstPad>;
using Caps = Handle<GstCaps>;
using Sample = Handle<GstSample>;
using Buffer = Handle<GstBuffer>;
using Message = Handle<GstMessage>;
using Query = Handle<GstQuery>;
using Structure = Handle<GstStructure>;
using GErrorPtr = Handle<GError>;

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
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// Parses a launch description into a pipeline. The error carries GStreamer's text.
inline Result<Pipeline> parse_launch(const std::string& description) {
  GError* err = nullptr;
  GstElement* e = gst_parse_launch(description.c_str(), &err);
  GErrorPtr error = GErrorPtr::adopt(err);
  if (!e || error) {
    if (e) gst_object_unref(gst_object_ref_sink(e));
    return Error(error ? error->message : "could not build the pipeline");
  }
  return Pipeline(Element::sink(e));
}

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

// The text of an ERROR message.
inline std::string error_message(GstMessage* message) {
  GError* err = nullptr;
  gst_message_parse_error(message, &err, nullptr);
  GErrorPtr error = GErrorPtr::adopt(err);
  return error ? error->message : std::string();
}

// The text of the first ERROR message waiting on `bus` (up to `timeout`); used when a state
// change fails, since the call itself returns only a code.
inline std::string bus_error_text(GstBus* bus, GstClockTime timeout = 0) {
  Message m = Message::adopt(gst_bus_timed_pop_filtered(bus, timeout, GST_MESSAGE_ERROR));
  return m ? error_message(m.get()) : std::string();
}

}  // namespace zelvan::media::gst
