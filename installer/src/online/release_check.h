// The online path: the release check, the choice of a release, its download and
// install. OS-free; HTTP goes through HttpTransport() and the dialogs through an
// OnlineInstallUi record, so every decision is tested with canned answers.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/src/core/install/game_profile.h"
#include "installer/src/core/install/zip_install.h"
#include "installer/src/online/http_client.h"
#include "installer/src/online/release_list.h"

// What the window knows of the releases: the list once a check succeeded (never
// in a build with an embedded release), and the embedded release.
struct ReleaseState {
  std::optional<std::vector<ReleaseInfo>> releases;
  const EmbeddedRelease* embedded = nullptr;
};

constexpr std::string_view kUserAgent = "Brenmoor";
constexpr uint32_t kListTimeoutMs = 15000;
constexpr uint32_t kDownloadTimeoutMs = 300000;
constexpr uint64_t kMaxAssetBytes = uint64_t{256} << 20;
constexpr size_t kMaxNotesShown = 4000;

// The service's interface base; a BuildMainFrame option.
constexpr std::string_view kDefaultApiBase = "https://api.github.com";

HttpOptions ApplyUserAgent(HttpOptions options);

// "404 Not Found"; "599 <unknown status code>" for a number without a phrase.
std::string StatusWithPhrase(int status);

// The first release in list order that is not a pre-release (not the highest).
const ReleaseInfo* TargetRelease(const std::vector<ReleaseInfo>& releases);

// The embedded release's version, else the target release's tag, else nothing.
std::optional<std::string> TargetVersion(const ReleaseState& state);

// Reads the list into state->releases. Returns the log lines to append:
// "Latest version: {}" (when there is a target) or "Failed to check for updates: {}".
std::vector<std::string> FetchReleaseList(const GameProfile& profile, std::string_view api_base,
                                          ReleaseState* state);

struct DownloadResult {
  bool ok = false;
  std::string bytes;
  std::string error;  // the whole sentence ("Download failed: ...")
};

// GET of the asset's address (https only, at most kMaxAssetBytes).
DownloadResult DownloadReleaseAsset(const std::string& url);

// The asset's digest against the bytes: nothing when they match or the asset
// names none, else "Download failed: ..." for the user.
std::optional<std::string> CheckAssetDigest(const Asset& asset, const std::string& bytes);

// One choice text per release, in list order, pre-releases marked.
std::vector<std::string> ReleaseChoices(const std::vector<ReleaseInfo>& releases);

// The first asset whose name ends with ".zip", case included.
const Asset* FirstZipAsset(const ReleaseInfo& release);

// The notes question's text, notes cut to kMaxNotesShown characters.
std::string NotesQuestion(const ReleaseInfo& release);

// What the online install asks of the window.
struct OnlineInstallUi {
  // The chosen index, or -1 (cancelled).
  int (*choose)(void* context, std::string_view message, std::string_view caption,
                const std::vector<std::string>& choices) = nullptr;
  bool (*ask_yes_no)(void* context, std::string_view text, std::string_view caption) = nullptr;
  void (*append_log)(void* context, const std::string& line) = nullptr;
  void (*set_status)(void* context, const std::string& text) = nullptr;
  void (*set_busy)(void* context, bool busy) = nullptr;
  void* context = nullptr;
};

struct OnlineInstallOutcome {
  bool finished = false;  // false: stopped without a change (cancelled, nothing to install)
  InstallResult result;
  std::string version;    // the release's tag_name
};

// Choose, confirm, download, check and install. Busy is set from the download
// until the install has finished.
OnlineInstallOutcome RunOnlineInstall(const std::vector<ReleaseInfo>& releases, const GameProfile& profile,
                                      const std::filesystem::path& game_folder, const OnlineInstallUi& ui);
