// One HTTPS GET, whole body in memory. The Windows build uses WinHTTP
// (http_client_win.cpp); the online logic reaches it only through
// HttpTransport(), so tests put canned answers there.
#pragma once

#include <cstdint>
#include <string>

struct HttpOptions {
  std::string user_agent;
  uint32_t timeout_ms = 15000;  // bounds the whole request, redirects included
  uint64_t max_body_bytes = 0;  // 0: no limit
};

enum class HttpFailure {
  kNone,
  kClient,    // the client could not be set up
  kConnect,   // no response: address, connection, TLS, time-out, redirect
  kRead,      // the body could not be read whole
  kTooLarge,  // Content-Length or the body beyond max_body_bytes
  kCutShort,  // the body ended before the Content-Length it declared
};

struct HttpResult {
  HttpFailure failure = HttpFailure::kNone;
  int status = 0;     // the final response's status (after redirects)
  std::string body;   // read only for a status of 200 to 299
  std::string error;  // when failed: the client's own description
};

// True for an address that starts with "https://" (any case of the scheme).
bool IsHttpsUrl(const std::string& url);

// https only, certificate and host checked, redirects followed (never to plain
// http, at most 10).
HttpResult HttpGet(const std::string& url, const HttpOptions& options);

using HttpGetFunction = HttpResult (*)(const std::string& url, const HttpOptions& options);

// The function the online logic calls; HttpGet unless a test swapped it.
HttpGetFunction& HttpTransport();

// SHA-256 of the bytes as 64 lower-case hexadecimal digits (CNG on Windows).
std::string Sha256Text(const std::string& bytes);
