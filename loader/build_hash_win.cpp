/*
 * Computes a file's SHA-256 with the system's CNG provider by reading the file in 64 KiB chunks
 * into one namespace-scope buffer and feeding each chunk to the hash. A single ok flag carries any
 * failure through the remaining steps, so each handle that was opened is released on every path
 * and the empty text is returned instead of a digest.
 */
#include "loader/build_hash.h"

#include <windows.h>

#include <bcrypt.h>

#include "loader/build_check.h"

namespace {

constexpr DWORD kReadChunk = 65536;

// Only the start-up thread hashes, once per process.
uint8_t g_hash_buffer[kReadChunk];

}  // namespace

std::string HashFileSha256(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  BCRYPT_ALG_HANDLE provider = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptOpenAlgorithmProvider(&provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0;
  if (ok) ok = BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
  while (ok) {
    DWORD read = 0;
    if (!ReadFile(file, g_hash_buffer, kReadChunk, &read, nullptr)) {
      ok = false;
      break;
    }
    // A successful read of zero bytes marks the end of the file.
    if (read == 0) break;
    ok = BCryptHashData(hash, g_hash_buffer, read, 0) >= 0;
  }
  uint8_t digest[kSha256Bytes] = {};
  if (ok) ok = BCryptFinishHash(hash, digest, sizeof digest, 0) >= 0;
  if (hash != nullptr) BCryptDestroyHash(hash);
  if (provider != nullptr) BCryptCloseAlgorithmProvider(provider, 0);
  CloseHandle(file);
  return ok ? DigestText(digest) : std::string();
}
