// Installing from ZIP archives under Wine: the shared cases over the Windows file
// layer, and files that a running program holds open.
#include <windows.h>

#include "installer/tests/zip_install_cases.h"

namespace zip_cases {
namespace {

// A file opened the way a loaded library or a running program holds it: read
// access, no write or delete sharing.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& file)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST_F(ZipInstall, HeldLoaderStopsTheInstallBeforeAnythingIsWritten) {
  InstallOldMod();
  const FolderSnapshot before = SnapshotFolder(game_);
  HeldFile held(game_ / "version.dll");
  ASSERT_TRUE(held.ok());
  const InstallResult result = Install("release.zip");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Failed to create file version.dll: " + OsErrorText(ERROR_SHARING_VIOLATION));
  EXPECT_NE(result.error.find("(os error 32)"), std::string::npos);
  EXPECT_EQ(SnapshotFolder(game_), before);
}

TEST_F(ZipInstall, HeldProxyGameFileCannotBeWritten) {
  WriteFixtureFile(game_ / "binkw32.dll", "MZ the game's own binkw32 library");
  const FolderSnapshot before = SnapshotFolder(game_);
  HeldFile held(game_ / "binkw32.dll");
  ASSERT_TRUE(held.ok());
  const InstallResult result = Install("proxy_release.zip", kProxyTestProfile);
  EXPECT_EQ(result.error, "binkw32.dll cannot be written. Close the game (and the mod's launcher) first.");
  EXPECT_EQ(SnapshotFolder(game_), before);
}

#if defined(KR_INSTALLER_EXE) && defined(KR_RELEASE_ZIP)
TEST(EmbeddedRelease, ResourceIsThePackedZip) {
  HMODULE exe = LoadLibraryExW(std::filesystem::path(KR_INSTALLER_EXE).c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  HRSRC found = FindResourceW(exe, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(10));  // RT_RCDATA
  ASSERT_NE(found, nullptr);
  const void* data = LockResource(LoadResource(exe, found));
  ASSERT_NE(data, nullptr);
  const std::string resource(static_cast<const char*>(data), SizeofResource(exe, found));
  FreeLibrary(exe);
  const std::string packed = ReadFixtureFile(KR_RELEASE_ZIP);
  ASSERT_GT(packed.size(), 1000u);
  EXPECT_EQ(Sha256Hex(resource), Sha256Hex(packed));
}
#endif

}  // namespace
}  // namespace zip_cases
