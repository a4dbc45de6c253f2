/*
 * Hashes files of known content in a temporary folder, plus a named pipe whose writer disconnects
 * after its bytes. It checks the digest text and the empty text returned on failure.
 */
#include "loader/build_hash.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "win/temp_folder.h"

namespace {

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // Bytes cycle through 0 to 250. For 200000 bytes the hash reads three full 65536-byte chunks and
  // one last chunk of 3392.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST(BuildHash, DigestsOfFiles) {
  TempFolder folder;
  struct Case {
    const wchar_t* name;
    std::string content;
    const char* digest;
  } cases[] = {
      {L"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {L"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Several read chunks, the last one partial.
      {L"pattern", Pattern(200000), "e24bc62381f1224fbbb74688663f8f9743b9680b193edd666835e97b06e730eb"},
  };
  for (const Case& c : cases) {
    folder.Write(c.name, c.content);
    EXPECT_EQ(HashFileSha256(folder.File(c.name).c_str()), c.digest);
  }
  // A file that does not exist gives the empty text.
  EXPECT_EQ(HashFileSha256(folder.File(L"absent").c_str()), "");
}

TEST(BuildHash, ReadFailingPartWayIsNoDigest) {
  // A pipe whose writer goes away after some bytes: the read after them fails.
  const std::wstring name = L"\\\\.\\pipe\\kr_hash_" + std::to_wstring(GetCurrentProcessId());
  // The server end only writes; HashFileSha256 opens the client end for reading.
  HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536,
                                   0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  HANDLE writer = CreateThread(
      nullptr, 0,
      [](void* pipe) -> DWORD {
        // The thread blocks until the hash connects, writes 100000 bytes, and lets
        // FlushFileBuffers wait until the client has read them all. Only then does it disconnect,
        // so the next read fails.
        ConnectNamedPipe(pipe, nullptr);
        const std::string bytes = Pattern(100000);
        DWORD written = 0;
        WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        FlushFileBuffers(pipe);
        DisconnectNamedPipe(pipe);
        return 0;
      },
      server, 0, nullptr);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(HashFileSha256(name.c_str()), "");
  // The wait is bounded at five seconds, so a writer that never finishes cannot hold up the run.
  WaitForSingleObject(writer, 5000);
  CloseHandle(writer);
  CloseHandle(server);
}

}  // namespace
