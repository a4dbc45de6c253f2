// HTTPS GET over WinHTTP. Certificate and host checks are WinHTTP's defaults and
// are never relaxed here; redirects follow WinHTTP's default policy (never from
// https to http), set explicitly so that no system default can change it.
#include <windows.h>
#include <bcrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "installer/src/core/install/utf8_text.h"
#include "installer/src/online/http_client.h"

#ifndef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
#define WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 0x00002000
#endif

namespace {

// HttpGet's loop follows this many redirects; an eleventh redirect response fails the whole
// request.
constexpr DWORD kMaxRedirects = 10;
// Bytes asked of each WinHttpReadData call; a call may return fewer, and the body grows only by
// what it returned.
constexpr DWORD kReadPiece = 8192;

// Owns one WinHTTP handle and closes it when it leaves scope, so every early return in Exchange
// and HttpGet releases the request, connection and session. A copy would close the same handle
// twice; the code only creates them in place.
struct Handle {
  HINTERNET h = nullptr;
  ~Handle() {
    if (h != nullptr) WinHttpCloseHandle(h);
  }
};

// Tries WinHTTP's own message table first for its codes, then the system's. Trailing line breaks,
// spaces and periods are cut and the code is appended, so "The operation timed out.\r\n" for code
// N becomes "The operation timed out (os error N)".
std::string ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                              GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                              nullptr);
  if (size == 0) {
    size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  }
  std::string text;
  if (size != 0 && buffer != nullptr) {
    text = Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), size));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
      text.pop_back();
    }
  }
  if (buffer != nullptr) LocalFree(buffer);
  // With no text from either table the result is still "WinHTTP error (os error N)".
  if (text.empty()) text = "WinHTTP error";
  return text + " (os error " + std::to_string(code) + ")";
}

// A failed result keeps status 0 and an empty body.
HttpResult Fail(HttpFailure failure, std::string error) {
  HttpResult r;
  r.failure = failure;
  r.error = std::move(error);
  return r;
}

// Fixed once on the steady clock, so a change of the wall-clock time neither stretches nor
// shortens the request.
class Deadline {
 public:
  explicit Deadline(uint32_t ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
  // What is left, at least 1 ms (0 would mean "no time-out" to WinHTTP).
  int Left() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
    return left < 1 ? 1 : static_cast<int>(left);
  }
  bool Passed() const { return std::chrono::steady_clock::now() >= end_; }

 private:
  std::chrono::steady_clock::time_point end_;
};

// Every step's time-out is what is left of the whole request's.
void Bound(HINTERNET request, const Deadline& deadline) {
  // Read once, so all four time-outs (name resolution, connect, send, receive) get the same
  // remainder.
  const int left = deadline.Left();
  WinHttpSetTimeouts(request, left, left, left, left);
  // Waiting for the response's headers has a time-out of its own.
  DWORD response = static_cast<DWORD>(left);
  WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof(response));
}

bool QueryStatus(HINTERNET request, DWORD* status) {
  DWORD size = sizeof(*status);
  return WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, status, &size, WINHTTP_NO_HEADER_INDEX) != FALSE;
}

// The first query only learns the size in bytes. The buffer gets one extra zeroed wchar_t, so the
// text is terminated either way. An empty result means the address could not be read, and
// Exchange's https check then lets it pass.
std::wstring HandleUrl(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryOption(request, WINHTTP_OPTION_URL, nullptr, &size);
  if (size == 0) return {};
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_URL, text.data(), &size)) return {};
  return std::wstring(text.data());
}

