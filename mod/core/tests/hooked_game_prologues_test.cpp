#include <gtest/gtest.h>

#include <string>

#include "mod/core/game_access/signatures.h"
#include "mod/core/hook_engine/tests/hook_plan_cases.h"

namespace {

using namespace hook_cases;

TEST(HookedGamePrologues, TheEightHookedGameFunctions) {
  // Their first bytes as the supported build has them (what follows the checked
  // bytes is made up where the check stops early).
  const PlanCase cases[] = {
      {"cTSFont::CountLines", k32, 0x723A70, kDetour32, kSlot32, "55 8B EC 51 8B 45 0C 53 56 57",
       "E9 8B D5 8D 6A CC CC", "55 8B EC 51 8B 45 0C E9 6B 3A 72 F0"},
      {"ScreenToWorld", k32, 0x5E00E0, kDetour32, kSlot32, "55 8B EC 8B 45 0C FF 75 10 50",
       "E9 1B 0F A2 6A CC", "55 8B EC 8B 45 0C E9 DB 00 5E F0"},
      {"cMoveTool::MouseLeft", k32, 0x56EA50, kDetour32, kSlot32, "C6 81 97 00 00 00 00 8B 41 04 C3",
       "E9 AB 25 A9 6A CC CC", "C6 81 97 00 00 00 00 E9 4B EA 56 F0"},
      {"SetBalloonPrimitive", k32, 0x61BC40, kDetour32, kSlot32, "55 8B EC 6A FF 68 10 20 30 00",
       "E9 BB 53 9E 6A", "55 8B EC 6A FF E9 3B BC 61 F0"},
      {"cXObject::DoPrimitive", k32, 0x615CB0, kDetour32, kSlot32, "55 8B EC 6A FF 68 10 20 30 00",
       "E9 4B B3 9E 6A", "55 8B EC 6A FF E9 AB 5C 61 F0"},
      {"ShowBuildError", k32, 0x56F7F0, kDetour32, kSlot32, "55 8B EC 6A FF 68 10 20 30 00",
       "E9 0B 18 A9 6A", "55 8B EC 6A FF E9 EB F7 56 F0"},
      {"SoundManager::PlayEvent", k32, 0x527250, kDetour32, kSlot32, "55 8B EC 6A FF 68 10 20 30 00",
       "E9 AB 9D AD 6A", "55 8B EC 6A FF E9 4B 72 52 F0"},
      {"PickPortal", k32, 0x5E00C0, kDetour32, kSlot32, "55 8B EC A1 34 12 9A 00 5D C3",
       "E9 3B 0F A2 6A CC CC CC", "55 8B EC A1 34 12 9A 00 E9 BB 00 5E F0"},
  };
  ExpectPlans(cases, sizeof cases / sizeof cases[0]);

  // The prologues above are the table of checked game functions' own bytes, and
  // the bytes the hook replaces are bytes the check has seen, but for PickPortal:
  // its check stops inside mov eax,[abs], whose address is copied as found.
  for (const PlanCase& c : cases) {
    const SignatureRow* row = FindSignatureRow(static_cast<uint32_t>(c.target));
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_STREQ(row->name, c.name);
    const std::vector<uint8_t> code = HexBytes(c.code);
    EXPECT_EQ(HexText(code.data(), row->length), HexText(row->expected, row->length)) << c.name;
    HookPlan plan;
    ASSERT_EQ(PlanHook(k32, code.data(), code.size(), c.target, c.detour, c.slot, &plan), HookStatus::kOk);
    if (std::string(c.name) != "PickPortal") {
      EXPECT_LE(plan.patch_length, row->length) << c.name;
    }
  }
}

}  // namespace
