// SHA-256 of a file through the system's CNG provider.
#pragma once

#include <string>

// The file's digest as lower-case hexadecimal text; the empty text when the file
// cannot be opened or read to its end, or a CNG step fails. A read that fails
// part-way is a failure, never the digest of the part that was read.
std::string HashFileSha256(const wchar_t* path);
