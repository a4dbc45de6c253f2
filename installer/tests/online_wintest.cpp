// The online path over real WinHTTP against the loopback HTTPS servers of
// https_server.py (a ctest fixture). The runs that name KR_HTTPS_DIR set the
// prefix's CurrentUser Root store first: one run without the test CA, one with.
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "installer/fake_game_folder.h"
#include "installer/fixture_files.h"
#include "installer/folder_snapshot.h"
#include "installer/src/core/install/game_profile.h"
#include "installer/src/online/release_check.h"
#include "installer/test_profiles.h"

namespace {

namespace fs = std::filesystem;

// The server folder as Wine sees it, or empty when this run has no server.
fs::path ServerDir() {
  // Reads the server folder from KR_HTTPS_DIR. An unset or empty variable yields an empty path,
  // which the fixture's SetUp turns into a skip.
  const char* dir = std::getenv("KR_HTTPS_DIR");
  if (dir == nullptr || *dir == '\0') return {};
  // Wine shows the host's root as drive Z:, so the host path gets that prefix and its slashes
  // become backslashes: "/tmp/srv" turns into "Z:\tmp\srv".
  std::string z = std::string("Z:") + dir;
  for (char& c : z) c = c == '/' ? '\\' : c;
  return fs::path(z);
}

// Pulls the five port numbers out of ports.json by plain text search, not a JSON parser. It relies
// on each key being written as the quoted name, a colon, one space and the number.
std::map<std::string, int> Ports(const fs::path& dir) {
  std::map<std::string, int> ports;
  std::string text = ReadFixtureFile(dir / "ports.json");
  for (const char* name : {"main", "second", "other", "self", "plain"}) {
    const size_t at = text.find("\"" + std::string(name) + "\": ");
    // The number starts four bytes past the name: two quotes, the colon and the space. For "main"
    // the searched text is 8 bytes long, so atoi reads from at + 4 + 4. A name that is not found
    // stays out of the map, and the fixture's size check catches that.
    if (at != std::string::npos) ports[name] = std::atoi(text.c_str() + at + std::string(name).size() + 4);
  }
  return ports;
}

// The test CA in or out of the prefix's CurrentUser Root store.
bool SetTestCa(const fs::path& dir, bool present) {
  // Converts the PEM text to DER with two calls. The first only asks for the size and the second
  // fills the buffer of that size.
  const std::string pem = ReadFixtureFile(dir / "ca.pem");
  DWORD size = 0;
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) return false;
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr)) return false;
  // Opens the CurrentUser Root system store, where the prefix's WinHTTP looks for trusted roots
  // when it checks the server's chain.
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (store == nullptr) return false;
  bool ok = true;
  if (present) {
    // Replacing an existing copy keeps repeated runs that add the CA from failing on a certificate
    // that is already there.
    ok = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_REPLACE_EXISTING,
                                          nullptr) != FALSE;
  } else {
    // Removal looks the certificate up by its exact encoding. When it is not in the store, found
    // stays null and ok stays true, so removing an absent CA counts as success.
    PCCERT_CONTEXT wanted = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), size);
    PCCERT_CONTEXT found = wanted == nullptr ? nullptr
                                             : CertFindCertificateInStore(store, X509_ASN_ENCODING, 0,
                                                                          CERT_FIND_EXISTING, wanted, nullptr);
    // CertDeleteCertificateFromStore releases the context it is given, so found is not freed here.
    // Only wanted, which this function created, is freed.
    if (found != nullptr) ok = CertDeleteCertificateFromStore(found) != FALSE;
    if (wanted != nullptr) CertFreeCertificateContext(wanted);
  }
  CertCloseStore(store, 0);
  return ok;
}

class Https : public testing::Test {
 protected:
  // Every test needs the server, so a run without KR_HTTPS_DIR skips before any file is read. The
  // size check makes sure all five named ports were found.
  void SetUp() override {
    dir_ = ServerDir();
    if (dir_.empty()) GTEST_SKIP() << "run by the installer_https tests with their server";
    ports_ = Ports(dir_);
    ASSERT_EQ(ports_.size(), 5u);
  }
  std::string Url(const char* server, const std::string& path) {
    return "https://localhost:" + std::to_string(ports_[server]) + path;
  }
  // Builds the request options with the installer's user agent, then sets the timeout and body
  // limit that the test passes in.
  HttpResult Get(const std::string& url, uint32_t timeout_ms = 15000, uint64_t max = 0) {
    HttpOptions options = ApplyUserAgent({});
    options.timeout_ms = timeout_ms;
    options.max_body_bytes = max;
    return HttpGet(url, options);
  }
  fs::path dir_;
  std::map<std::string, int> ports_;
};

