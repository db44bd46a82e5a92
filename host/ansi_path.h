// Paths and plug-in names as the host holds them: bytes in the ANSI code page.
//
// In a double-byte code page such as Japanese Shift-JIS (932) the second byte
// of a character may be any byte from 0x40 up, '\' (0x5C) among them: 表 is
// 0x95 0x5C. Such a byte is no separator of its own, so these scan a text a
// character at a time (CharNextA: the platform's on Windows, the Win32
// stand-in's on Linux, where names are UTF-8 and a character of several bytes
// holds no ASCII byte).
#pragma once

#include <string>

namespace qhost {

// The position of the first (last) character of text that is one of chars,
// at or after `from`; npos when there is none.
size_t find_first_ansi(const std::string &text, const char *chars, size_t from = 0);
size_t find_last_ansi(const std::string &text, const char *chars);

// The file-name part of a path: what follows its last '/' or '\'.
std::string file_name_of(const std::string &path);

}  // namespace qhost
