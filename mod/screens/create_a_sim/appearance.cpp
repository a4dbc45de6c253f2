/*
 * Turns a mesh name into spoken feature words from a table of rows included at build time. The
 * table is indexed once by normalised key. AppearanceKey normalises the name, the index maps the
 * key to its row's message ids, and DescribeAppearance joins their texts.
 */
#include "mod/screens/create_a_sim/appearance.h"

#include <mutex>

#include "mod/core/text/language.h"
#include "mod/core/text/message_ids.h"

namespace {

// The index holds pointers into these rows' feature vectors, so this table must stay unchanged
// once indexed.
const std::vector<HeadTableRow> g_head_table = {
#include "mod/screens/create_a_sim/head_table_rows.inc"
};

std::once_flag g_index_once;
HeadTableMap g_index;

constexpr const char* kSkinTones[] = {"lgt", "med", "drk"};

}  // namespace

const std::vector<HeadTableRow>& HeadTable() { return g_head_table; }

HeadTableMap BuildHeadTableIndex() {
  HeadTableMap index;
  index.reserve(g_head_table.size());
  // When two rows share a key, emplace keeps the first one.
  for (const HeadTableRow& row : g_head_table) index.emplace(row.key, &row.features);
  return index;
}

const HeadTableMap& HeadTableIndex() {
  std::call_once(g_index_once, [] { g_index = BuildHeadTableIndex(); });
  return g_index;
}

std::string AppearanceKey(const std::string& name) {
  const size_t underscore = name.find('_');
  std::string prefix = name.substr(0, underscore);
  // Tones are searched before lower-casing, so an upper-case "LGT" is not removed. For example,
  // "XlgtA_Suit" becomes "XA_Suit" and then "xa_suit". A name with no "_" is treated as all
  // prefix.
  for (const char* tone : kSkinTones) {
    const size_t at = prefix.find(tone);
    if (at != std::string::npos) {
      prefix.erase(at, 3);
      break;
    }
  }
  std::string key = prefix;
  if (underscore != std::string::npos) key.append(name, underscore, std::string::npos);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

std::string DescribeAppearance(const std::string& name) {
  const HeadTableMap& index = HeadTableIndex();
  const auto row = index.find(AppearanceKey(name));
  if (row == index.end()) return {};
  std::string text;
  for (int id : *row->second) {
    const char* word = ModText(id);
    // Ids with no text in the UI language are skipped, so there is no empty item and no doubled
    // comma.
    if (word == nullptr || *word == '\0') continue;
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}
