// The releases list reader: what fails the whole list, and what is read.
#include <gtest/gtest.h>

#include "installer/src/online/release_list.h"

namespace {

TEST(ReleaseList, TheseFailTheWholeList) {
  struct Case {
    const char* name;
    std::string json;
    std::string error_part;
  };
  // Once the two brackets are added below, the text is kMaxReleaseListBytes + 1 bytes, one over
  // the limit. The expected message gives the limit as 5242880, which is 5 MiB.
  const std::string big_body(kMaxReleaseListBytes + 1 - 2, ' ');
  // Each entry pairs a list with part of the error it must produce. They cover wrong types,
  // missing fields, duplicate keys at any depth, the size limit, trailing or truncated text, a
  // non-array top level, the compact array form of a record, a bad digest and too much nesting.
  const Case cases[] = {
      {"null body", R"([{"tag_name":"v1","body":null}])", "invalid type: null, expected a string for `body` in struct ReleaseInfo"},
      {"no tag_name", R"([{"tag_name":"v1"},{"body":"x"}])", "missing field `tag_name` in struct ReleaseInfo (release 2)"},
      {"no url", R"([{"tag_name":"v1","assets":[{"name":"a.zip"}]}])",
       "missing field `browser_download_url` in struct Asset (release 1, asset 1)"},
      {"no name", R"([{"tag_name":"v1","assets":[{"browser_download_url":"https://x"}]}])", "missing field `name`"},
      {"duplicate top-level key", R"([{"tag_name":"v1","body":"a","body":"b"}])", "duplicate key `body`"},
      {"duplicate asset key",
       R"([{"tag_name":"v1","assets":[{"name":"a","name":"b","browser_download_url":"https://x"}]}])",
       "duplicate key `name`"},
      {"duplicate key in an unknown value", R"([{"tag_name":"v1","author":{"id":1,"id":2}}])", "duplicate key `id`"},
      {"prerelease as text", R"([{"tag_name":"v1","prerelease":"yes"}])",
       "invalid type: string \"yes\", expected a boolean for `prerelease` in struct ReleaseInfo"},
      {"asset as text", R"([{"tag_name":"v1","assets":["a.zip"]}])", "expected struct Asset"},
      {"5 MiB + 1", "[" + big_body + "]", "more than the limit of 5242880"},
      {"trailing text", R"([{"tag_name":"v1"}] x)", "parse error"},
      {"two values", R"([] [])", "parse error"},
      {"not a list", R"({"tag_name":"v1"})", "expected a sequence of struct ReleaseInfo"},
      {"truncated", R"([{"tag_name":"v1")", "parse error"},
      {"array form too long", R"([["v1","",false,[],"extra"]])", "invalid length 5, expected at most 4 values in struct ReleaseInfo"},
      {"array form tag not text", R"([[1]])", "expected a string for `tag_name`"},
      {"empty array form", R"([[]])", "missing field `tag_name`"},
      {"odd tag, then a bad record", R"([{"tag_name":"v1\n"},{"body":"x"}])", "missing field `tag_name`"},
      {"bad digest", R"([{"tag_name":"v1","assets":[{"name":"a","browser_download_url":"u","digest":"md5:00"}]}])",
       "invalid digest"},
      {"deep nesting", R"([{"tag_name":"v1","x":)" + std::string(100, '[') + std::string(100, ']') + "}]",
       "nesting deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output starts with one stale record, so each case also shows that a failed read empties
    // it instead of leaving old data behind.
    std::vector<ReleaseInfo> releases{{"old", "", false, {}}};
    std::string error;
    EXPECT_FALSE(DeserializeReleaseList(c.json, &releases, &error));
    EXPECT_TRUE(releases.empty());
    // Errors name the record and asset by position counted from 1, as in "release 2" and "asset
    // 1".
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
}

TEST(ReleaseList, ObjectAndArrayFormsUnknownKeysAndDefaults) {
  // The first record mixes unknown keys holding nested values with one asset in object form and
  // one in array form. The next three records show the array form with two and four values, and an
  // object with only a tag.
  const std::string json = R"([
    {"url":"https://x","id":7,"author":{"login":"k","list":[1,{"a":null}]},"assets":[
        {"name":"a.zip","browser_download_url":"https://d/a","digest":null,"size":12},
        ["b.zip","https://d/b","sha256:ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789"]],
     "prerelease":true,"body":"notes","tag_name":"v2.0.0-rc1","draft":false},
    ["v1.2.0","text"],
    ["v1.1.0","",false,[["c.zip","https://d/c"]]],
    {"tag_name":"v1.0.0"}
  ])";
  std::vector<ReleaseInfo> r;
  std::string error;
  ASSERT_TRUE(DeserializeReleaseList(json, &r, &error)) << error;
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].tag_name, "v2.0.0-rc1");
  EXPECT_EQ(r[0].body, "notes");
  EXPECT_TRUE(r[0].prerelease);
  ASSERT_EQ(r[0].assets.size(), 2u);
  EXPECT_EQ(r[0].assets[0].name, "a.zip");
  EXPECT_EQ(r[0].assets[0].browser_download_url, "https://d/a");
  EXPECT_FALSE(r[0].assets[0].digest.has_value());
  // A digest given in upper-case hex comes back in lower case, while a null digest leaves the
  // optional empty.
  EXPECT_EQ(r[0].assets[1].digest, "sha256:abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
  EXPECT_EQ(r[1].tag_name, "v1.2.0");
  EXPECT_EQ(r[1].body, "text");
  EXPECT_FALSE(r[1].prerelease);
  EXPECT_TRUE(r[1].assets.empty());
  ASSERT_EQ(r[2].assets.size(), 1u);
  EXPECT_EQ(r[2].assets[0].browser_download_url, "https://d/c");
  // Fields that are left out fall back to defaults: an empty body, prerelease false and no assets.
  EXPECT_EQ(r[3].tag_name, "v1.0.0");
  EXPECT_EQ(r[3].body, "");

  // The same vector, still holding four records, is reused, which shows that a successful read
  // replaces the earlier contents.
  EXPECT_TRUE(DeserializeReleaseList("[]", &r, &error));
  EXPECT_TRUE(r.empty());
}

// One release with an odd tag is left out, the rest of the list read.
TEST(ReleaseList, OddTagsSkipTheirReleaseOnly) {
  // The records, in order: a good tag, a 129-byte tag, an embedded NUL in array form, a trailing
  // tab, a non-ASCII letter, and a tag of exactly 128 bytes.
  const std::string json = R"([{"tag_name":"v1.3.0"},{"tag_name":")" + std::string(129, 'v') +
                           R"("},["v1\u0000"],{"tag_name":"v1.2.0\t"},{"tag_name":"v1.1.0\u00e9"},{"tag_name":")" +
                           std::string(128, 'w') + R"("}])";
  std::vector<ReleaseInfo> releases;
  std::vector<size_t> skipped;
  std::string error;
  ASSERT_TRUE(DeserializeReleaseList(json, &releases, &error, &skipped)) << error;
  // Skipped positions here count from 0, so records 1 to 4 are left out. A 128-byte tag is still
  // within the limit while a 129-byte one is not.
  EXPECT_EQ(skipped, (std::vector<size_t>{1, 2, 3, 4}));
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].tag_name, "v1.3.0");
  EXPECT_EQ(releases[1].tag_name, std::string(128, 'w'));
}

TEST(ReleaseList, OneRecordOnItsOwn) {
  ReleaseInfo release;
  std::string error;
  // DeserializeRelease reads a single object by the same field rules. An empty body string is
  // accepted, but null is not.
  ASSERT_TRUE(DeserializeRelease(R"({"tag_name":"v1.2.0","body":""})", &release, &error)) << error;
  EXPECT_EQ(release.tag_name, "v1.2.0");
  EXPECT_FALSE(DeserializeRelease(R"({"tag_name":"v1.2.0","body":null})", &release, &error));
  EXPECT_NE(error.find("struct ReleaseInfo"), std::string::npos);
  // On its own, a record with an unprintable tag fails outright instead of being skipped.
  EXPECT_FALSE(DeserializeRelease(R"({"tag_name":"v1\n"})", &release, &error));
  EXPECT_NE(error.find("not printable"), std::string::npos) << error;
}

}  // namespace
