/*
 * Runs the online path from release list to install. FetchReleaseList fetches the service's
 * release list through HttpTransport() and stores it in a ReleaseState. RunOnlineInstall drives
 * the choice, the notes question, DownloadReleaseAsset, CheckAssetDigest and InstallFromZipBytes
 * through the OnlineInstallUi callbacks. Each transport failure kind maps to one of the user
 * sentences in online_messages.h, and a status outside 200 to 299 becomes a "status" sentence with
 * its phrase. TargetRelease, the first release that is not a pre-release, decides both the "Latest
 * version" line and whether an install starts at all.
 */
#include "installer/src/online/release_check.h"

#include <utility>

#include "installer/src/core/install/installer_messages.h"
#include "installer/src/online/online_messages.h"

namespace {

// Codes without a case, 306 among them, get the default text.
std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return "<unknown status code>";
  }
}

bool IsSuccess(int status) { return status >= 200 && status <= 299; }

// Characters, not bytes: a cut never splits a UTF-8 sequence.
std::string CutToCharacters(const std::string& text, size_t characters) {
  // Counts only lead bytes, those not of the form 10xxxxxx. For "héllo" cut to 2, the cut lands at
  // the "l" and returns "hé". A cut of 0 returns an empty string, and text with fewer characters
  // comes back whole.
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) {
      if (count == characters) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Taken by value; any user agent the caller set is replaced.
HttpOptions ApplyUserAgent(HttpOptions options) {
  options.user_agent = std::string(kUserAgent);
  return options;
}

std::string StatusWithPhrase(int status) { return std::to_string(status) + " " + std::string(ReasonPhrase(status)); }

const ReleaseInfo* TargetRelease(const std::vector<ReleaseInfo>& releases) {
  for (const ReleaseInfo& release : releases) {
    if (!release.prerelease) return &release;
  }
  return nullptr;
}

// The embedded release wins even when a list was also fetched.
std::optional<std::string> TargetVersion(const ReleaseState& state) {
  if (state.embedded != nullptr) return std::string(state.embedded->release_version);
  if (!state.releases) return std::nullopt;
  if (const ReleaseInfo* target = TargetRelease(*state.releases)) return target->tag_name;
  return std::nullopt;
}

std::vector<std::string> FetchReleaseList(const GameProfile& profile, std::string_view api_base,
                                          ReleaseState* state) {
  // Built before the checks below, so an api_base that is not https is caught by the scheme test.
  const std::string url = std::string(api_base) + "/repos/" + std::string(profile.release_repo) + "/releases";
  std::string error;
  std::vector<ReleaseInfo> releases;
  std::vector<size_t> skipped;
  if (profile.release_repo.empty()) {
    error = std::string(kMsgNoReleaseRepo);
  } else if (!IsHttpsUrl(url)) {
    error = FillIn(kMsgConnectFailed, {"only https addresses are used: " + url});
  } else {
    HttpOptions options;
    options.timeout_ms = kListTimeoutMs;
    options.max_body_bytes = kMaxReleaseListBytes;
    const HttpResult response = HttpTransport()(url, ApplyUserAgent(options));
    // kCutShort is reported as a connection failure, while kRead and kTooLarge are reported as a
    // parse failure.
    switch (response.failure) {
      case HttpFailure::kClient: error = FillIn(kMsgClientFailed, {response.error}); break;
      case HttpFailure::kConnect:
      case HttpFailure::kCutShort: error = FillIn(kMsgConnectFailed, {response.error}); break;
      case HttpFailure::kRead:
      case HttpFailure::kTooLarge: error = FillIn(kMsgParseFailed, {response.error}); break;
      case HttpFailure::kNone:
        if (!IsSuccess(response.status)) {
          error = FillIn(kMsgApiStatus, {StatusWithPhrase(response.status)});
        } else {
          std::string reader_error;
          if (!DeserializeReleaseList(response.body, &releases, &reader_error, &skipped)) {
            error = FillIn(kMsgParseFailed, {reader_error});
          }
        }
        break;
    }
  }
  // On any error the log is this single line, and state->releases is left as it was.
  if (!error.empty()) return {FillIn(kMsgCheckFailed, {error})};
  std::vector<std::string> log;
  for (size_t position : skipped) {
    // Positions are zero-based, so the first release of the list is reported as 1.
    log.push_back(FillIn(kMsgSkippedRelease, {std::to_string(position + 1), std::to_string(kMaxTagNameBytes)}));
  }
  if (const ReleaseInfo* target = TargetRelease(releases)) log.push_back(FillIn(kMsgLatestVersion, {target->tag_name}));
  // Assigned even when the list is empty, so a set optional means only that the check succeeded.
  state->releases = std::move(releases);
  return log;
}

DownloadResult DownloadReleaseAsset(const std::string& url) {
  DownloadResult result;
  if (!IsHttpsUrl(url)) {
    result.error = FillIn(kMsgDownloadFailed, {"only https addresses are used: " + url});
    return result;
  }
  HttpOptions options;
  options.timeout_ms = kDownloadTimeoutMs;
  options.max_body_bytes = kMaxAssetBytes;
  HttpResult response = HttpTransport()(url, ApplyUserAgent(options));
  switch (response.failure) {
    case HttpFailure::kClient: result.error = FillIn(kMsgClientFailed, {response.error}); return result;
    case HttpFailure::kConnect:
    case HttpFailure::kCutShort:
    // Unlike the release list, an oversized asset is reported as a download failure.
    case HttpFailure::kTooLarge: result.error = FillIn(kMsgDownloadFailed, {response.error}); return result;
    case HttpFailure::kRead: result.error = FillIn(kMsgReadError, {response.error}); return result;
    case HttpFailure::kNone: break;
  }
  if (!IsSuccess(response.status)) {
    result.error = FillIn(kMsgDownloadStatus, {StatusWithPhrase(response.status)});
    return result;
  }
  // The transport enforces the limit too; a canned or faulty one must not pass more.
  if (response.body.size() > kMaxAssetBytes) {
    result.error = FillIn(kMsgDownloadFailed, {"the file is larger than " + std::to_string(kMaxAssetBytes) + " bytes"});
    return result;
  }
  result.ok = true;
  result.bytes = std::move(response.body);
  return result;
}

std::optional<std::string> CheckAssetDigest(const Asset& asset, const std::string& bytes) {
  if (!asset.digest) return std::nullopt;
  // Compared exactly, case included, against a digest of the form "sha256:<hex>". A failed hash
  // gives "sha256:" alone, which differs from any digest that carries digits.
  const std::string actual = "sha256:" + Sha256Text(bytes);
  if (actual == *asset.digest) return std::nullopt;
  // substr(7) drops the "sha256:" prefix from both values shown.
  return FillIn(kMsgDownloadFailed, {"the SHA-256 digest of " + asset.name + " does not match the release (expected " +
                                         asset.digest->substr(7) + ", got " + actual.substr(7) + ")"});
}

// One entry per release, in the same order, so the index that choose returns maps straight back
// into releases.
std::vector<std::string> ReleaseChoices(const std::vector<ReleaseInfo>& releases) {
  std::vector<std::string> choices;
  for (const ReleaseInfo& release : releases) {
    choices.push_back(release.prerelease ? FillIn(kMsgPreReleaseChoice, {release.tag_name}) : release.tag_name);
  }
  return choices;
}

const Asset* FirstZipAsset(const ReleaseInfo& release) {
  for (const Asset& asset : release.assets) {
    // The first match in asset order wins; ".ZIP" does not match.
    if (EndsWith(asset.name, ".zip")) return &asset;
  }
  return nullptr;
}

std::string NotesQuestion(const ReleaseInfo& release) {
  return FillIn(kMsgNotesQuestion, {release.tag_name, CutToCharacters(release.body, kMaxNotesShown)});
}

OnlineInstallOutcome RunOnlineInstall(const std::vector<ReleaseInfo>& releases, const GameProfile& profile,
                                      const std::filesystem::path& game_folder, const OnlineInstallUi& ui) {
  OnlineInstallOutcome outcome;
  // With only pre-releases listed, nothing is offered and the outcome stays unfinished.
  if (TargetRelease(releases) == nullptr) return outcome;
  const int chosen = ui.choose(ui.context, kMsgChooseVersion, kMsgChooseVersionCaption, ReleaseChoices(releases));
  // Both -1 (cancelled) and any index out of range stop without a change.
  if (chosen < 0 || static_cast<size_t>(chosen) >= releases.size()) return outcome;
  const ReleaseInfo& release = releases[static_cast<size_t>(chosen)];
  // The question is skipped when the release has no notes; answering no leaves the outcome
  // unfinished.
  if (!release.body.empty() &&
      !ui.ask_yes_no(ui.context, NotesQuestion(release), FillIn(kMsgNotesCaption, {release.tag_name}))) {
    return outcome;
  }
  const Asset* asset = FirstZipAsset(release);
  // No zip asset: the reason is logged, busy was never set, and the outcome is unfinished.
  if (asset == nullptr) {
    ui.append_log(ui.context, std::string(kMsgNoZipAsset));
    return outcome;
  }
  ui.set_busy(ui.context, true);
  ui.append_log(ui.context, FillIn(kMsgDownloading, {asset->name}));
  ui.set_status(ui.context, std::string(kMsgDownloadingStatus));
  DownloadResult download = DownloadReleaseAsset(asset->browser_download_url);
  // A download failure or a digest mismatch becomes result.error, and nothing is installed.
  if (!download.ok) {
    outcome.result.error = download.error;
  } else if (std::optional<std::string> mismatch = CheckAssetDigest(*asset, download.bytes)) {
    outcome.result.error = *mismatch;
  } else {
    ui.append_log(ui.context, FillIn(asset->digest ? kMsgDigestVerified : kMsgNoDigest, {asset->name}));
    outcome.result = InstallFromZipBytes(download.bytes, profile, game_folder);
  }
  ui.set_busy(ui.context, false);
  // Finished is set for every path past the download, failures included, so the caller reads
  // result.error to tell success from failure.
  outcome.finished = true;
  outcome.version = release.tag_name;
  return outcome;
}
