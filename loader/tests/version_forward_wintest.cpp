/*
 * Checks that the version-library stubs answer as the system's own version.dll does.
 * VersionStub(slot) gives a stub's address, and g_version_forward holds the module the stubs load
 * plus one function pointer per slot. Each test calls stubs and the same functions taken straight
 * from the system library, then compares what they return, what they write and the last error they
 * set. Clearing the table first makes the next stub call take the path that loads the system
 * library.
 */
#include "loader/version_forward.h"

#include <windows.h>

#include <winver.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/temp_folder.h"

namespace {

// These values are passed to VersionStub and index g_version_forward.slots, so each must name the
// slot of the function it is used for.
enum Slot {
  kInfoA, kInfoByHandle, kInfoExA, kInfoExW, kSizeA, kSizeExA, kSizeExW, kSizeW, kInfoW,
  kFindA, kFindW, kInstallA, kInstallW, kQueryA, kQueryW,
};

// Each sequence of calls below starts from an empty table, so its first call
// takes the path that loads the system library.
void EmptyForwardTable() { std::memset(&g_version_forward, 0, sizeof g_version_forward); }

template <class Fn>
Fn Stub(Slot slot) {
  // Clears the table on every call; StubCalls uses it for the first stub only, so one sequence
  // shares a single table.
  EmptyForwardTable();
  return reinterpret_cast<Fn>(VersionStub(slot));
}

HMODULE SystemVersionLibrary() {
  wchar_t path[MAX_PATH];
  GetSystemDirectoryW(path, MAX_PATH);
  wcscat(path, L"\\version.dll");
  // Loaded once and kept for the whole program.
  static HMODULE module = LoadLibraryW(path);
  return module;
}

template <class Fn>
Fn System(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(SystemVersionLibrary(), name)));
}

std::wstring SystemFile(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  GetSystemDirectoryW(path, MAX_PATH);
  return std::wstring(path) + L"\\" + name;
}

// Each wide character is cast to char, so only ASCII paths survive unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The answers one version-reading sequence gives: size, handle, block, fixed
// information and translation.
struct Answers {
  DWORD size = 0;
  // Starts at 99, so a call that leaves the handle alone differs from one that writes 0.
  DWORD handle = 99;
  // The last error after a size of 0, otherwise 0.
  DWORD size_error = 0;
  BOOL got = FALSE;
  std::vector<char> block;
  std::string fixed;
  std::string translation;
  bool operator==(const Answers& o) const {
    return size == o.size && handle == o.handle && size_error == o.size_error && got == o.got && block == o.block &&
           fixed == o.fixed && translation == o.translation;
  }
};

struct VersionCalls {
  decltype(&GetFileVersionInfoSizeW) size_w;
  decltype(&GetFileVersionInfoW) info_w;
  decltype(&VerQueryValueW) query_w;
  decltype(&GetFileVersionInfoSizeA) size_a;
  decltype(&GetFileVersionInfoA) info_a;
  decltype(&VerQueryValueA) query_a;
  decltype(&GetFileVersionInfoSizeExW) size_ex_w;
  decltype(&GetFileVersionInfoExW) info_ex_w;
};

std::string Bytes(const void* data, UINT length) {
  return data != nullptr ? std::string(static_cast<const char*>(data), length) : std::string("<none>");
}

Answers ReadWide(const VersionCalls& calls, const std::wstring& file) {
  Answers a;
  // Cleared first so the error read below comes from this call.
  SetLastError(0);
  a.size = calls.size_w(file.c_str(), &a.handle);
  a.size_error = a.size == 0 ? GetLastError() : 0;
  if (a.size == 0) return a;
  a.block.assign(a.size, 0);
  a.got = calls.info_w(file.c_str(), 0, a.size, a.block.data());
  void* value = nullptr;
  UINT length = 0;
  // The root block gives the fixed file information, and the Translation value gives the language
  // and code page pairs; either stays empty if its query fails.
  if (calls.query_w(a.block.data(), L"\\", &value, &length)) a.fixed = Bytes(value, length);
  if (calls.query_w(a.block.data(), L"\\VarFileInfo\\Translation", &value, &length))
    a.translation = Bytes(value, length);
  return a;
}

