// UTF-8 inside the program, code page 932 in every file.
#pragma once

#include <string>

namespace quorix {

// Both return false (and leave out unchanged) when the text cannot be converted.
bool utf8_to_cp932(const std::string& in, std::string& out);
bool cp932_to_utf8(const std::string& in, std::string& out);

} // namespace quorix
