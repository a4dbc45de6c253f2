// The online path over a canned transport: the release check's messages, the
// download's limits and statuses, the digest, and the install flow's decisions.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/folder_snapshot.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/online/release_check.h"
#include "installer/test_profiles.h"

namespace {

namespace fs = std::filesystem;

// The canned transport: every request gets the same answer, and its URL and options are recorded
// in order.
struct Transport {
  HttpResult answer;
  std::vector<std::string> urls;
  std::vector<HttpOptions> options;
};
// Answer is a plain function with no context argument, so it reaches the fixture's Transport
// through this pointer, which SetUp sets and TearDown clears.
Transport* g_transport = nullptr;

HttpResult Answer(const std::string& url, const HttpOptions& options) {
  g_transport->urls.push_back(url);
  g_transport->options.push_back(options);
  return g_transport->answer;
}

HttpResult Status(int status, std::string body = "") {
  HttpResult r;
  r.status = status;
  r.body = std::move(body);
  return r;
}
HttpResult Failure(HttpFailure failure, std::string error) {
  HttpResult r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

class Online : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = HttpTransport();
    // HttpTransport returns a reference to the function in use, so assigning to it routes every
    // request in the code under test to Answer.
    HttpTransport() = &Answer;
    g_transport = &transport_;
  }
  void TearDown() override {
    HttpTransport() = saved_;
    g_transport = nullptr;
  }
  Transport transport_;
  HttpGetFunction saved_ = nullptr;
};

TEST_F(Online, ReleaseCheckOutcomes) {
  struct Case {
    HttpResult answer;
    std::vector<std::string> log;
    bool stored;
  };
  // The latest version is the first release in list order that is not a pre-release, so v1.2.0 is
  // chosen over the higher v1.5.0 that follows it.
  const std::string list = R"([{"tag_name":"v1.3.0-rc1","prerelease":true},{"tag_name":"v1.2.0"},{"tag_name":"v1.5.0"}])";
  const Case cases[] = {
      {Status(200, list), {"Latest version: v1.2.0"}, true},
      {Status(200, R"([{"tag_name":"v2.0.0-rc1","prerelease":true}])"), {}, true},
      {Status(200, "[]"), {}, true},
      // An odd tag leaves out its release alone.
      {Status(200, R"([{"tag_name":"v9.0.0\u0007"},{"tag_name":")" + std::string(129, 'v') +
                       R"("},{"tag_name":"v1.2.0"}])"),
       {"Skipped release 1 of the list: its tag is longer than 128 bytes or not printable.",
        "Skipped release 2 of the list: its tag is longer than 128 bytes or not printable.", "Latest version: v1.2.0"},
       true},
      {Status(404), {"Failed to check for updates: GitHub API returned status 404 Not Found"}, false},
      {Status(599), {"Failed to check for updates: GitHub API returned status 599 <unknown status code>"}, false},
      {Status(302), {"Failed to check for updates: GitHub API returned status 302 Found"}, false},
      {Failure(HttpFailure::kConnect, "refused (os error 12029)"),
       {"Failed to check for updates: Failed to connect to GitHub: refused (os error 12029)"}, false},
      {Failure(HttpFailure::kClient, "no session"), {"Failed to check for updates: Failed to create HTTP client: no session"}, false},
      {Failure(HttpFailure::kTooLarge, "the body is larger than 5242880 bytes"),
       {"Failed to check for updates: Failed to parse releases: the body is larger than 5242880 bytes"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log.empty() ? "no line" : c.log[0]);
    transport_.answer = c.answer;
    ReleaseState state;
    EXPECT_EQ(FetchReleaseList(kOnlineTestProfile, "https://api.test", &state), c.log);
    // A list is kept for every 200 answer that parses, even when it offers no version, and never
    // for a failure.
    EXPECT_EQ(state.releases.has_value(), c.stored);
  }
  ASSERT_FALSE(transport_.urls.empty());
  EXPECT_EQ(transport_.urls[0], "https://api.test/repos/kestrune-test/kestrune/releases");
  EXPECT_EQ(transport_.options[0].user_agent, "Brenmoor");
  EXPECT_EQ(transport_.options[0].timeout_ms, 15000u);
  EXPECT_EQ(transport_.options[0].max_body_bytes, kMaxReleaseListBytes);
}

