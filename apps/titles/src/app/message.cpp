// The message's copying, moving and destruction, compiled once for every file that makes one.
#include "message.hpp"

#include <array>
#include <memory>
#include <utility>

namespace zelvan::titles {
namespace {

// An alternative to copy or move, seen as whichever alternative it is. Every alternative is
// made from this one type, so that the standard library's construction at an index is
// instantiated once per alternative rather than once per alternative and way of copying, and
// the variant's own copy, move and assignment are never instantiated.
struct Source {
  void* alternative;
  bool move;
  template <class T>
  operator T() const {
    if (move) return std::move(*static_cast<T*>(alternative));
    return *static_cast<const T*>(alternative);
  }
};

// Replaces the message's alternative, which holds nothing that needs destroying (the default
// Tick, or one just destroyed), by a copy of the source.
template <std::size_t I>
void place(Message::Variant& value, Source source) {
  std::construct_at(&value, std::in_place_index<I>, source);
}

template <std::size_t I>
void* address(const Message::Variant& value) {
  return const_cast<void*>(static_cast<const void*>(std::get_if<I>(&value)));
}

template <std::size_t... I>
constexpr auto placers(std::index_sequence<I...>) {
  return std::array{&place<I>...};
}
template <std::size_t... I>
constexpr auto addresses(std::index_sequence<I...>) {
  return std::array{&address<I>...};
}
constexpr auto every_alternative = std::make_index_sequence<std::variant_size_v<Message::Variant>>();

void place(Message::Variant& value, std::size_t index, Source source) {
  try {
    placers(every_alternative)[index](value, source);
  } catch (...) {
    std::construct_at(&value);  // a copy that failed leaves a Tick, which the destructor can end
    throw;
  }
}
void place(Message::Variant& value, Message::Variant& from, bool move) {
  const auto index = from.index();
  place(value, index, Source{addresses(every_alternative)[index](from), move});
}

}  // namespace

Message::Message(Placing placing) : OneOf() {
  place(value, placing.index, Source{placing.alternative, placing.move});
}
Message::Message() = default;
Message::Message(const Message& other) : OneOf() { place(value, const_cast<Variant&>(other.value), false); }
Message::Message(Message&& other) noexcept : OneOf() { place(value, other.value, true); }
Message& Message::operator=(const Message& other) {
  if (this != &other) *this = Message(other);
  return *this;
}
Message& Message::operator=(Message&& other) noexcept {
  if (this == &other) return *this;
  std::destroy_at(&value);
  place(value, other.value, true);
  return *this;
}
Message::~Message() = default;

ui::AnyMessage erase_message(Message&& message) { return std::make_shared<Message>(std::move(message)); }

}  // namespace zelvan::titles
