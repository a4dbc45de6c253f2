// What the mod relies on of the one supported game build. Every game address here
// is written for the executable's preferred base and rebased by GameAddress at use.
#pragma once

#include <cstdint>

constexpr const char* kGameExecutable = "Sims.exe";
constexpr uint32_t kGamePreferredBase = 0x400000;
constexpr const wchar_t* kGameWindowClass = L"Gonzo";
constexpr const wchar_t* kGameRegistryKey = L"Software\\Electronic Arts\\The Sims 25";
constexpr const wchar_t* kGameLanguageValue = L"SIMS_LANGUAGE";
constexpr const wchar_t* kGameNeighborhoodPathValue = L"SIMS_CURRENT_NEIGHBORHOOD_PATH";
constexpr const wchar_t* kGameNeighborhoodNumberValue = L"SIMS_CURRENT_NEIGHBORHOOD_NUM";
constexpr const wchar_t* kGameDataFolder = L"GameData";

// The game's globals that the mod reads, each through a guarded read.
constexpr uint32_t kGameRootObject = 0xA67044;        // pointer: language byte, simulator, managers
constexpr uint32_t kGameCurrentLot = 0xA675B8;        // pointer to the current GameLot
constexpr uint32_t kGameCurrentWorld = 0xA675B4;      // pointer to the current GameWorld
constexpr uint32_t kGameCurrentTool = 0xA67108;       // pointer to the current tool
constexpr uint32_t kGameCatalogInterface = 0xA63570;  // pointer to the record leading to the buy catalogue
constexpr uint32_t kGameFloorPatternMap = 0xA72E40;   // pointer to the floor pattern map
constexpr uint32_t kGameWindowManager = 0xA7F484;     // pointer to the window manager
// The only byte of the game the mod writes.
constexpr uint32_t kGameAppActiveByte = 0xA52074;
constexpr uint32_t kGameCameraZoom = 0xA67118;        // 1 far, 2 medium, 3 close
constexpr uint32_t kGameFollowedPerson = 0xA67548;    // pointer to the person the camera follows
constexpr uint32_t kGameLotCardPopup = 0xA65324;      // pointer to the lot card popup window
constexpr uint32_t kGameCasListsObject = 0xA6347C;    // pointer to the Create-a-Sim head and body lists
constexpr uint32_t kGameActionQueueVector = 0xA61EC0; // the action-queue vector lent to the queue reader
constexpr uint32_t kGameTimeFormatter = 0xA7F464;     // pointer to the time formatter

// The root object's byte holding the game's language number.
constexpr uint32_t kRootLanguageOffset = 104;
