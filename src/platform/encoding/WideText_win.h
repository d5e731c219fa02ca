// UTF-8 and the UTF-16 text of the Windows API.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::wstring toWide(std::string_view utf8);
std::string fromWide(const wchar_t* text, std::size_t length);
// A null-terminated text; null gives an empty text.
std::string fromWide(const wchar_t* text);

}  // namespace platform