class HttpsWithoutCa : public Https {
 protected:
  // GTEST_SKIP in the base SetUp only returns from that function, so the derived SetUp checks
  // IsSkipped before it touches the certificate store.
  void SetUp() override {
    Https::SetUp();
    if (!IsSkipped()) {
      ASSERT_TRUE(SetTestCa(dir_, false));
    }
  }
};

TEST_F(HttpsWithoutCa, TheServerIsNotTrusted) {
  const HttpResult r = Get(Url("main", "/agent"));
  // With the test CA out of the Root store the handshake must fail. That shows up as a connect
  // failure whose text carries OS error code 12157.
  EXPECT_EQ(r.failure, HttpFailure::kConnect);
  EXPECT_NE(r.error.find("(os error 12157)"), std::string::npos) << r.error;
}

class HttpsWithCa : public Https {
 protected:
  void SetUp() override {
    Https::SetUp();
    if (!IsSkipped()) {
      ASSERT_TRUE(SetTestCa(dir_, true));
    }
  }
};

TEST_F(HttpsWithCa, TransportCases) {
  // With the CA added, the main server is reached and its /agent path answers 200 with the body
  // checked below.
  const HttpResult agent = Get(Url("main", "/agent"));
  EXPECT_EQ(agent.failure, HttpFailure::kNone) << agent.error;
  EXPECT_EQ(agent.status, 200);
  EXPECT_EQ(agent.body, "Brenmoor");

  const HttpResult by_address = Get("https://127.0.0.1:" + std::to_string(ports_["main"]) + "/agent");
  EXPECT_EQ(by_address.failure, HttpFailure::kConnect);  // the certificate names localhost

  // The "other" and "self" servers are expected to be refused even with the CA added, each failing
  // at connect with an OS error code in the text.
  for (const char* server : {"other", "self"}) {
    SCOPED_TRACE(server);
    const HttpResult r = Get(Url(server, "/agent"));
    EXPECT_EQ(r.failure, HttpFailure::kConnect);
    EXPECT_NE(r.error.find("(os error "), std::string::npos) << r.error;
  }

  // A redirect to another HTTPS URL is followed. The final body starts with "PK", the signature
  // that opens a zip archive.
  const HttpResult followed = Get(Url("main", "/redirect/https"));
  EXPECT_EQ(followed.failure, HttpFailure::kNone) << followed.error;
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body.substr(0, 2), "PK");

  // A redirect to plain HTTP is not followed. The request still succeeds at the transport level
  // and returns the 302 itself.
  const HttpResult to_http = Get(Url("main", "/redirect/http"));
  EXPECT_EQ(to_http.failure, HttpFailure::kNone) << to_http.error;
  EXPECT_EQ(to_http.status, 302);

  // The /slow path stalls past the 1000 ms timeout. The 2 s bound on elapsed time checks that the
  // timeout really ends the request, not just that the result is marked as failed.
  const auto start = std::chrono::steady_clock::now();
  const HttpResult slow = Get(Url("main", "/slow"), 1000);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_NE(slow.failure, HttpFailure::kNone);
  EXPECT_LT(took, std::chrono::seconds(2));

  // A body that ends before its full length arrives is reported as kCutShort, and none of the
  // partial bytes are returned.
  const HttpResult cut = Get(Url("main", "/zip/short"));
  EXPECT_EQ(cut.failure, HttpFailure::kCutShort) << cut.error;
  EXPECT_TRUE(cut.body.empty());

  // Passing kMaxAssetBytes as the body limit turns the oversized asset into kTooLarge.
  const HttpResult huge = Get(Url("main", "/zip/huge"), 15000, kMaxAssetBytes);
  EXPECT_EQ(huge.failure, HttpFailure::kTooLarge);
  // The plain server is asked over HTTP on its own port, and the request is still expected to fail
  // at connect.
  const HttpResult plain = Get("http://localhost:" + std::to_string(ports_["plain"]) + "/zip/release");
  EXPECT_EQ(plain.failure, HttpFailure::kConnect);
}

