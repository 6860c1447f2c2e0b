// The special members of the message records, compiled once here for every file that copies,
// moves or drops a message.
#include "app/message.hpp"

#include <memory>
#include <utility>

#include "zelvan/base/large_one_of_impl.hpp"

namespace zelvan::studio {

// The copy, move and destroy code for every alternative is generated here, where
// large_one_of_impl.hpp is included. The moves are noexcept, so a std::vector that grows moves its
// elements instead of copying them.
EditField::EditField() = default;
EditField::EditField(const EditField&) = default;
EditField::EditField(EditField&&) noexcept = default;
EditField& EditField::operator=(const EditField&) = default;
EditField& EditField::operator=(EditField&&) noexcept = default;
EditField::~EditField() = default;

SettingsField::SettingsField() = default;
SettingsField::SettingsField(const SettingsField&) = default;
SettingsField::SettingsField(SettingsField&&) noexcept = default;
SettingsField& SettingsField::operator=(const SettingsField&) = default;
SettingsField& SettingsField::operator=(SettingsField&&) noexcept = default;
SettingsField::~SettingsField() = default;

Message::Message() = default;
Message::Message(const Message&) = default;
Message::Message(Message&&) noexcept = default;
Message& Message::operator=(const Message&) = default;
Message& Message::operator=(Message&&) noexcept = default;
Message::~Message() = default;

// The message is moved into one heap object owned by a shared pointer, so the caller's message is
// left moved-from and should not be read afterwards.
ui::AnyMessage erase_message(Message&& message) { return std::make_shared<Message>(std::move(message)); }

}  // namespace zelvan::studio
