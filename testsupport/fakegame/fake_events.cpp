/*
 * Writes fields and small records that fake objects carry. These are a module at +220, an icon
 * addend at +58, and a balloon list of 60-byte records bounded by +332 and +336. It also builds
 * standalone frames, instructions and packed operands in game memory. Sim, Thief and Thing add
 * objects through FakeObjects and register Sims by neighbour id in FakeSims. Thief attaches a
 * title string set to the record at the person's +288, and Thing attaches a catalogue name set to
 * its definition.
 */
#include "fakegame/fake_events.h"

namespace {

constexpr uint32_t kIconAddend = 58;
constexpr uint32_t kModule = 220;
constexpr uint32_t kBalloonBegin = 332;
constexpr uint32_t kBalloonEnd = 336;
constexpr uint32_t kRecordBytes = 60;

constexpr uint32_t kStrTag = 0x53545223;   // "STR#"
constexpr uint32_t kCtssTag = 0x43545353;  // "CTSS"
constexpr uint32_t kThiefTitleSet = 305;
constexpr uint32_t kNameSet = 140;
constexpr int kAttrKind = 9;
constexpr int kAttrFunctionFlags = 40;
constexpr int kAttrCatalogSet = 41;

}  // namespace

FakeEvents::FakeEvents(FakeGame& game, FakeObjects& objects, FakeSims& sims)
    : game_(game), objects_(objects), sims_(sims) {}

void FakeEvents::SetModuleOf(uint32_t object, uint32_t module) { game_.WriteU32(object + kModule, module); }

void FakeEvents::SetIconAddend(uint32_t object, int16_t value) {
  game_.WriteU16(object + kIconAddend, static_cast<uint16_t>(value));
}

// Each 60-byte record gets shown at +16, a at +20, b at +24, c at +44 and d at +48, so two records
// make a list ending at begin+120. An empty list still allocates one record, so it has an address
// while begin equals end.
void FakeEvents::SetBalloons(uint32_t object, const std::vector<FakeBalloonRecord>& records) {
  const uint32_t size = kRecordBytes * static_cast<uint32_t>(records.size());
  const uint32_t list = game_.Alloc(size == 0 ? kRecordBytes : size);
  for (size_t i = 0; i < records.size(); ++i) {
    const uint32_t at = list + kRecordBytes * static_cast<uint32_t>(i);
    game_.WriteU32(at + 16, static_cast<uint32_t>(records[i].shown));
    game_.WriteU32(at + 20, static_cast<uint32_t>(records[i].a));
    game_.WriteU32(at + 24, records[i].b);
    game_.WriteU32(at + 44, static_cast<uint32_t>(records[i].c));
    game_.WriteU32(at + 48, static_cast<uint32_t>(records[i].d));
  }
  SetBalloonBounds(object, list, list + size);
}

// Writes both words as given, without checking them against each other.
void FakeEvents::SetBalloonBounds(uint32_t object, uint32_t begin, uint32_t end) {
  game_.WriteU32(object + kBalloonBegin, begin);
  game_.WriteU32(object + kBalloonEnd, end);
}

uint32_t FakeEvents::BalloonList(uint32_t object) const { return game_.ReadU32(object + kBalloonBegin); }

uint32_t FakeEvents::NewFrame(const FakeFrame& frame) {
  // Layout: tree word at +0, stack object at +4, locals at +6, words_before at +7, and the words
  // two bytes each from +16, with 16 spare bytes after. Three words allocate 38 bytes.
  const uint32_t at = game_.Alloc(16 + 2 * static_cast<uint32_t>(frame.words.size()) + 16);
  game_.WriteU16(at, frame.tree);
  game_.WriteU16(at + 4, static_cast<uint16_t>(frame.stack_object));
  game_.WriteU8(at + 6, frame.locals);
  game_.WriteU8(at + 7, frame.words_before);
  for (size_t i = 0; i < frame.words.size(); ++i)
    game_.WriteU16(at + 16 + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(frame.words[i]));
  return at;
}

uint32_t FakeEvents::NewInstruction(uint16_t opcode_word, int16_t operand_word) {
  const uint32_t at = game_.Alloc(16);
  game_.WriteU16(at, opcode_word);
  game_.WriteU16(at + 4, static_cast<uint16_t>(operand_word));
  return at;
}

uint32_t FakeEvents::NewOperand(const FakeBalloonOperand& operand) {
  const uint32_t at = game_.Alloc(8);
  // Packs the local into bit 1 and up, and the over-stack flag into bit 0, so local 5 over the
  // stack object gives 11. The 16-bit result drops the local's top bit, so local -1 with the flag
  // gives 0xFFFF.
  const uint16_t word = static_cast<uint16_t>((static_cast<uint32_t>(static_cast<uint16_t>(operand.local)) << 1) |
                                              (operand.over_stack_object ? 1u : 0u));
  game_.WriteU16(at, word);
  game_.WriteU8(at + 2, operand.icon);
  game_.WriteU8(at + 3, operand.group);
  game_.WriteU16(at + 4, operand.shown);
  game_.WriteU8(at + 6, operand.kind);
  game_.WriteU8(at + 7, operand.flags);
  return at;
}

uint32_t FakeEvents::NewName(const std::string& bytes) { return game_.NewText(bytes); }

int16_t FakeEvents::IdOf(uint32_t object) const {
  // The id is the low 16 bits of the word at +240, read as signed, so 0x0001FFFF gives -1.
  return static_cast<int16_t>(static_cast<uint16_t>(game_.ReadU32(object + 240) & 0xFFFF));
}

// The person is placed at x 48 and y 64 (3 and 4 times 16) with a definition that has no
// attributes. It is then registered with its name under the neighbour id.
uint32_t FakeEvents::Sim(int32_t neighbor_id, const std::string& name, const std::string& definition) {
  FakeObjectSpec spec;
  spec.kind = FakeObjectKind::kPerson;
  spec.definition = objects_.Definition({definition, 0, {}});
  spec.x = 3 * 16;
  spec.y = 4 * 16;
  const uint32_t person = objects_.Add(spec);
  objects_.SetNeighborId(person, neighbor_id);
  sims_.Sim(neighbor_id).name = name;
  sims_.Sim(neighbor_id).person = person;
  return person;
}

uint32_t FakeEvents::Thief(int32_t neighbor_id, const std::string& name, const std::string& title) {
  const uint32_t thief = Sim(neighbor_id, name, "NPC Thief");
  // The title goes as STR# set 305 on the record at the person's +288.
  objects_.SetStrings(game_.ReadU32(thief + 288), kThiefTitleSet, kStrTag, {title});
  return thief;
}

uint32_t FakeEvents::Thing(const std::string& definition, const std::string& game_name, uint16_t function_flags,
                           int32_t value) {
  FakeObjectSpec spec;
  // The definition gets kind 2, the function flags, and a catalogue set attribute naming set 140.
  // The thing is placed at 80 and 96, and the name set is written only for a non-empty game_name.
  spec.definition = objects_.Definition(
      {definition, 0, {{kAttrKind, 2}, {kAttrFunctionFlags, function_flags}, {kAttrCatalogSet, kNameSet}}});
  spec.x = 5 * 16;
  spec.y = 6 * 16;
  const uint32_t thing = objects_.Add(spec);
  if (!game_name.empty()) objects_.SetStrings(spec.definition, kNameSet, kCtssTag, {game_name});
  objects_.SetSaleValue(thing, value);
  return thing;
}
