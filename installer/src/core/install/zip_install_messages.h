// The install engine's sentences for the user; "{}" is filled in by FillIn.
#pragma once

#include <string_view>

// Each '{}' takes one argument; this message has one placeholder, for the reason.
constexpr std::string_view kMsgReadZipFailed = "Failed to read zip: {}";
// Has no placeholder; the 1 GiB it names is the same figure as kZipMaxTotalSize in zip_reader.h,
// so the two must change together.
constexpr std::string_view kMsgZipTooLarge = "the file is larger than 1 GiB";
constexpr std::string_view kMsgOpenZipFailed = "Failed to open zip: {}";
constexpr std::string_view kMsgReadEntryFailed = "Failed to read zip entry: {}";
constexpr std::string_view kMsgEntryNotRegular = "{} is a link or another special file, not a regular file";
constexpr std::string_view kMsgUnsafePath = "Unsafe path in zip: {}";
// Two placeholders, filled in order: the folder first, then the reason it could not be made.
constexpr std::string_view kMsgCreateDirFailed = "Failed to create dir {}: {}";
constexpr std::string_view kMsgCreateParentFailed = "Failed to create parent dir: {}";
constexpr std::string_view kMsgCreateFileFailed = "Failed to create file {}: {}";
constexpr std::string_view kMsgWriteFileFailed = "Failed to write file {}: {}";
constexpr std::string_view kMsgNoFilesInZip = "The zip contained no files to install (expected entries under '{}').";
constexpr std::string_view kMsgTheZipRoot = "the zip root";
// Two placeholders: the existing file's name first, then the name it now has beside the mod's.
constexpr std::string_view kMsgKeptForeignLoader = "kept the existing {} as {}";
// Two placeholders in different roles: first the file that belongs to another program, then the
// name that already holds a different copy.
constexpr std::string_view kMsgKeptCopyInTheWay =
    "{} is another program's, and {} already holds a different one. Move one of them out of the game folder, then "
    "try again.";
// Two placeholders: the count of missing files comes first, then their names; '(s)' avoids
// choosing between singular and plural.
constexpr std::string_view kMsgInstallIncomplete = "Installation incomplete, {} file(s) missing after extraction: {}";

// A game file that the mod replaces (the profile's proxy).
constexpr std::string_view kMsgProxyGameFileMissing =
    "{} not found in the game folder. Verify the game files in Steam, then try again.";
// Two placeholders: the proxy file's name first, then the name under which the game's original was
// expected.
constexpr std::string_view kMsgProxyOriginalMissing =
    "{} is already the mod's but the game's original ({}) is missing. Verify the game files in Steam, then try again.";
constexpr std::string_view kMsgProxyTooSmall =
    "{} is neither the mod's nor plausibly the game's own (too small). Nothing was changed; verify the game files "
    "in Steam, then try again.";
constexpr std::string_view kMsgProxyNotWritable = "{} cannot be written. Close the game (and the mod's launcher) first.";
constexpr std::string_view kMsgReleaseLacksReplacement = "The release zip did not contain {}.";
constexpr std::string_view kMsgReplacementNotMods = "{} is not a build of the mod's library.";
// Two placeholders: the name the original would be kept under, then the reason.
constexpr std::string_view kMsgKeepOriginalFailed = "Failed to keep the original as {}: {}";
constexpr std::string_view kMsgWriteGameFileFailed = "Failed to write {}: {}. Is the game running?";
