/*
 * Defines this build's single game profile row and exposes it through GameProfiles as a view over
 * a constant array. Each list in the row points at a file-scope array, so the views stay valid for
 * the whole run and nothing is built or freed at run time. When the build sets no repository,
 * release_repo is the empty text, which the profile reads as having no online release.
 */
#include "installer/src/core/install/game_profile.h"

// The build's setting: a build that downloads its release must name the
// repository (release_settings.cmake); one that carries its release needs none.
#ifndef KR_RELEASE_REPO
#define KR_RELEASE_REPO ""
#endif

namespace {

constexpr std::string_view kLegacyMarkers[] = {"Sims.exe"};
// The path keeps '/' between components for JoinRelative, while the message, shown whole when the
// file is missing, spells the folder the Windows way for the user.
constexpr RequiredFile kLegacyRequired[] = {
    {"GameData/UIText.iff",
     "No GameData\\UIText.iff found inside the folder. Select the folder of The Sims Legacy Collection (the one with "
     "Sims.exe), or verify the game files in Steam, then try again."},
};
constexpr std::string_view kLegacyLoaderFiles[] = {"version.dll"};
constexpr std::string_view kLegacyModFolders[] = {"Kestrune"};

// Positional aggregate initializers: the order must follow the fields of GameProfile, and the
// trailing comments name each one.
constexpr GameProfile kProfiles[] = {
    {
        "The Sims Legacy Collection",                   // display_name
        KR_RELEASE_REPO,                                // release_repo
        "The Sims Legacy Collection",                   // steam_folder
        kLegacyMarkers,                                 // marker_files
        kLegacyRequired,                                // required_files
        "",                                             // zip_root
        "Kestrune/Kestrune.dll",                        // mod_library
        "Kestrune/accessibility_installed_version.txt",  // version_file
        {},                                             // stale_files
        kLegacyLoaderFiles,                             // loader_files
        kLegacyModFolders,                              // mod_folders
        "Launch The Sims Legacy Collection from Steam. When the game window opens you should hear 'Kestrune "
        "loaded'. Press Control+F1 on any screen to hear the mod's keys there, and Control+Shift+F1 to open the "
        "manual in your browser.\n\n"
        "The mod works with the current Steam version of the game. If the game updates and the mod stays silent, "
        "install the mod's next version.",  // launch_notes
        "",                                 // game_subfolder
        nullptr,                            // proxy
        nullptr,                            // conflict_check
        kKestruneLoaderMarker,              // loader_marker
    },
};

}  // namespace

// ConstList's array constructor deduces the count from kProfiles, here 1.
const ConstList<GameProfile> GameProfiles = kProfiles;
