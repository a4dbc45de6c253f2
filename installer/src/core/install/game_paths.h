// Paths of the game folder as the installer builds them: from UTF-8 texts, one
// component at a time, never through a narrow path (the ANSI code page on Windows).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path PathFromUtf8(std::string_view text);
// Lossy (U+FFFD) where a Windows name holds an unpaired surrogate.
std::string PathUtf8(const std::filesystem::path& path);

// A relative path written with '/' between components ("GameData/UIText.iff"),
// joined onto the folder one component at a time; empty components are skipped.
std::filesystem::path JoinRelative(const std::filesystem::path& folder, std::string_view relative);