TEST_F(HttpsWithCa, ReleaseCheckAndDownloads) {
  // FetchReleaseList returns the lines to log and fills a ReleaseState. The state's releases stay
  // empty when the check fails.
  const std::string base = Url("main", "");
  ReleaseState state;
  EXPECT_EQ(FetchReleaseList(kOnlineTestProfile, base + "/lists/good", &state),
            std::vector<std::string>{"Latest version: v1.2.0"});
  ASSERT_TRUE(state.releases);
  EXPECT_EQ(state.releases->size(), 2u);

  // A release with an odd tag is skipped; the rest of the list still counts.
  ReleaseState odd;
  EXPECT_EQ(FetchReleaseList(kOnlineTestProfile, base + "/lists/oddtag", &odd),
            (std::vector<std::string>{
                "Skipped release 1 of the list: its tag is longer than 128 bytes or not printable.",
                "Latest version: v1.2.0"}));
  ASSERT_TRUE(odd.releases);
  EXPECT_EQ(odd.releases->size(), 2u);

  // A 404 from the list URL becomes a single log line that carries the status, and no list is
  // stored.
  ReleaseState missing;
  EXPECT_EQ(FetchReleaseList(kOnlineTestProfile, base + "/nothing", &missing),
            std::vector<std::string>{"Failed to check for updates: GitHub API returned status 404 Not Found"});
  EXPECT_FALSE(missing.releases);

  // An untrusted server gives exactly one line that starts with the connect-failure prefix, and no
  // target version, so nothing can be installed from it.
  for (const char* server : {"self", "other"}) {
    SCOPED_TRACE(server);
    ReleaseState untrusted;
    const auto line = FetchReleaseList(kOnlineTestProfile, Url(server, "/lists/good"), &untrusted);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].rfind("Failed to check for updates: Failed to connect to GitHub: ", 0), 0u) << line[0];
    EXPECT_FALSE(TargetVersion(untrusted));  // Install stays disabled
  }

  // DownloadReleaseAsset follows the transport's redirect rule: a redirect to HTTP ends as a
  // status error and one to HTTPS downloads. Oversized and cut-short assets fail with a "Download
  // failed: " message.
  EXPECT_EQ(DownloadReleaseAsset(base + "/redirect/http").error, "Download returned status 302 Found");
  EXPECT_TRUE(DownloadReleaseAsset(base + "/redirect/https").ok);
  EXPECT_EQ(DownloadReleaseAsset(base + "/zip/huge").error.rfind("Download failed: ", 0), 0u);
  const DownloadResult cut = DownloadReleaseAsset(base + "/zip/short");
  EXPECT_EQ(cut.error.rfind("Download failed: the connection closed after ", 0), 0u) << cut.error;
}

// The online install over the real transport into a fake game folder.
int g_choice = 1;
// Each UI callback takes an opaque context pointer first. PickSecond ignores all its arguments and
// returns g_choice as the chosen index.
int PickSecond(void*, std::string_view, std::string_view, const std::vector<std::string>&) { return g_choice; }
// Answers yes to every question, so the install never stops to wait for a reply.
bool Yes(void*, std::string_view, std::string_view) { return true; }
void Ignore(void*, const std::string&) {}
void IgnoreBusy(void*, bool) {}

TEST_F(HttpsWithCa, OnlineInstall) {
  struct Case {
    const char* variant;
    bool installed;
    std::string error_start;
  };
  // Each variant names a release list on the main server. Its asset either fails in its own way
  // or, for "good", installs, and error_start is the prefix the failure message must begin with.
  const Case cases[] = {
      {"huge", false, "Download failed: "},
      {"short", false, "Download failed: the connection closed after "},
      {"baddigest", false, "Download failed: the SHA-256 digest"},
      {"tohttp", false, "Download returned status 302 Found"},
      {"good", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // A fresh scratch folder and fake game for each case keep one case's files out of the next.
    ScratchFolder scratch;
    FakeGameFolder game(scratch / "Game");
    ReleaseState state;
    // The list is fetched from /lists/ plus the variant name. Its log lines are not checked here,
    // only that a list was stored.
    FetchReleaseList(kOnlineTestProfile, Url("main", "/lists/") + c.variant, &state);
    ASSERT_TRUE(state.releases);
    // This snapshot is compared after each failed case: a failed download must leave the game
    // folder exactly as it was.
    const auto before = SnapshotFolder(game.path());
    OnlineInstallUi ui;
    ui.choose = &PickSecond;
    ui.ask_yes_no = &Yes;
    ui.append_log = &Ignore;
    ui.set_status = &Ignore;
    ui.set_busy = &IgnoreBusy;
    const OnlineInstallOutcome outcome = RunOnlineInstall(*state.releases, kOnlineTestProfile, game.path(), ui);
    // finished must be set even when the install fails, and the result then carries the error.
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.result.ok, c.installed) << outcome.result.error;
    if (c.installed) {
      EXPECT_EQ(outcome.version, "v1.2.0");
      EXPECT_TRUE(FixtureExists(game / "version.dll"));
    } else {
      EXPECT_EQ(outcome.result.error.rfind(c.error_start, 0), 0u) << outcome.result.error;
      EXPECT_EQ(SnapshotFolder(game.path()), before);
    }
  }
}

}  // namespace
