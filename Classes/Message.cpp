/*
 * Copying and moving go member by member; the defaulted definitions are kept out of the header.
 */
#include "Message.h"

Message::Message(const Message& other) = default;
Message::Message(Message&& other) noexcept = default;
Message& Message::operator=(const Message& other) = default;
Message& Message::operator=(Message&& other) noexcept = default;
