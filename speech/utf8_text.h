// Wide paths as UTF-8 for the log: the log's printf would drop a line whose %ls
// argument holds a character outside the C locale.
#pragma once

#include <string>

std::string Utf8FromWide(const std::wstring& text);
