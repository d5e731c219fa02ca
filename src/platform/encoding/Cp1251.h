// Windows-1251 <-> UTF-8 conversion.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every byte maps to a character (the unassigned 0x98 to U+0098), so any bytes round-trip.
std::string cp1251ToUtf8(std::string_view bytes);

// Empty optional when the text holds a character Windows-1251 lacks (or is not UTF-8).
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

bool isValidUtf8(std::string_view bytes);

}  // namespace platform