Answers ReadAnsi(const VersionCalls& calls, const std::wstring& file) {
  const std::string name = Narrow(file);
  Answers a;
  SetLastError(0);
  a.size = calls.size_a(name.c_str(), &a.handle);
  a.size_error = a.size == 0 ? GetLastError() : 0;
  if (a.size == 0) return a;
  a.block.assign(a.size, 0);
  a.got = calls.info_a(name.c_str(), 0, a.size, a.block.data());
  void* value = nullptr;
  UINT length = 0;
  if (calls.query_a(a.block.data(), "\\", &value, &length)) a.fixed = Bytes(value, length);
  if (calls.query_a(a.block.data(), "\\VarFileInfo\\Translation", &value, &length))
    a.translation = Bytes(value, length);
  return a;
}

Answers ReadWideEx(const VersionCalls& calls, const std::wstring& file) {
  Answers a;
  SetLastError(0);
  // For the Ex calls only size, handle, error and block are compared, and no query follows.
  a.size = calls.size_ex_w(FILE_VER_GET_NEUTRAL, file.c_str(), &a.handle);
  a.size_error = a.size == 0 ? GetLastError() : 0;
  if (a.size == 0) return a;
  a.block.assign(a.size, 0);
  a.got = calls.info_ex_w(FILE_VER_GET_NEUTRAL, file.c_str(), 0, a.size, a.block.data());
  return a;
}

VersionCalls StubCalls() {
  VersionCalls c;
  // Only this first stub clears the table.
  c.size_w = Stub<decltype(c.size_w)>(kSizeW);
  c.info_w = reinterpret_cast<decltype(c.info_w)>(VersionStub(kInfoW));
  c.query_w = reinterpret_cast<decltype(c.query_w)>(VersionStub(kQueryW));
  c.size_a = reinterpret_cast<decltype(c.size_a)>(VersionStub(kSizeA));
  c.info_a = reinterpret_cast<decltype(c.info_a)>(VersionStub(kInfoA));
  c.query_a = reinterpret_cast<decltype(c.query_a)>(VersionStub(kQueryA));
  c.size_ex_w = reinterpret_cast<decltype(c.size_ex_w)>(VersionStub(kSizeExW));
  c.info_ex_w = reinterpret_cast<decltype(c.info_ex_w)>(VersionStub(kInfoExW));
  return c;
}

VersionCalls SystemCalls() {
  VersionCalls c;
  c.size_w = System<decltype(c.size_w)>("GetFileVersionInfoSizeW");
  c.info_w = System<decltype(c.info_w)>("GetFileVersionInfoW");
  c.query_w = System<decltype(c.query_w)>("VerQueryValueW");
  c.size_a = System<decltype(c.size_a)>("GetFileVersionInfoSizeA");
  c.info_a = System<decltype(c.info_a)>("GetFileVersionInfoA");
  c.query_a = System<decltype(c.query_a)>("VerQueryValueA");
  c.size_ex_w = System<decltype(c.size_ex_w)>("GetFileVersionInfoSizeExW");
  c.info_ex_w = System<decltype(c.info_ex_w)>("GetFileVersionInfoExW");
  return c;
}

TEST(VersionForward, AnswersForFilesEqualTheSystemLibrarys) {
  ASSERT_NE(SystemVersionLibrary(), nullptr);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Two system libraries, this test program and a missing file, whose size of 0 and last error
  // must also agree.
  const std::wstring files[] = {SystemFile(L"kernel32.dll"), SystemFile(L"user32.dll"), self,
                                SystemFile(L"no_such_file.dll")};
  const VersionCalls system = SystemCalls();
  for (const std::wstring& file : files) {
    const std::string name = Narrow(file);
    const Answers wide = ReadWide(system, file);
    // A fresh StubCalls for each read restarts from an empty table.
    EXPECT_EQ(ReadWide(StubCalls(), file), wide) << name;
    EXPECT_EQ(ReadAnsi(StubCalls(), file), ReadAnsi(system, file)) << name;
    EXPECT_EQ(ReadWideEx(StubCalls(), file), ReadWideEx(system, file)) << name;
  }
  // The stubs read real version information, not empty answers that agree.
  EXPECT_GT(ReadWide(SystemCalls(), files[0]).size, 0u);
  EXPECT_FALSE(ReadWide(SystemCalls(), files[0]).fixed.empty());
}

