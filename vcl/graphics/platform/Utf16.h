#pragma once

#include <string>
#include <string_view>

// The library speaks UTF-8; the Win32 API speaks UTF-16 (the ...W functions). Invalid
// sequences become U+FFFD rather than failing, so a damaged name still shows. Windows only.
namespace vcl::platform {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace vcl::platform
