// Words for the look of a head or body mesh name, from the head table.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

struct HeadTableRow {
  const char* key;                   // normalised: lower case, no skin-tone token
  std::vector<int> features;         // message ids in speaking order
};

// Heads ("c...") then bodies ("b..."), each in byte order of their keys.
const std::vector<HeadTableRow>& HeadTable();
using HeadTableMap = std::unordered_map<std::string, const std::vector<int>*>;
// Built once on first use (safe against concurrent first calls), then only read.
const HeadTableMap& HeadTableIndex();
HeadTableMap BuildHeadTableIndex();

// Lower-cased, with the first skin-tone token ("lgt", then "med", then "drk") taken
// out of the part before the first "_".
std::string AppearanceKey(const std::string& name);
// The row's words joined with ", " in the UI language; empty without a row.
std::string DescribeAppearance(const std::string& name);
