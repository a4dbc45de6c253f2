// The online path's sentences for the user; "{}" is filled in by FillIn.
#pragma once

#include <string_view>

// The first four are FetchReleaseList's inner reasons, wrapped by kMsgCheckFailed, e.g. "Failed to
// check for updates: GitHub API returned status 404 Not Found".
constexpr std::string_view kMsgClientFailed = "Failed to create HTTP client: {}";
constexpr std::string_view kMsgConnectFailed = "Failed to connect to GitHub: {}";
constexpr std::string_view kMsgApiStatus = "GitHub API returned status {}";
constexpr std::string_view kMsgParseFailed = "Failed to parse releases: {}";
constexpr std::string_view kMsgLatestVersion = "Latest version: {}";
// The first placeholder is the release's 1-based position in the list, the second the tag byte
// limit.
constexpr std::string_view kMsgSkippedRelease =
    "Skipped release {} of the list: its tag is longer than {} bytes or not printable.";
constexpr std::string_view kMsgCheckFailed = "Failed to check for updates: {}";
constexpr std::string_view kMsgNoReleaseRepo = "this installer was built without a repository of releases";
// The download sentences reach the user whole through DownloadResult.error or CheckAssetDigest.
constexpr std::string_view kMsgDownloadFailed = "Download failed: {}";
constexpr std::string_view kMsgDownloadStatus = "Download returned status {}";
constexpr std::string_view kMsgReadError = "Read error: {}";
constexpr std::string_view kMsgNoZipAsset = "Error: No .zip asset found in the release.";
// Marks a pre-release in the version choice list; other releases show their bare tag.
constexpr std::string_view kMsgPreReleaseChoice = "{} (pre-release)";
constexpr std::string_view kMsgChooseVersion = "Select a version to install:";
constexpr std::string_view kMsgChooseVersionCaption = "Choose Version";
constexpr std::string_view kMsgNotesCaption = "Install {}";
// Takes the tag and the notes already cut to kMaxNotesShown characters.
constexpr std::string_view kMsgNotesQuestion = "Release notes for {}:\n\n{}\n\nProceed?";
constexpr std::string_view kMsgDownloading = "Downloading {}...";
constexpr std::string_view kMsgDownloadingStatus = "Downloading...";
// Only one of these two is logged after a download passes, chosen by whether the asset names a
// digest.
constexpr std::string_view kMsgNoDigest = "The release names no digest for {}; it was checked only by the secure connection.";
constexpr std::string_view kMsgDigestVerified = "Digest of {} verified.";
