/*
 * Reads a release list from JSON into ReleaseInfo and Asset records, or one release on its own.
 * TreeBuilder, a SAX handler for nlohmann, builds an ordered JsonValue tree and stops at a
 * duplicate key, binary data or nesting past kMaxNestingDepth. ReadRelease and ReadAsset then map
 * each record to fields by key or by position, through FieldValues. Every failure leaves one
 * message naming the record and its 1-based place. Both entry points check the byte size before
 * parsing, and the list reader sets aside releases whose tag fails PrintableTag.
 */
#include "installer/src/online/release_list.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <set>
#include <utility>

namespace {

// A JSON value with its object members in the order received. nlohmann's own
// tree sorts keys and keeps the last of a duplicate, which would hide both.
struct JsonValue {
  // kNull is the default, so a JsonValue{} built with no other setting is a JSON null.
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  bool boolean = false;
  // Holds a string's contents or a number's text; integers come from std::to_string and floats
  // keep the text they had in the input.
  std::string text;
  // Only arrays fill items and only objects fill members; members keep input order and are never
  // merged.
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;
};

// Each callback returns false to stop the parse. frames_ is a stack of open containers, and each
// finished value goes into the container on top of it, or becomes root when none is open.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Add(JsonValue{}); }
  bool boolean(bool value) override {
    JsonValue v;
    v.kind = JsonValue::kBool;
    v.boolean = value;
    return Add(std::move(v));
  }
  bool number_integer(number_integer_t value) override { return Number(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Number(std::to_string(value)); }
  // The lexer's own token text is kept, so 1.50 stays "1.50" rather than going through a double.
  bool number_float(number_float_t, const string_t& text) override { return Number(text); }
  bool string(string_t& value) override {
    JsonValue v;
    v.kind = JsonValue::kString;
    v.text = std::move(value);
    return Add(std::move(v));
  }
  // Binary values come only from the binary input formats, so this stops the parse if it is ever
  // called.
  bool binary(binary_t&) override { return Fail("binary values are not JSON"); }
  bool start_object(std::size_t) override { return Open(JsonValue::kObject); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(JsonValue::kArray); }
  bool end_array() override { return Close(); }
  // A key only follows start_object, so back() is the open object. Its key set catches a repeat,
  // and the name is copied into the set before it is moved into pending_key.
  bool key(string_t& name) override {
    Frame& frame = frames_.back();
    if (!frame.keys.insert(name).second) return Fail("duplicate key `" + name + "`");
    frame.pending_key = std::move(name);
    return true;
  }
  // Passes on nlohmann's message; Fail keeps only the first message, so an earlier one is not
  // overwritten.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return Fail(e.what());
  }

  // Public so that ParseTree can take the finished tree and the message after sax_parse returns.
  JsonValue root;
  std::string error;

 private:
  // One open container: its value so far, the keys it has seen (used only for objects), and the
  // key waiting for its value.
  struct Frame {
    JsonValue value;
    std::set<std::string> keys;
    std::string pending_key;
  };

  // Returns false so callbacks can end with it and stop the parse; the first message is the one
  // reported.
  bool Fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  bool Number(std::string text) {
    JsonValue v;
    v.kind = JsonValue::kNumber;
    v.text = std::move(text);
    return Add(std::move(v));
  }
  // With 64 frames already open, opening a 65th container fails, so 64 nested arrays parse and 65
  // do not.
  bool Open(JsonValue::Kind kind) {
    // Bounded so that neither this tree nor its destruction runs deep.
    if (frames_.size() >= kMaxNestingDepth) return Fail("nesting deeper than " + std::to_string(kMaxNestingDepth));
    frames_.emplace_back();
    frames_.back().value.kind = kind;
    return true;
  }
  // The finished value is moved out and popped before Add, so Add sees the parent rather than the
  // finished container.
  bool Close() {
    JsonValue v = std::move(frames_.back().value);
    frames_.pop_back();
    return Add(std::move(v));
  }
  // When no frame is open, the value is the whole document. Otherwise it is appended to an array,
  // or paired in an object with the key that key() stored just before.
  bool Add(JsonValue v) {
    if (frames_.empty()) {
      root = std::move(v);
      return true;
    }
    Frame& parent = frames_.back();
    if (parent.value.kind == JsonValue::kArray) {
      parent.value.items.push_back(std::move(v));
    } else {
      parent.value.members.emplace_back(std::move(parent.pending_key), std::move(v));
    }
    return true;
  }

  std::vector<Frame> frames_;
};

