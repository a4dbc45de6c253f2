// In-memory settings store standing in for Kestrune.ini in native tests.
#pragma once

#include <map>
#include <string>

// Key -> the text the file would hold. Cleared by the test.
std::map<std::string, std::string>& FakeSettingsFile();
