// What a folder holds, to assert that an operation left it unchanged: every path
// under it (relative, '/' between components) with the SHA-256 of its bytes,
// "<folder>" or "<link>".
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotFolder(const std::filesystem::path& folder);
std::string Sha256Hex(std::string_view bytes);