// One GET on the session without following a redirect; a redirect's Location
// goes to *location.
HttpResult Exchange(HINTERNET session, const std::wstring& url, const Deadline& deadline, const HttpOptions& options,
                    std::wstring* location) {
  // Lengths of -1 make WinHttpCrackUrl point into url instead of copying, so host, path and query
  // are cut out below by pointer and length.
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return Fail(HttpFailure::kConnect, "not a usable https address");
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  Handle connection{WinHttpConnect(session, host.c_str(), parts.nPort, 0)};
  if (connection.h == nullptr) return Fail(HttpFailure::kConnect, ErrorText(GetLastError()));
  Handle request{WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)};
  if (request.h == nullptr) return Fail(HttpFailure::kConnect, ErrorText(GetLastError()));
  // WinHTTP itself follows no redirect. The 3xx response comes back here, and HttpGet decides
  // whether to follow it.
  DWORD feature = WINHTTP_DISABLE_REDIRECTS;
  if (!WinHttpSetOption(request.h, WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof(feature))) {
    return Fail(HttpFailure::kClient, ErrorText(GetLastError()));
  }

  // Set just before sending, so this hop gets only the time that earlier hops left.
  Bound(request.h, deadline);
  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.h, nullptr)) {
    return Fail(HttpFailure::kConnect, ErrorText(GetLastError()));
  }
  // A reply that arrives after the deadline still counts as a time-out, because the time-outs were
  // rounded up to at least 1 ms.
  if (deadline.Passed()) return Fail(HttpFailure::kConnect, ErrorText(ERROR_WINHTTP_TIMEOUT));
  // Where the redirects ended: still https, whatever the policy did.
  const std::wstring final_url = HandleUrl(request.h);
  if (!final_url.empty() && _wcsnicmp(final_url.c_str(), L"https://", 8) != 0) {
    return Fail(HttpFailure::kConnect, "redirected to an address that is not https");
  }

  HttpResult result;
  DWORD status = 0;
  if (!QueryStatus(request.h, &status)) return Fail(HttpFailure::kConnect, ErrorText(GetLastError()));
  result.status = static_cast<int>(status);
  // For any 3xx, a sizing query comes first, then a copy into a zeroed buffer. A Location of 64
  // KiB or more, or a failed copy, leaves *location empty, and the 3xx is returned as the answer.
  if (status >= 300 && status <= 399) {
    DWORD length = 0;
    WinHttpQueryHeaders(request.h, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &length,
                        WINHTTP_NO_HEADER_INDEX);
    if (length > 0 && length < 64 * 1024) {
      std::vector<wchar_t> text(length / sizeof(wchar_t) + 1, L'\0');
      if (WinHttpQueryHeaders(request.h, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &length,
                              WINHTTP_NO_HEADER_INDEX)) {
        *location = text.data();
      }
    }
  }
  // Outside 200 to 299 the status alone is the result: failure kNone with an empty body, left to
  // the caller to judge.
  if (status < 200 || status > 299) return result;

  const uint64_t limit = options.max_body_bytes;
  const std::string over = "the response is larger than the limit of " + std::to_string(limit) + " bytes";
  wchar_t length_text[32] = {};
  // One wchar_t is held back so the digits stay terminated.
  DWORD size = sizeof(length_text) - sizeof(wchar_t);
  bool has_length = false;
  unsigned long long declared = 0;
  if (WinHttpQueryHeaders(request.h, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, length_text, &size,
                          WINHTTP_NO_HEADER_INDEX)) {
    has_length = true;
    // Text that is not a number reads as 0, which neither exceeds the limit nor marks any body as
    // short.
    declared = wcstoull(length_text, nullptr, 10);
    // A declared length over the limit fails before any body byte is read.
    if (limit != 0 && declared > limit) return Fail(HttpFailure::kTooLarge, over);
  }
  // A connection closed early ends the body without an error from every WinHTTP;
  // only the declared length tells that it was cut short.
  auto cut_short = [&] {
    return Fail(HttpFailure::kCutShort, "the connection closed after " + std::to_string(result.body.size()) + " of " +
                                            std::to_string(declared) + " bytes");
  };
  std::vector<char> piece(kReadPiece);
  for (;;) {
    // Checked before every read, so a slow stream of small pieces cannot outlast the whole
    // request's time-out.
    if (deadline.Passed()) return Fail(HttpFailure::kRead, ErrorText(ERROR_WINHTTP_TIMEOUT));
    Bound(request.h, deadline);
    DWORD read = 0;
    if (!WinHttpReadData(request.h, piece.data(), kReadPiece, &read)) {
      const DWORD error = GetLastError();
      // A connection error while fewer bytes than declared have arrived is reported as kCutShort,
      // not kRead.
      if (has_length && result.body.size() < declared && error == ERROR_WINHTTP_CONNECTION_ERROR) return cut_short();
      return Fail(HttpFailure::kRead, ErrorText(error));
    }
    if (read == 0) break;
    // Checked before appending: with a limit of 100, 96 bytes held and 8 more read, 104 exceeds it
    // and the request fails.
    if (limit != 0 && result.body.size() + read > limit) return Fail(HttpFailure::kTooLarge, over);
    result.body.append(piece.data(), read);
  }
  // Also catches a body that stopped early without any error, e.g. 500 of 1000 declared bytes.
  if (has_length && result.body.size() < declared) return cut_short();
  return result;
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpOptions& options) {
  // Rejected before any handle is opened; the message carries the given address.
  if (!IsHttpsUrl(url)) return Fail(HttpFailure::kConnect, "only https addresses are used: " + url);
  // Started before the session is opened, so setup, every redirect hop and every read share one
  // time budget.
  const Deadline deadline(options.timeout_ms);
  const std::u16string wide_url = Utf16FromUtf8(url);
  // Each UTF-16 unit is copied into a wchar_t, which is 16 bits on Windows.
  const std::wstring url_text(wide_url.begin(), wide_url.end());

  const std::u16string agent16 = Utf16FromUtf8(options.user_agent);
  const std::wstring agent(agent16.begin(), agent16.end());
  Handle session{WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0)};
  if (session.h == nullptr) return Fail(HttpFailure::kClient, ErrorText(GetLastError()));
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!WinHttpSetOption(session.h, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
    // A system without TLS 1.3 refuses the pair; 1.2 alone is still the floor.
    protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    if (!WinHttpSetOption(session.h, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
      return Fail(HttpFailure::kClient, ErrorText(GetLastError()));
    }
  }
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  if (!WinHttpSetOption(session.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof(policy))) {
    return Fail(HttpFailure::kClient, ErrorText(GetLastError()));
  }
  // Session-wide defaults; each request then gets its own remainder from Bound.
  Bound(session.h, deadline);

  // Redirects are followed here by the policy's own rule (https to https only,
  // at most 10), so every WinHTTP behaves alike: Wine's fails a refused redirect
  // where Windows returns its response. A refused one is the answer.
  std::wstring current = url_text;
  // Each pass is one hop. Hop 0 is the first request, and a redirect is followed only while hop is
  // below kMaxRedirects, so at most ten are followed.
  for (DWORD hop = 0;; ++hop) {
    std::wstring location;
    HttpResult result = Exchange(session.h, current, deadline, options, &location);
    // A failure, or any response without a usable Location (every 2xx included), ends the loop.
    if (result.failure != HttpFailure::kNone || location.empty()) return result;
    std::wstring next;
    if (_wcsnicmp(location.c_str(), L"https://", 8) == 0) {
      next = location;
    } else if (location.size() > 1 && location[0] == L'/' && location[1] != L'/') {
      const size_t host_end = current.find(L'/', 8);
      next = current.substr(0, host_end) + location;
    } else {
      return result;  // to http or elsewhere: not followed
    }
    // A Location that cannot be followed returns at the branch above and never reaches this check.
    if (hop >= kMaxRedirects) return Fail(HttpFailure::kConnect, "more than 10 redirects");
    current = next;
  }
}

// Returns an empty string on any CNG failure. Once the provider is open, the handles are released
// on every path.
std::string Sha256Text(const std::string& bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
  BCRYPT_HASH_HANDLE hash = nullptr;
  unsigned char digest[32] = {};
  bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  // CNG takes at most 4 GiB a call; the downloads are far smaller, but stay exact.
  for (size_t done = 0; ok && done < bytes.size();) {
    // Pieces of at most 1 GiB, each fitting a ULONG; a 3 GiB input takes three calls.
    const ULONG part = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), part, 0) == 0;
    done += part;
  }
  ok = ok && BCryptFinishHash(hash, digest, sizeof(digest), 0) == 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!ok) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  // High nibble first, so the byte 0x3a becomes "3a".
  for (unsigned char b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}