// root is written only on success. A failure with no recorded message, which includes an exception
// whose what() is empty, is reported as "invalid JSON".
bool ParseTree(std::string_view json, JsonValue* root, std::string* error) {
  TreeBuilder builder;
  bool ok = false;
  try {
    // strict: text after the value is an error.
    ok = nlohmann::json::sax_parse(json, &builder, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception& e) {
    builder.error = e.what();
    ok = false;
  }
  if (!ok) {
    *error = builder.error.empty() ? "invalid JSON" : builder.error;
    return false;
  }
  *root = std::move(builder.root);
  return true;
}

// Used in messages. A string longer than 40 bytes shows its first 40 bytes plus "...", so a
// 50-byte string loses 10. Containers are named only as "sequence" or "map".
std::string Describe(const JsonValue& v) {
  switch (v.kind) {
    case JsonValue::kNull: return "null";
    case JsonValue::kBool: return v.boolean ? "boolean `true`" : "boolean `false`";
    case JsonValue::kNumber: return "number " + v.text;
    case JsonValue::kString: {
      std::string shown = v.text.size() > 40 ? v.text.substr(0, 40) + "..." : v.text;
      return "string \"" + shown + "\"";
    }
    case JsonValue::kArray: return "sequence";
    case JsonValue::kObject: return "map";
  }
  return "value";
}

// Where a record sits, for the messages: "release 2" or "release 2, asset 1".
struct Place {
  std::string record;  // "struct ReleaseInfo" or "struct Asset"
  // 1-based, for example "release 2, asset 1".
  std::string where;
};

// Always returns false so callers can write return TypeError(...).
bool TypeError(const JsonValue& v, std::string_view expected, std::string_view field, const Place& place,
               std::string* error) {
  *error = "invalid type: " + Describe(v) + ", expected " + std::string(expected) + " for `" + std::string(field) +
           "` in " + place.record + " (" + place.where + ")";
  return false;
}

// No conversion is done: a number or null given for a string field fails here.
bool ReadString(const JsonValue& v, std::string_view field, const Place& place, std::string* out, std::string* error) {
  if (v.kind != JsonValue::kString) return TypeError(v, "a string", field, place, error);
  *out = v.text;
  return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A null digest clears the optional. A string must be "sha256:" followed by exactly 64 hex digits,
// 71 bytes in all, and the prefix must be lower case.
bool ReadDigest(const JsonValue& v, const Place& place, std::optional<std::string>* out, std::string* error) {
  if (v.kind == JsonValue::kNull) {
    out->reset();
    return true;
  }
  std::string text;
  if (!ReadString(v, "digest", place, &text, error)) return false;
  constexpr std::string_view kPrefix = "sha256:";
  bool ok = text.size() == kPrefix.size() + 64 && text.compare(0, kPrefix.size(), kPrefix) == 0;
  // Checking stops at the first byte that is not a hex digit.
  for (size_t i = kPrefix.size(); ok && i < text.size(); ++i) ok = IsHex(text[i]);
  if (!ok) {
    *error = "invalid digest " + Describe(v) + " in " + place.record + " (" + place.where +
             "), expected \"sha256:\" and 64 hexadecimal digits";
    return false;
  }
  // Only A-F change, so "sha256:ABCD…" is stored as "sha256:abcd…"; the prefix is already lower
  // case.
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  *out = text;
  return true;
}

// Fields by position: the object form's keys and the array form's order.
constexpr std::string_view kReleaseFields[] = {"tag_name", "body", "prerelease", "assets"};
// In the array form an asset is [name, browser_download_url, digest].
constexpr std::string_view kAssetFields[] = {"name", "browser_download_url", "digest"};

// Linear search that returns the field's position, or -1 for a key that is not a field.
template <size_t N>
int FieldIndex(const std::string_view (&fields)[N], std::string_view key) {
  for (size_t i = 0; i < N; ++i) {
    if (fields[i] == key) return static_cast<int>(i);
  }
  return -1;
}

// The record's values by field position, from either form; unknown keys dropped.
template <size_t N>
bool FieldValues(const JsonValue& v, const std::string_view (&fields)[N], const Place& place,
                 const JsonValue* (&values)[N], std::string* error) {
  // Every slot starts null, so a field that is not given reads as absent.
  for (auto& slot : values) slot = nullptr;
  // Keys that are not fields are skipped whatever their values. Duplicate keys were already
  // refused by TreeBuilder, so each slot is set at most once.
  if (v.kind == JsonValue::kObject) {
    for (const auto& [key, value] : v.members) {
      const int index = FieldIndex(fields, key);
      if (index >= 0) values[index] = &value;
    }
    return true;
  }
  // Fewer values than fields is allowed and the trailing fields stay absent: ["a", "u"] as an
  // asset has no digest. More values than fields fails.
  if (v.kind == JsonValue::kArray) {
    if (v.items.size() > N) {
      *error = "invalid length " + std::to_string(v.items.size()) + ", expected at most " + std::to_string(N) +
               " values in " + place.record + " (" + place.where + ")";
      return false;
    }
    for (size_t i = 0; i < v.items.size(); ++i) values[i] = &v.items[i];
    return true;
  }
  *error = "invalid type: " + Describe(v) + ", expected " + place.record + " (" + place.where + ")";
  return false;
}

// Always returns false, like TypeError.
bool Missing(std::string_view field, const Place& place, std::string* error) {
  *error = "missing field `" + std::string(field) + "` in " + place.record + " (" + place.where + ")";
  return false;
}

// name and browser_download_url are required. An absent digest leaves asset->digest as it was,
// which is empty for the fresh Asset the caller passes.
bool ReadAsset(const JsonValue& v, const Place& place, Asset* asset, std::string* error) {
  const JsonValue* values[3];
  if (!FieldValues(v, kAssetFields, place, values, error)) return false;
  if (values[0] == nullptr) return Missing("name", place, error);
  if (!ReadString(*values[0], "name", place, &asset->name, error)) return false;
  if (values[1] == nullptr) return Missing("browser_download_url", place, error);
  if (!ReadString(*values[1], "browser_download_url", place, &asset->browser_download_url, error)) return false;
  if (values[2] != nullptr && !ReadDigest(*values[2], place, &asset->digest, error)) return false;
  return true;
}

// At most kMaxTagNameBytes bytes, each from space to tilde. Tabs, newlines and any byte of a
// multi-byte UTF-8 character make the tag odd, while an empty tag passes.
bool PrintableTag(const std::string& tag) {
  if (tag.size() > kMaxTagNameBytes) return false;
  for (unsigned char c : tag) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// *odd_tag: the record is whole but its tag is not one to show or store.
bool ReadRelease(const JsonValue& v, const std::string& where, ReleaseInfo* release, bool* odd_tag,
                 std::string* error) {
  // record is fixed here and asset places extend where below.
  const Place place{"struct ReleaseInfo", where};
  const JsonValue* values[4];
  if (!FieldValues(v, kReleaseFields, place, values, error)) return false;
  if (values[0] == nullptr) return Missing("tag_name", place, error);
  if (!ReadString(*values[0], "tag_name", place, &release->tag_name, error)) return false;
  // The tag is shown in the window and written into the game folder.
  *odd_tag = !PrintableTag(release->tag_name);
  // body is optional; when it is absent release->body keeps its prior value.
  if (values[1] != nullptr && !ReadString(*values[1], "body", place, &release->body, error)) return false;
  if (values[2] != nullptr) {
    // Only a JSON boolean is accepted, so 0 or "true" fails.
    if (values[2]->kind != JsonValue::kBool) return TypeError(*values[2], "a boolean", "prerelease", place, error);
    release->prerelease = values[2]->boolean;
  }
  // Assets are numbered from 1 in their places, and the first bad asset fails the release and with
  // it the whole list.
  if (values[3] != nullptr) {
    const JsonValue& assets = *values[3];
    if (assets.kind != JsonValue::kArray) return TypeError(assets, "a sequence", "assets", place, error);
    for (size_t i = 0; i < assets.items.size(); ++i) {
      Asset asset;
      const Place asset_place{"struct Asset", where + ", asset " + std::to_string(i + 1)};
      if (!ReadAsset(assets.items[i], asset_place, &asset, error)) return false;
      release->assets.push_back(std::move(asset));
    }
  }
  return true;
}

// kMaxReleaseListBytes is 5 << 20, that is 5,242,880 bytes. A list of exactly that size passes,
// and the check runs before any parsing.
bool CheckSize(std::string_view json, std::string* error) {
  if (json.size() <= kMaxReleaseListBytes) return true;
  *error = "the list is " + std::to_string(json.size()) + " bytes, more than the limit of " +
           std::to_string(kMaxReleaseListBytes);
  return false;
}

}  // namespace

// Both outputs are cleared first, so a failure leaves them empty with *error set. Results are
// built in locals and moved out only after every record has been read.
bool DeserializeReleaseList(std::string_view json, std::vector<ReleaseInfo>* releases, std::string* error,
                            std::vector<size_t>* skipped) {
  releases->clear();
  if (skipped != nullptr) skipped->clear();
  JsonValue root;
  if (!CheckSize(json, error) || !ParseTree(json, &root, error)) return false;
  // Only a top-level array is a list; a single object fails here.
  if (root.kind != JsonValue::kArray) {
    *error = "invalid type: " + Describe(root) + ", expected a sequence of struct ReleaseInfo";
    return false;
  }
  std::vector<ReleaseInfo> read;
  std::vector<size_t> left_out;
  for (size_t i = 0; i < root.items.size(); ++i) {
    ReleaseInfo release;
    bool odd_tag = false;
    // Any bad record fails the whole list. skipped holds 0-based indexes while messages use
    // 1-based numbers, so an odd third record becomes 2 in skipped.
    if (!ReadRelease(root.items[i], "release " + std::to_string(i + 1), &release, &odd_tag, error)) return false;
    if (odd_tag) {
      left_out.push_back(i);
    } else {
      read.push_back(std::move(release));
    }
  }
  *releases = std::move(read);
  if (skipped != nullptr) *skipped = std::move(left_out);
  return true;
}

// The root is taken as one record, so a top-level array is read as that record's fields by
// position. *release is written only on success.
bool DeserializeRelease(std::string_view json, ReleaseInfo* release, std::string* error) {
  JsonValue root;
  if (!CheckSize(json, error) || !ParseTree(json, &root, error)) return false;
  ReleaseInfo read;
  bool odd_tag = false;
  if (!ReadRelease(root, "release 1", &read, &odd_tag, error)) return false;
  if (odd_tag) {
    *error = "`tag_name` longer than " + std::to_string(kMaxTagNameBytes) +
             " bytes or not printable in struct ReleaseInfo (release 1)";
    return false;
  }
  *release = std::move(read);
  return true;
}
