// The copying, moving and destruction of messages and layer edits, compiled once for every file
// that makes one.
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

template <class Variant, std::size_t I>
void place(Variant& value, Source source) {
  std::construct_at(&value, std::in_place_index<I>, source);
}

template <class Variant, std::size_t I>
void* address(const Variant& value) {
  return const_cast<void*>(static_cast<const void*>(std::get_if<I>(&value)));
}

template <class Variant, std::size_t... I>
constexpr auto placers(std::index_sequence<I...>) {
  return std::array{&place<Variant, I>...};
}
template <class Variant, std::size_t... I>
constexpr auto addresses(std::index_sequence<I...>) {
  return std::array{&address<Variant, I>...};
}
template <class Variant>
constexpr auto every_alternative = std::make_index_sequence<std::variant_size_v<Variant>>();

// Replaces the alternative held by `value` with a copy of the source.
template <class Variant>
void replace(Variant& value, std::size_t index, Source source) {
  std::destroy_at(&value);
  try {
    placers<Variant>(every_alternative<Variant>)[index](value, source);
  } catch (...) {
    std::construct_at(
        &value);  // a copy that failed leaves the first alternative, which the destructor can end
    throw;
  }
}
template <class Variant>
void replace(Variant& value, Variant& from, bool move) {
  const auto index = from.index();
  replace(value, index, Source{addresses<Variant>(every_alternative<Variant>)[index](from), move});
}

}  // namespace

Message::Message(Placing placing) : OneOf() {
  replace(value, placing.index, Source{placing.alternative, placing.move});
}
Message::Message() = default;
Message::Message(const Message& other) : OneOf() { replace(value, const_cast<Variant&>(other.value), false); }
Message::Message(Message&& other) noexcept : OneOf() { replace(value, other.value, true); }
Message& Message::operator=(const Message& other) {
  if (this != &other) *this = Message(other);
  return *this;
}
Message& Message::operator=(Message&& other) noexcept {
  if (this != &other) replace(value, other.value, true);
  return *this;
}
Message::~Message() = default;

Edit::Edit(Placing placing) : OneOf() {
  replace(value, placing.index, Source{placing.alternative, placing.move});
}
Edit::Edit() = default;
Edit::Edit(const Edit& other) : OneOf() { replace(value, const_cast<Variant&>(other.value), false); }
Edit::Edit(Edit&& other) noexcept : OneOf() { replace(value, other.value, true); }
Edit& Edit::operator=(const Edit& other) {
  if (this != &other) *this = Edit(other);
  return *this;
}
Edit& Edit::operator=(Edit&& other) noexcept {
  if (this != &other) replace(value, other.value, true);
  return *this;
}
Edit::~Edit() = default;

ui::AnyMessage erase_message(Message&& message) { return std::make_shared<Message>(std::move(message)); }

}  // namespace zelvan::titles
