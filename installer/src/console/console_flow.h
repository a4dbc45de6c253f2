// The installer's console mode (--cli): a line dialogue over the embedded
// release. OS-free: it reads and writes through a ConsoleIo record, so the whole
// dialogue is tested as transcripts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "installer/src/core/install/game_profile.h"

struct ConsoleIo {
  // One line without its line break; false at end of input or when it cannot be read.
  bool (*read_line)(void* context, std::string* line) = nullptr;
  void (*write)(void* context, std::string_view text) = nullptr;
  // The picked folder or ZIP file; false when cancelled or when COM is unavailable.
  bool (*pick_folder)(void* context, std::string_view title, std::filesystem::path* folder) = nullptr;
  bool (*pick_zip_file)(void* context, std::string_view title, std::filesystem::path* file) = nullptr;
  // Steam detection; tests put a scripted answer here.
  std::optional<std::filesystem::path> (*detect_game_folder)(const GameProfile& profile) = nullptr;
  void* context = nullptr;
};

// Runs the dialogue until Exit, an unusable game folder or the end of input;
// returns the exit status (0; 1 when the build carries no release).
int RunConsoleFlow(const GameProfile& profile, const EmbeddedRelease& release, const ConsoleIo& io);

// Writes the prompt and reads one line, white space trimmed at both ends and its
// case kept; nothing at end of input or for a line that is not UTF-8 (after
// writing an empty line).
std::optional<std::string> ConsolePrompt(const ConsoleIo& io, std::string_view prompt);

// The heading, an empty line, and the notes with "{game_dir}" replaced by the
// game folder (without trailing separators).
std::string FormatLaunchNotes(std::string_view launch_notes, std::string_view heading,
                              const std::filesystem::path& game_folder);
void PrintLaunchNotes(const ConsoleIo& io, const GameProfile& profile, const std::filesystem::path& game_folder,
                      std::string_view heading);
