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

}  // namespace
}  // namespace zip_cases