TEST_F(Online, ReleaseCheckParseFailureAndPlainHttpBase) {
  transport_.answer = Status(200, R"([{"tag_name":"v1","body":null}])");
  ReleaseState state;
  const auto log = FetchReleaseList(kOnlineTestProfile, "https://api.test", &state);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("Failed to check for updates: Failed to parse releases: invalid type: null", 0), 0u) << log[0];
  EXPECT_FALSE(state.releases);

  transport_.urls.clear();
  const auto plain = FetchReleaseList(kOnlineTestProfile, "http://api.test", &state);
  // A base that is not https is refused before any request is made.
  EXPECT_TRUE(transport_.urls.empty());  // never sent
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].rfind("Failed to check for updates: Failed to connect to GitHub: only https", 0), 0u);

  // A build that carries its release names no repository: nothing is asked.
  GameProfile no_repo = kOnlineTestProfile;
  // With an empty release_repo, the check stops before building any URL.
  no_repo.release_repo = "";
  EXPECT_EQ(FetchReleaseList(no_repo, "https://api.test", &state),
            std::vector<std::string>{
                "Failed to check for updates: this installer was built without a repository of releases"});
  EXPECT_TRUE(transport_.urls.empty());
}

TEST_F(Online, DownloadOutcomes) {
  struct Case {
    std::string url;
    HttpResult answer;
    std::string error;  // empty: the bytes
  };
  // The scheme check ignores case, so HTTPS passes, and 204 counts as success with empty bytes.
  // Connect, size and cut-short failures share one prefix, while read and client failures have
  // their own.
  const Case cases[] = {
      {"https://d/a.zip", Status(200, "PK bytes"), ""},
      {"HTTPS://d/a.zip", Status(204), ""},
      {"https://d/a.zip", Status(302), "Download returned status 302 Found"},
      {"https://d/a.zip", Status(404), "Download returned status 404 Not Found"},
      {"https://d/a.zip", Failure(HttpFailure::kConnect, "timed out (os error 12002)"),
       "Download failed: timed out (os error 12002)"},
      {"https://d/a.zip", Failure(HttpFailure::kTooLarge, "Content-Length 300000000 is over the limit"),
       "Download failed: Content-Length 300000000 is over the limit"},
      {"https://d/a.zip", Failure(HttpFailure::kRead, "reset"), "Read error: reset"},
      {"https://d/a.zip", Failure(HttpFailure::kCutShort, "the connection closed after 10 of 20 bytes"),
       "Download failed: the connection closed after 10 of 20 bytes"},
      {"https://d/a.zip", Failure(HttpFailure::kClient, "x"), "Failed to create HTTP client: x"},
      {"http://d/a.zip", Status(200, "PK"), "Download failed: only https addresses are used: http://d/a.zip"},
      {"ftp://d/a.zip", Status(200, "PK"), "Download failed: only https addresses are used: ftp://d/a.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " " + c.error);
    transport_.answer = c.answer;
    const DownloadResult r = DownloadReleaseAsset(c.url);
    EXPECT_EQ(r.ok, c.error.empty());
    EXPECT_EQ(r.error, c.error);
    if (r.ok) {
      EXPECT_EQ(r.bytes, c.answer.body);
    }
  }
  EXPECT_EQ(transport_.options[0].timeout_ms, 300000u);
  // 256 shifted left by 20 is 268435456 bytes, that is 256 MiB.
  EXPECT_EQ(transport_.options[0].max_body_bytes, uint64_t{256} << 20);
  EXPECT_EQ(transport_.options[0].user_agent, "Brenmoor");
}

TEST(OnlineText, DigestChoicesZipAssetAndNotes) {
  const std::string bytes = "abc";
  // The SHA-256 of abc, the standard test vector.
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(Sha256Text(bytes), abc);
  Asset asset{"k.zip", "https://d", std::nullopt};
  // An asset that names no digest is not rejected here.
  EXPECT_EQ(CheckAssetDigest(asset, bytes), std::nullopt);
  asset.digest = "sha256:" + abc;
  EXPECT_EQ(CheckAssetDigest(asset, bytes), std::nullopt);
  const auto mismatch = CheckAssetDigest(asset, "abd");
  ASSERT_TRUE(mismatch);
  EXPECT_EQ(mismatch->rfind("Download failed: the SHA-256 digest of k.zip does not match", 0), 0u);

  const std::vector<ReleaseInfo> releases{{"v2", "", true, {}}, {"v1", "", false, {}}};
  EXPECT_EQ(ReleaseChoices(releases), (std::vector<std::string>{"v2 (pre-release)", "v1"}));

  // The .zip suffix is matched case-sensitively and at the end only, so a.ZIP and b.zip.sig are
  // skipped and c.zip is the first match.
  ReleaseInfo r{"v1", "", false, {{"a.ZIP", "u1", {}}, {"b.zip.sig", "u2", {}}, {"c.zip", "u3", {}}, {"d.zip", "u4", {}}}};
  ASSERT_NE(FirstZipAsset(r), nullptr);
  EXPECT_EQ(FirstZipAsset(r)->name, "c.zip");
  r.assets.resize(2);
  // With only the first two assets left, no name ends in .zip.
  EXPECT_EQ(FirstZipAsset(r), nullptr);

  // Notes are cut by characters, never inside one.
  r.body = std::string(3999, 'a') + "\xC3\xA9" + "tail";
  // The body is 3999 a's, one two-byte character and tail. The notes keep 4000 characters, and the
  // two-byte character is kept whole while tail is dropped.
  EXPECT_EQ(NotesQuestion(r), "Release notes for v1:\n\n" + std::string(3999, 'a') + "\xC3\xA9\n\nProceed?");
  r.body = "short";
  EXPECT_EQ(NotesQuestion(r), "Release notes for v1:\n\nshort\n\nProceed?");
}

// The install flow's decisions with a recording UI.
struct Ui {
  std::deque<int> choices;
  std::deque<bool> answers;
  std::vector<std::string> events;
};
Ui* g_ui = nullptr;
int UiChoose(void*, std::string_view message, std::string_view caption, const std::vector<std::string>& choices) {
  g_ui->events.push_back("choose " + std::string(caption) + "/" + std::string(message) + " " +
                         std::to_string(choices.size()));
  // An empty queue gives -1, which the flow treats as a cancelled choice.
  const int c = g_ui->choices.empty() ? -1 : g_ui->choices.front();
  if (!g_ui->choices.empty()) g_ui->choices.pop_front();
  return c;
}
bool UiAsk(void*, std::string_view, std::string_view caption) {
  g_ui->events.push_back("ask " + std::string(caption));
  // An empty queue answers no.
  const bool a = !g_ui->answers.empty() && g_ui->answers.front();
  if (!g_ui->answers.empty()) g_ui->answers.pop_front();
  return a;
}
void UiLog(void*, const std::string& line) { g_ui->events.push_back("log " + line); }
void UiStatus(void*, const std::string& text) { g_ui->events.push_back("status " + text); }
void UiBusy(void*, bool busy) { g_ui->events.push_back(busy ? "busy" : "idle"); }

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class OnlineInstall : public Online {
 protected:
  void SetUp() override {
    Online::SetUp();
    g_ui = &ui_;
    zip_ = ReadBytes(fs::path(KR_TEST_ZIPS) / "release.zip");
    // Every request in these tests is answered with the release zip from the test data.
    transport_.answer = Status(200, zip_);
  }
  void TearDown() override {
    g_ui = nullptr;
    Online::TearDown();
  }
  // The callbacks ignore their void pointer and reach the Ui through g_ui.
  OnlineInstallOutcome Run(const std::vector<ReleaseInfo>& releases) {
    OnlineInstallUi ui;
    ui.choose = &UiChoose;
    ui.ask_yes_no = &UiAsk;
    ui.append_log = &UiLog;
    ui.set_status = &UiStatus;
    ui.set_busy = &UiBusy;
    return RunOnlineInstall(releases, kOnlineTestProfile, game_.path(), ui);
  }
  ScratchFolder scratch_;
  // game_ is declared after scratch_, so it is built inside the scratch folder and destroyed
  // before it.
  FakeGameFolder game_{scratch_ / "Game"};
  Ui ui_;
  std::string zip_;
};

TEST_F(OnlineInstall, DigestDecidesBeforeAnythingIsWritten) {
  const std::string good = "sha256:" + Sha256Text(zip_);
  const std::string bad = "sha256:" + std::string(64, '0');
  const auto before = SnapshotFolder(game_.path());

  ui_.choices = {0};
  // Choice 0 picks the only release. Its digest is wrong, so the install finishes with an error.
  auto outcome = Run({{"v1.2.0", "", false, {{"k.zip", "https://d/k.zip", bad}}}});
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.result.ok);
  EXPECT_EQ(outcome.result.error.rfind("Download failed: the SHA-256 digest of k.zip does not match", 0), 0u);
  // The game folder is unchanged, which shows the digest is checked before anything is written.
  EXPECT_EQ(SnapshotFolder(game_.path()), before);
  // The busy indicator is cleared even on failure.
  EXPECT_EQ(ui_.events.back(), "idle");

  ui_ = {};
  ui_.choices = {0};
  outcome = Run({{"v1.2.0", "", false, {{"k.zip", "https://d/k.zip", good}}}});
  EXPECT_TRUE(outcome.result.ok) << outcome.result.error;
  EXPECT_EQ(outcome.version, "v1.2.0");
  EXPECT_EQ(outcome.result.files.size(), 53u);
  // No ask event appears because the notes are empty, and the digest line follows the download.
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"choose Choose Version/Select a version to install: 1", "busy",
                                                  "log Downloading k.zip...", "status Downloading...",
                                                  "log Digest of k.zip verified.", "idle"}));

  ui_ = {};
  ui_.choices = {0};
  outcome = Run({{"v1.2.0", "", false, {{"k.zip", "https://d/k.zip", std::nullopt}}}});
  EXPECT_TRUE(outcome.result.ok);
  EXPECT_NE(std::find(ui_.events.begin(), ui_.events.end(),
                      "log The release names no digest for k.zip; it was checked only by the secure connection."),
            ui_.events.end());
}

