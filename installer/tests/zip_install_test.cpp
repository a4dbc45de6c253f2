// Installing from ZIP archives, natively (POSIX file layer).
#include "installer/tests/zip_install_cases.h"

namespace zip_cases {
namespace {

// Native only: under Wine a link can only be made with ln, and Wine renames what
// such a link names instead of the link, which Windows never does.
TEST_F(ZipInstall, LinkAtTargetIsReplacedNotWrittenThrough) {
  const auto outside = scratch_ / "outside.txt";
  WriteFixtureFile(outside, "outside\n");
  ASSERT_TRUE(MakeLink(game_ / "one.txt", outside));
  const InstallResult result = Install("five_good.zip");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ReadFixtureFile(outside), "outside\n");
  EXPECT_EQ(PathKindOf(game_ / "one.txt"), PathKind::kFile);
  EXPECT_EQ(ReadFixtureFile(game_ / "one.txt"), ZipContents("five_good.zip")[0].second);
}

TEST(FolderSnapshot, DigestsAreSha256) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
}  // namespace zip_cases
