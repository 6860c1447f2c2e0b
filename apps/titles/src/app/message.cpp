// The copying, moving and destruction of messages and layer edits, compiled once for every file
// that makes one.
#include "message.hpp"

#include <memory>
#include <utility>

#include "zelvan/base/large_one_of_impl.hpp"

namespace zelvan::titles {

Message::Message() = default;
Message::Message(const Message&) = default;
Message::Message(Message&&) noexcept = default;
Message& Message::operator=(const Message&) = default;
Message& Message::operator=(Message&&) noexcept = default;
Message::~Message() = default;

Edit::Edit() = default;
Edit::Edit(const Edit&) = default;
Edit::Edit(Edit&&) noexcept = default;
Edit& Edit::operator=(const Edit&) = default;
Edit& Edit::operator=(Edit&&) noexcept = default;
Edit::~Edit() = default;

ui::AnyMessage erase_message(Message&& message) { return std::make_shared<Message>(std::move(message)); }

}  // namespace zelvan::titles