TEST_F(OnlineInstall, StopsWithoutAChange) {
  // v1.2.0's only asset is named k.ZIP, which the case-sensitive .zip match does not accept.
  const std::vector<ReleaseInfo> releases{
      {"v1.3.0-rc1", "beta notes", true, {{"k.zip", "https://d/k.zip", {}}}},
      {"v1.2.0", "", false, {{"k.ZIP", "https://d/k.zip", {}}}},
  };
  struct Case {
    const char* name;
    std::deque<int> choices;
    std::deque<bool> answers;
    std::vector<std::string> events;
  };
  const std::string choose = "choose Choose Version/Select a version to install: 2";
  // A choice of 2 is out of range for two versions. Declining the notes of the pre-release stops
  // the flow, and the asset-less path logs an error. None of these cases downloads anything.
  const Case cases[] = {
      {"cancelled choice", {-1}, {}, {choose}},
      {"out of range", {2}, {}, {choose}},
      {"notes declined", {0}, {false}, {choose, "ask Install v1.3.0-rc1"}},
      {"only .ZIP, no question for empty notes", {1}, {}, {choose, "log Error: No .zip asset found in the release."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_ = {};
    ui_.choices = c.choices;
    ui_.answers = c.answers;
    transport_.urls.clear();
    const auto outcome = Run(releases);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(ui_.events, c.events);
    EXPECT_TRUE(transport_.urls.empty());
  }
  // Only pre-releases: no target, nothing asked at all.
  ui_ = {};
  // With only pre-releases in the list, there is nothing to offer and no UI call is made.
  EXPECT_FALSE(Run({releases[0]}).finished);
  EXPECT_TRUE(ui_.events.empty());
}

TEST_F(OnlineInstall, PreReleaseChosenAfterNotes) {
  ui_.choices = {0};
  ui_.answers = {true};
  // The pre-release is offered and installed once its notes are accepted.
  const auto outcome = Run({{"v1.3.0-rc1", "beta", true, {{"k.zip", "https://d/k.zip", {}}}}, {"v1.2.0", "", false, {}}});
  EXPECT_TRUE(outcome.result.ok);
  EXPECT_EQ(outcome.version, "v1.3.0-rc1");
  EXPECT_EQ(transport_.urls, std::vector<std::string>{"https://d/k.zip"});
}

}  // namespace
