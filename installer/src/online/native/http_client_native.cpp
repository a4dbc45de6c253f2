// The native build runs the online logic over canned transports only.
#include <openssl/evp.h>

#include "installer/src/online/http_client.h"

// Every call fails with kClient, whatever the address, so only a transport swapped in through
// HttpTransport() returns data.
HttpResult HttpGet(const std::string&, const HttpOptions&) {
  HttpResult result;
  result.failure = HttpFailure::kClient;
  result.error = "no HTTP client in this build";
  return result;
}

// Empty on failure, like the Windows version; EVP_Digest sets size to 32 for SHA-256, giving 64
// digits.
std::string Sha256Text(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}
