// Stand-in for the game executable's path in native tests.
#pragma once

#include <filesystem>

// What GameModulePath answers (a Windows-style path unless a test sets another).
std::filesystem::path& FakeGameModulePath();
