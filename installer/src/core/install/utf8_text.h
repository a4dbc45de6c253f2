// UTF-8 checks and conversions. Texts from files, the registry and folder
// listings are untrusted; paths on Windows are built from UTF-16, since a narrow
// path would go through the ANSI code page.
#pragma once

#include <string>
#include <string_view>

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// An unpaired surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// Each byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// The text without white space (ASCII and Unicode White_Space) at either end.
std::string_view TrimWhiteSpace(std::string_view text);