using FindFileW = DWORD(WINAPI*)(DWORD, LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, PUINT, LPWSTR, PUINT);
using InstallFileW = DWORD(WINAPI*)(DWORD, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, PUINT);

// VerFindFileW and VerInstallFileW take eight arguments, so at least the last four travel on the
// stack under both the x86 and the x64 Windows conventions.
TEST(VersionForward, EightArgumentCallsKeepTheirStackArguments) {
  const std::wstring system_folder = SystemFile(L"");
  struct Result {
    DWORD flags;
    std::wstring current;
    std::wstring destination;
    UINT current_length;
    UINT destination_length;
    bool operator==(const Result& o) const {
      return flags == o.flags && current == o.current && destination == o.destination &&
             current_length == o.current_length && destination_length == o.destination_length;
    }
  };
  auto find = [&](FindFileW fn) {
    // Both buffers start as "untouched", so output that neither side writes compares equal.
    wchar_t current[MAX_PATH] = L"untouched", destination[MAX_PATH] = L"untouched";
    UINT current_length = MAX_PATH, destination_length = MAX_PATH;
    const DWORD flags = fn(0, L"kernel32.dll", nullptr, system_folder.c_str(), current, &current_length, destination,
                           &destination_length);
    return Result{flags, current, destination, current_length, destination_length};
  };
  const Result expected = find(System<FindFileW>("VerFindFileW"));
  EXPECT_EQ(find(Stub<FindFileW>(kFindW)), expected);

  // A failing install of a file that does not exist: same flags either way.
  TempFolder source, destination;
  auto install = [&](InstallFileW fn) {
    wchar_t temp_name[MAX_PATH] = L"";
    UINT temp_length = MAX_PATH;
    return fn(0, L"absent.dll", L"absent.dll", source.path().c_str(), destination.path().c_str(),
              destination.path().c_str(), temp_name, &temp_length);
  };
  // Only the returned flags are compared.
  EXPECT_EQ(install(Stub<InstallFileW>(kInstallW)),
            install(System<InstallFileW>("VerInstallFileW")));
}

TEST(VersionForward, MissingSystemFunctionFailsWithProcNotFound) {
  using ByHandle = BOOL(WINAPI*)(DWORD, HANDLE, void**, DWORD*);
  // The test only means something where the system lacks the function.
  if (GetProcAddress(SystemVersionLibrary(), "GetFileVersionInfoByHandle") != nullptr)
    GTEST_SKIP() << "this system's version library has the function";
  // Twice: once from an empty table, once with the table filled.
  for (int round = 0; round < 2; ++round) {
    // Round 0 starts from an empty table; round 1 reuses the table the first round filled.
    auto stub = round == 0 ? Stub<ByHandle>(kInfoByHandle) : reinterpret_cast<ByHandle>(VersionStub(kInfoByHandle));
    void* data = reinterpret_cast<void*>(1);
    DWORD length = 7;
    SetLastError(0);
    EXPECT_FALSE(stub(0, GetCurrentProcess(), &data, &length)) << round;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << round;
  }
  EXPECT_NE(g_version_forward.module, nullptr);
  EXPECT_EQ(g_version_forward.slots[kInfoByHandle], nullptr);
  // Only the missing function's stub was called after clearing, yet the size slot must be filled,
  // so loading the library fills every slot it can resolve.
  EXPECT_NE(g_version_forward.slots[kSizeW], nullptr);
}

}  // namespace
