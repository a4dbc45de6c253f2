// The loader's log file, Kestrune.log in the mod folder: the loader's own lines and,
// through the host record, every line of the core.
#pragma once

#include <cstddef>
#include <string>

#include "mod/core/host_record.h"

#if defined(__MINGW32__)
#define KR_LOADER_PRINTF(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define KR_LOADER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

constexpr size_t kLoaderLogfBytes = 1024;

// Creates the lock and opens the file, truncating it; other processes may read it
// but not write it. When the file cannot be opened nothing is logged for the life
// of the process.
void OpenLoaderLog(const wchar_t* path);

// One line behind a local-time prefix, flushed at once. The host record's log.
extern "C" void KR_CDECL LoaderLog(const char* line);

// A path or other wide text for a log line: UTF-8, whatever the system's code
// page (the C runtime's %ls would stop at the first character outside ASCII).
std::string LoaderUtf8(const std::wstring& text);

// printf-style into 1024 bytes (a longer line is cut), then LoaderLog.
void LoaderLogf(const char* format, ...) KR_LOADER_PRINTF(1, 2);
