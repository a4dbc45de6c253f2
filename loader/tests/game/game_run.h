// Runs the stand-in game under the loader, in a game folder of its own: the
// stand-in as Sims.exe, a version.dll beside it and a core as Kestrune\Kestrune.dll.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/temp_folder.h"

struct GameSetup {
  bool supported = false;                        // the loader copy that takes the stand-in for the supported build
  std::wstring core = L"loader_test_core.dll";  // built file placed as Kestrune\Kestrune.dll; empty: none
  std::string core_text;                         // when set, Kestrune.dll holds this text instead
  std::string behaviour;                         // testcore.txt for the test core
  bool development = false;                      // dev.txt in the mod folder
  std::wstring arguments;                        // for the stand-in
  bool speech_host = false;                      // Vocadell.exe and the stand-in prism.dll in the mod folder
  bool log_blocked = false;                      // a folder named Kestrune.log keeps the log from opening
  std::wstring game_folder;                      // the game's folder inside the temporary one (any name); empty: itself

  GameSetup& Supported() { supported = true; return *this; }
  GameSetup& Core(const std::wstring& file) { core = file; return *this; }
  GameSetup& Behaviour(const std::string& words) { behaviour = words; return *this; }
  GameSetup& Development() { development = true; return *this; }
  GameSetup& Arguments(const std::wstring& text) { arguments = text; return *this; }
  GameSetup& SpeechHost() { speech_host = true; return *this; }
  GameSetup& CoreText(const std::string& text) { core_text = text; return *this; }
  GameSetup& LogBlocked() { log_blocked = true; return *this; }
  GameSetup& InFolder(const std::wstring& name) { game_folder = name; return *this; }
};

class GameRun {
 public:
  explicit GameRun(const GameSetup& setup = GameSetup());
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD process_id() const { return process_id_; }

  // Kestrune.log, the stand-in's record and Vocadell.log as they are now.
  std::string Log() const;
  std::string Record() const;
  std::string HostLog() const;
  int HostLogCount(const std::string& text) const;
  bool WaitForHostLog(const std::string& text, DWORD timeout_ms = 15000, int count = 1) const;
  // Lines of the log, without their time prefix.
  std::vector<std::string> LogLines() const;

  // Waits until the log (or the record) holds the text `count` times.
  bool WaitForLog(const std::string& text, DWORD timeout_ms = 15000, int count = 1) const;
  bool WaitForRecord(const std::string& text, DWORD timeout_ms = 15000) const;
  int LogCount(const std::string& text) const;

  HWND Window() const;
  void Post(UINT message, WPARAM word = 0, LPARAM long_param = 0) const;
  LRESULT Send(UINT message, WPARAM word = 0, LPARAM long_param = 0) const;
  void Key(WPARAM key, LPARAM flags) const;  // through the stand-in, with modifiers held

  // Asks the game to close and waits for its exit code; false on a timeout.
  bool Close(DWORD* exit_code, DWORD timeout_ms = 15000);
  bool WaitExit(DWORD* exit_code, DWORD timeout_ms = 15000);

  std::wstring ModFile(const std::wstring& name) const { return root_ + L"\\Kestrune\\" + name; }
  std::wstring CopyPath(int load) const;
  bool Exists(const std::wstring& path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // Gives the core file this last-write time, as a rebuilt core would get one.
  void TouchCore(const FILETIME& time) const;

 private:
  TempFolder folder_;
  std::wstring root_;  // the game's folder
  HANDLE process_ = nullptr;
  DWORD process_id_ = 0;
};

// Lines of a text whose every line starts with the "hh:mm:ss.mmm " prefix.
std::vector<std::string> TextLines(const std::string& text);

// Index of the first line at or after `from` that contains the text; lines.size() if none.
size_t FindLine(const std::vector<std::string>& lines, const std::string& text, size_t from = 0);

// Now plus the offset, as a file time.
FILETIME FileTimeFromNow(int64_t offset_seconds);
