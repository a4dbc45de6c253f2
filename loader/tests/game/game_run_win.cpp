#include "loader/tests/game/game_run.h"

#include "standin_game/standin_commands.h"
#include "win/shared_files.h"

namespace {

// Counts matches that do not overlap, since each search resumes past the last match: "aa" in
// "aaaa" counts 2, not 3.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

// Splits on '\n', drops a trailing '\r' and cuts the 13 characters of "hh:mm:ss.mmm "; a shorter
// line is kept whole. A last line without a newline is kept, and a trailing newline adds no empty
// line because the loop stops when start reaches the end.
std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.size() >= 13 ? line.substr(13) : line);
    start = end + 1;
  }
  return lines;
}

size_t FindLine(const std::vector<std::string>& lines, const std::string& text, size_t from) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return i;
  return lines.size();
}

FILETIME FileTimeFromNow(int64_t offset_seconds) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER value;
  value.LowPart = now.dwLowDateTime;
  value.HighPart = now.dwHighDateTime;
  // FILETIME counts 100-nanosecond units, 10,000,000 to the second, so an offset of 60 adds
  // 600,000,000. A negative offset becomes a huge unsigned number whose addition wraps, so -3600
  // moves the time an hour back.
  value.QuadPart += static_cast<uint64_t>(offset_seconds * 10000000);
  return FILETIME{value.LowPart, value.HighPart};
}

GameRun::GameRun(const GameSetup& setup) : root_(folder_.path()) {
  PreferLoaderBesideStandin();
  const std::wstring bin = ProgramFolder();
  // Each level of the game's folder; its name may hold any characters.
  const std::wstring prefix = setup.game_folder.empty() ? L"" : setup.game_folder + L"\\";
  // CreateDirectoryW makes one level at a time, so each prefix ending at a backslash is made in
  // turn: for Jeux\Café\中 the loop makes root\Jeux, then root\Jeux\Café, then the whole path.
  for (size_t at = 0; at < setup.game_folder.size(); ++at) {
    at = setup.game_folder.find(L'\\', at);
    if (at == std::wstring::npos) at = setup.game_folder.size();
    CreateDirectoryW((root_ + L"\\" + setup.game_folder.substr(0, at)).c_str(), nullptr);
  }
  if (!setup.game_folder.empty()) root_ += L"\\" + setup.game_folder;
  const std::wstring mod = root_ + L"\\Kestrune";
  CreateDirectoryW(mod.c_str(), nullptr);
  CopyFileW((bin + L"\\standin_game.exe").c_str(), (root_ + L"\\Sims.exe").c_str(), FALSE);
  const std::wstring loader = setup.supported ? bin + L"\\standin_loader\\version.dll" : bin + L"\\version.dll";
  CopyFileW(loader.c_str(), (root_ + L"\\version.dll").c_str(), FALSE);
  // core_text wins over a copied core; Write is given the path with the game folder's prefix, so
  // it lands in the same Kestrune folder that mod names.
  if (!setup.core_text.empty()) folder_.Write(prefix + L"Kestrune\\Kestrune.dll", setup.core_text);
  else if (!setup.core.empty()) CopyFileW((bin + L"\\" + setup.core).c_str(), (mod + L"\\Kestrune.dll").c_str(), FALSE);
  if (setup.log_blocked) CreateDirectoryW((mod + L"\\Kestrune.log").c_str(), nullptr);
  if (!setup.behaviour.empty()) folder_.Write(prefix + L"Kestrune\\testcore.txt", setup.behaviour);
  if (setup.development) folder_.Write(prefix + L"Kestrune\\dev.txt", "");
  if (setup.speech_host) {
    CopyFileW((bin + L"\\Vocadell.exe").c_str(), (mod + L"\\Vocadell.exe").c_str(), FALSE);
    CopyFileW((bin + L"\\prism_standin.dll").c_str(), (mod + L"\\prism.dll").c_str(), FALSE);
  }

  std::wstring command = L"\"" + root_ + L"\\Sims.exe\" " + setup.arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // On failure process_ stays null: started() is false, WaitExit returns false and the destructor
  // does nothing.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, root_.c_str(), &startup,
                      &info))
    return;
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  process_id_ = info.dwProcessId;
}

GameRun::~GameRun() {
  if (process_ == nullptr) return;
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    Post(kStandinClose);
    // Five seconds are allowed for an orderly close, then the process is terminated, so the game
    // does not outlive its test.
    if (WaitForSingleObject(process_, 5000) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
  }
  CloseHandle(process_);
}

std::string GameRun::Log() const { return ReadSharedFile(ModFile(L"Kestrune.log")); }
std::string GameRun::Record() const { return ReadSharedFile(root_ + L"\\standin_record.txt"); }
std::string GameRun::HostLog() const { return ReadSharedFile(ModFile(L"Vocadell.log")); }
std::vector<std::string> GameRun::LogLines() const { return TextLines(Log()); }
int GameRun::HostLogCount(const std::string& text) const { return Count(HostLog(), text); }
int GameRun::LogCount(const std::string& text) const { return Count(Log(), text); }

bool GameRun::WaitForLog(const std::string& text, DWORD timeout_ms, int count) const {
  return WaitUntil([&] { return Count(Log(), text) >= count; }, timeout_ms);
}

bool GameRun::WaitForHostLog(const std::string& text, DWORD timeout_ms, int count) const {
  return WaitUntil([&] { return Count(HostLog(), text) >= count; }, timeout_ms);
}

bool GameRun::WaitForRecord(const std::string& text, DWORD timeout_ms) const {
  return WaitUntil([&] { return Record().find(text) != std::string::npos; }, timeout_ms);
}

HWND GameRun::Window() const { return FindStandinWindow(process_id_, 0); }

void GameRun::Post(UINT message, WPARAM word, LPARAM long_param) const {
  PostMessageA(Window(), message, word, long_param);
}

LRESULT GameRun::Send(UINT message, WPARAM word, LPARAM long_param) const {
  DWORD_PTR result = 0;
  // SMTO_ABORTIFHUNG and the 5-second cap turn a hung game into a failed check rather than a
  // stalled test; result starts at 0.
  SendMessageTimeoutA(Window(), message, word, long_param, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

void GameRun::Key(WPARAM key, LPARAM flags) const { Post(kStandinKey, key, flags); }

bool GameRun::Close(DWORD* exit_code, DWORD timeout_ms) {
  Post(kStandinClose);
  return WaitExit(exit_code, timeout_ms);
}

bool GameRun::WaitExit(DWORD* exit_code, DWORD timeout_ms) {
  // On false, exit_code is left untouched, which is why callers preset it to 99.
  if (process_ == nullptr || WaitForSingleObject(process_, timeout_ms) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(process_, exit_code);
  return true;
}

std::wstring GameRun::CopyPath(int load) const {
  // There is one file per process and load: process 4242, load 2 gives
  // Kestrune\run\Kestrune_4242_2.dll. Tests check it to see whether that load's copy was deleted.
  return ModFile(L"run\\Kestrune_" + std::to_wstring(process_id_) + L"_" + std::to_wstring(load) + L".dll");
}

void GameRun::TouchCore(const FILETIME& time) const {
  HANDLE file = CreateFileW(ModFile(L"Kestrune.dll").c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}
