#pragma once
// A stream under Beast's and Asio's composed operations, with its own operations compiled once.
// Over a socket or a Beast stream itself, every layer of every composed operation instantiates
// the stream's operations again for its own handler and buffer types; a stream built on
// ErasingStream erases both into one type each before they reach it, so its operations exist
// for those types alone, compiled in one file.
#include <boost/asio/buffer.hpp>
#include <boost/system/error_code.hpp>
#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace zelvan::beast {

// A move-only handler of `Args...`, called once.
template <class... Args>
class Completion {
 public:
  template <class Handler>
  explicit Completion(Handler&& handler)
      : held_(std::make_unique<Held<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

  void operator()(Args... args) {
    // Released first: the handler may start the next operation, which erases it again.
    const auto held = std::move(held_);
    held->call(args...);
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void call(Args... args) = 0;
  };
  template <class Handler>
  struct Held : Base {
    explicit Held(Handler&& handler) : handler(std::move(handler)) {}
    void call(Args... args) override { std::move(handler)(args...); }
    Handler handler;
  };
  std::unique_ptr<Base> held_;
};

// The first `max` non-empty buffers of a sequence, gathered into one type: a WebSocket frame's
// header and payload still go out in one write, never waiting on Nagle's algorithm between them.
// A partial read or write may move fewer bytes than asked anyway.
template <class Buffer>
class BufferList {
 public:
  static constexpr std::size_t max = 8;

  template <class Sequence>
  static BufferList gathered(const Sequence& sequence) {
    BufferList list;
    const auto end = boost::asio::buffer_sequence_end(sequence);
    for (auto it = boost::asio::buffer_sequence_begin(sequence); it != end && list.count_ < max; ++it)
      if (Buffer buffer(*it); buffer.size() > 0) list.items_[list.count_++] = buffer;
    return list;
  }

  const Buffer* begin() const { return items_.data(); }
  const Buffer* end() const { return items_.data() + count_; }

 private:
  std::array<Buffer, max> items_;
  std::size_t count_ = 0;
};

// The base of such a stream: `Stream` defines read_some_erased and write_some_erased (taking a
// BufferList and a Transferred) and get_executor, and makes this class a friend.
template <class Stream>
class ErasingStream {
 public:
  using Transferred = Completion<boost::system::error_code, std::size_t>;

  template <class Sequence, class Handler>
  void async_read_some(const Sequence& buffers, Handler&& handler) {
    self().read_some_erased(BufferList<boost::asio::mutable_buffer>::gathered(buffers),
                            Transferred(std::forward<Handler>(handler)));
  }
  template <class Sequence, class Handler>
  void async_write_some(const Sequence& buffers, Handler&& handler) {
    self().write_some_erased(BufferList<boost::asio::const_buffer>::gathered(buffers),
                             Transferred(std::forward<Handler>(handler)));
  }

 private:
  Stream& self() { return static_cast<Stream&>(*this); }
};

}  // namespace zelvan::beast
