// Stand-ins for the Saved Games folder and file existence in native tests.
#pragma once

#include <set>
#include <string>

// What SavedGamesFolder answers (empty: unknown). Cleared by the test.
std::wstring& FakeSavedGamesFolder();
// Paths (as written by the mod, wide) that HouseFileExists reports; real files
// count too.
std::set<std::wstring>& FakeExistingFiles();
