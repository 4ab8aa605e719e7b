#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace talewright {

// Quest texts are Windows-1251 bytes; they become QString only here, on their way to the screen.
QString FromQuestText(std::string_view bytes);

// nullopt when the text holds a character Windows-1251 cannot hold: such a text is refused,
// never stored with '?' in its place.
std::optional<std::string> ToQuestText(const QString& text);

// The message shown when a typed text cannot be stored.
QString UnencodableTextMessage(const QString& text);

} // namespace talewright
