/*
 * Implements ConsoleIo over the process's standard handles, keeping its state in one file-level
 * StandardConsole that StandardConsoleIo resets and fills before handing out the function
 * pointers. A real console is read with ReadConsoleW one UTF-16 unit at a time. Other input is
 * read with ReadFile in 4096-byte blocks and split on '\n', with the bytes past the last break
 * kept in pending. Writes convert UTF-8 to UTF-16 for a console and pass bytes through otherwise;
 * the picker entries forward to the system dialogs and ignore the context.
 */
#include <windows.h>

#include <string>

#include "installer/src/console/console_io.h"
#include "installer/src/console/pickers.h"
#include "installer/src/core/install/utf8_text.h"

namespace {

struct StandardConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool input_is_console = false;
  bool output_is_console = false;
  std::string pending;  // bytes read past the last line break
  // Set once ReadFile fails or returns no bytes; from then on only pending is drained.
  bool input_ended = false;
};
StandardConsole g_console;

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

HANDLE Reopen(const wchar_t* name, DWORD access) {
  return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return Usable(handle) && GetConsoleMode(handle, &mode);
}

// Removes one trailing "\n" and then one "\r", so "a\r\n" and "a\n" both give "a".
void Strip(std::string* line) {
  if (!line->empty() && line->back() == '\n') line->pop_back();
  if (!line->empty() && line->back() == '\r') line->pop_back();
}

bool ReadConsoleLine(std::string* line) {
  std::u16string text;
  for (;;) {
    wchar_t unit = 0;
    DWORD got = 0;
    // A read that fails after some text returns that text as a last line without a break.
    if (!ReadConsoleW(g_console.input, &unit, 1, &got, nullptr) || got == 0) {
      if (text.empty()) return false;
      break;
    }
    // Control+Z at the start of a line is the console's end of input.
    if (unit == 0x1A && text.empty()) return false;
    text += static_cast<char16_t>(unit);
    if (unit == L'\n') break;
  }
  *line = Utf8FromUtf16(text);
  Strip(line);
  return true;
}

bool ReadByteLine(std::string* line) {
  for (;;) {
    const size_t end = g_console.pending.find('\n');
    if (end != std::string::npos) {
      *line = g_console.pending.substr(0, end + 1);
      g_console.pending.erase(0, end + 1);
      Strip(line);
      return true;
    }
    if (g_console.input_ended) {
      if (g_console.pending.empty()) return false;
      *line = std::move(g_console.pending);
      g_console.pending.clear();
      Strip(line);
      return true;
    }
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(g_console.input, buffer, sizeof buffer, &got, nullptr) || got == 0) {
      g_console.input_ended = true;
      continue;
    }
    g_console.pending.append(buffer, got);
  }
}

bool ReadLine(void*, std::string* line) {
  if (!Usable(g_console.input)) return false;
  return g_console.input_is_console ? ReadConsoleLine(line) : ReadByteLine(line);
}

void Write(void*, std::string_view text) {
  if (!Usable(g_console.output)) return;
  if (g_console.output_is_console) {
    const std::u16string wide = Utf16FromUtf8(text);
    DWORD written = 0;
    WriteConsoleW(g_console.output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    // WriteFile may take fewer bytes than asked, so the loop continues from where it stopped; a
    // failing or zero-byte write drops the rest.
    if (!WriteFile(g_console.output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0)
      return;
    text.remove_prefix(written);
  }
}

bool PickFolder(void*, std::string_view title, std::filesystem::path* folder) { return PickFolderDialog(title, folder); }

bool PickZip(void*, std::string_view title, std::filesystem::path* file) { return PickZipFileDialog(title, file); }

}  // namespace

ConsoleIo StandardConsoleIo() {
  // Resetting first drops pending bytes and the end flag left by an earlier call.
  g_console = StandardConsole();
  g_console.input = GetStdHandle(STD_INPUT_HANDLE);
  g_console.output = GetStdHandle(STD_OUTPUT_HANDLE);
  // The CONIN$ and CONOUT$ names are opened only when the inherited handles are unusable; if that
  // fails too, reads report end of input and writes do nothing.
  if (!Usable(g_console.input)) g_console.input = Reopen(L"CONIN$", GENERIC_READ | GENERIC_WRITE);
  if (!Usable(g_console.output)) g_console.output = Reopen(L"CONOUT$", GENERIC_READ | GENERIC_WRITE);
  g_console.input_is_console = IsConsole(g_console.input);
  g_console.output_is_console = IsConsole(g_console.output);
  ConsoleIo io;
  io.read_line = &ReadLine;
  io.write = &Write;
  io.pick_folder = &PickFolder;
  io.pick_zip_file = &PickZip;
  return io;
}
