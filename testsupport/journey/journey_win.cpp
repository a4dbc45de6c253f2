// standin_journey.exe [--evening] [--work <folder>] [--spoken <file>] [--check]
//
// A player's first week, end to end, over the stand-in game: the steps of
// journey_steps.h, in order (--evening: the first evening's steps only, on the lot
// from the start). The installer is the stand-in build's
// (its release carries the 64-bit test builds of the loader and the mod library);
// the game is the stand-in with its live scene; the keys go to the game's window
// from here, as the keyboard would (standin_keyboard.h). Prints what was heard,
// step by step, each line with the time since the key (or the event) that brought
// it, and then what the run found out of order.
//
// --work: the folder for the game folder and the run's files (default: a fresh
//   temporary folder, removed at the end); it must not hold a folder named Game.
// --spoken: every spoken line, one per line, for a voice to read aloud.
// --check: the exit code tells whether every step's line came and every check held
//   (0), or not (1); without it the run always ends with 0 once it could start.
// Exit code 2: the run could not start (files missing, bad arguments).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journey/journey_steps.h"
#include "standin_game/standin_commands.h"
#include "standin_game/standin_keyboard.h"
#include "win/shared_files.h"
#include "win/temp_folder.h"

namespace {

constexpr DWORD kKeyPauseMs = 150;
constexpr DWORD kLineWaitMs = 15000;
// The first lines need the game, the loader's check of it and the speech host to start.
constexpr DWORD kStartWaitMs = 60000;
// The visitor comes some ten seconds after the mod is on the lot.
constexpr DWORD kEventWaitMs = 40000;
constexpr DWORD kInstallerWaitMs = 60000;
constexpr DWORD kExitWaitMs = 20000;
constexpr DWORD kCueWaitMs = 3000;
// A line the narrator keeps comes with the event's other lines, within seconds.
constexpr DWORD kKeptWaitMs = 10000;
constexpr char kReleaseVersion[] = "v1.1.0";

// ---- files and times ----

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Milliseconds since local midnight: the clock of every log's line prefix.
int64_t LocalMs() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000LL + now.wMilliseconds;
}

// A line's "hh:mm:ss.mmm " prefix in milliseconds, -1 without one.
int64_t PrefixMs(const std::string& line) {
  int h = 0, m = 0, s = 0, ms = 0;
  if (line.size() < 13 || std::sscanf(line.c_str(), "%2d:%2d:%2d.%3d ", &h, &m, &s, &ms) != 4) return -1;
  return ((h * 60 + m) * 60 + s) * 1000LL + ms;
}

// b - a on the clock of the day, across midnight either way.
int64_t Since(int64_t a, int64_t b) {
  const int64_t day = 24LL * 3600 * 1000;
  int64_t d = (b - a) % day;
  if (d > day / 2) d -= day;
  if (d < -day / 2) d += day;
  return d;
}

struct TimedLine {
  int64_t ms = -1;
  std::string text;  // without its prefix
};

std::vector<TimedLine> TimedLines(const std::string& text) {
  std::vector<TimedLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    TimedLine timed;
    timed.ms = PrefixMs(line);
    timed.text = timed.ms >= 0 ? line.substr(13) : line;
    lines.push_back(timed);
    start = end + 1;
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The spoken text of a speech host line ("Spoke: ", "Spoke (interrupt): "), else empty.
bool SpokenText(const std::string& line, std::string* text) {
  for (const char* mark : {"Spoke: ", "Spoke (interrupt): ", "Muted: ", "Muted (interrupt): "}) {
    if (StartsWith(line, mark)) {
      *text = line.substr(std::string(mark).size());
      return true;
    }
  }
  return false;
}

// ---- folders ----

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every file and folder below the root, by relative path, with the file's bytes.
using FolderContents = std::map<std::wstring, std::string>;

void Collect(const std::wstring& root, const std::wstring& relative, FolderContents& out) {
  WIN32_FIND_DATAW found;
  const std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = relative.empty() ? name : relative + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out[path + L"\\"] = std::string();
      Collect(root, path, out);
    } else {
      out[path] = ReadSharedFile(root + L"\\" + path);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

FolderContents Contents(const std::wstring& root) {
  FolderContents contents;
  Collect(root, L"", contents);
  return contents;
}

// ---- the run ----

struct Run {
  const Journey* journey = &WeekJourney();
  std::wstring bin;       // the built programs
  std::wstring work;      // the run's own folder
  std::wstring game;      // the game folder in it
  std::wstring record;    // the stand-in's record, outside the game folder
  bool check = false;
  std::wstring spoken_file;

  FolderContents before;  // the game folder before the installer ran
  HANDLE game_process = nullptr;
  DWORD game_id = 0;
  HWND window = nullptr;
  int64_t game_started = 0;
  size_t heard_from = 0;      // speech host lines already given to a beat
  int64_t reference = 0;      // the event the lines heard now are timed from
  const char* since = "after the start";
  std::vector<int64_t> key_times;  // the keys of the beat now, when it has keys
  std::vector<std::string> spoken;
  std::vector<std::string> failures;

  std::wstring ModFile(const std::wstring& name) const { return game + L"\\Kestrune\\" + name; }
  void Fail(const std::string& what) {
    failures.push_back(what);
    std::printf("   !! %s\n", what.c_str());
  }
};

// One of the installer's questions and the answers it gets, in turn.
struct Question {
  std::string question;  // how the installer's waiting line ends
  std::vector<std::string> answers;
  size_t next = 0;
};

// The installer's console, answered as its questions come: a question is the
// output's last line while the installer waits. Returns what it printed.
std::string RunInstaller(Run& run, std::vector<Question> questions) {
  const std::wstring exe = run.bin + L"\\standin_installer\\KestruneInstallerOffline.exe";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
  if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0)) return {};
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = out_write;
  std::wstring command = L"\"" + exe + L"\" --cli";
  PROCESS_INFORMATION info = {};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      run.work.c_str(), &startup, &info);
  CloseHandle(in_read);
  CloseHandle(out_write);
  std::string output;
  if (!started) {
    run.Fail("the installer did not start");
    CloseHandle(in_write);
    CloseHandle(out_read);
    return output;
  }
  CloseHandle(info.hThread);
  size_t answered_to = 0;  // output already answered
  const ULONGLONG end = GetTickCount64() + kInstallerWaitMs;
  for (;;) {
    DWORD available = 0;
    if (PeekNamedPipe(out_read, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string chunk(available, '\0');
      DWORD got = 0;
      if (ReadFile(out_read, chunk.data(), available, &got, nullptr)) output.append(chunk, 0, got);
      continue;
    }
    const bool ended = WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0;
    if (!ended && output.size() > answered_to) {
      const size_t line_start = output.find_last_of('\n') == std::string::npos ? 0 : output.find_last_of('\n') + 1;
      const std::string waiting = output.substr(line_start);
      for (Question& q : questions) {
        if (q.next >= q.answers.size() || waiting.size() < q.question.size() ||
            waiting.compare(waiting.size() - q.question.size(), q.question.size(), q.question) != 0)
          continue;
        const std::string line = q.answers[q.next++] + "\r\n";
        DWORD written = 0;
        WriteFile(in_write, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        output += line;
        answered_to = output.size();
        break;
      }
    }
    if (ended) break;
    if (GetTickCount64() > end) {
      run.Fail("the installer did not end");
      TerminateProcess(info.hProcess, 99);
      WaitForSingleObject(info.hProcess, 5000);
      break;
    }
    Sleep(20);
  }
  CloseHandle(in_write);
  CloseHandle(out_read);
  CloseHandle(info.hProcess);
  return output;
}

// The questions of one run of the installer for this game folder: the detected
// folder refused, the game folder typed, the options chosen in turn, removal agreed.
std::vector<Question> Questions(const Run& run, std::vector<std::string> options) {
  return {{"Use this path? (Y/n): ", {"n"}},
          {"type the path: ", {Narrow(run.game)}},
          {"(y/N): ", {"y"}},
          {"Choose an option (1-4): ", std::move(options)}};
}

void PrintInstallerLines(const std::string& output, const std::vector<std::string>& starts) {
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const std::string& s : starts)
      if (StartsWith(line, s)) std::printf("   installer: %s\n", line.c_str());
    at = end + 1;
  }
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void Install(Run& run) {
  const std::wstring data = run.game + L"\\GameData";
  CreateDirectoryW(run.game.c_str(), nullptr);
  CreateDirectoryW(data.c_str(), nullptr);
  CopyFileW((run.bin + L"\\standin_game.exe").c_str(), (run.game + L"\\Sims.exe").c_str(), FALSE);
  WriteWhole(data + L"\\UIText.iff", "IFF");
  run.before = Contents(run.game);
  std::printf("   a clean game folder: Sims.exe (the stand-in game), GameData\\UIText.iff\n");

  const std::string output = RunInstaller(run, Questions(run, {"1", "4"}));
  PrintInstallerLines(output, {"Installed ", "Successfully installed", "Error"});
  if (!Contains(output, std::string("Successfully installed version ") + kReleaseVersion + "."))
    run.Fail("the installer did not say it installed " + std::string(kReleaseVersion));
  const std::string version = ReadSharedFile(run.ModFile(L"accessibility_installed_version.txt"));
  std::printf("   version file: %s\n", version.c_str());
  if (version != kReleaseVersion) run.Fail("the version file holds \"" + version + "\"");
  for (const wchar_t* file : {L"..\\version.dll", L"Kestrune.dll", L"Vocadell.exe"})
    if (!Exists(run.ModFile(file))) run.Fail("not installed: " + Narrow(file));
  // This build's release has no speech library: as its players do, put one beside
  // the speech host.
  CopyFileW((run.bin + L"\\prism_standin.dll").c_str(), run.ModFile(L"prism.dll").c_str(), FALSE);
  std::printf("   prism.dll: the stand-in speech library, copied in by hand as a test build asks\n");
  // The mod logs the cues it plays only in development mode.
  bool cues = false;
  for (const JourneyStep& step : run.journey->steps)
    for (const Beat& beat : step.beats) cues = cues || beat.cue != nullptr;
  if (cues) {
    WriteWhole(run.ModFile(L"dev.txt"), "");
    std::printf("   dev.txt: development mode, so that the log shows each cue played\n");
  }
}

bool StartGame(Run& run) {
  PreferLoaderBesideStandin();
  // --close-after only ends a game that the run failed to close.
  std::wstring command = L"\"" + run.game + L"\\Sims.exe\" --fake-game " + run.journey->scene +
                         L" --close-after 300000 --record \"" + run.record + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  run.game_started = LocalMs();
  run.reference = run.game_started;
  run.since = "after the start";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, run.game.c_str(), &startup,
                      &info)) {
    run.Fail("the game did not start");
    return false;
  }
  CloseHandle(info.hThread);
  run.game_process = info.hProcess;
  run.game_id = info.dwProcessId;
  run.window = FindStandinWindow(run.game_id, kStartWaitMs);
  if (run.window == nullptr) run.Fail("the game's window did not come");
  return run.window != nullptr;
}

std::vector<TimedLine> HostLines(const Run& run) { return TimedLines(ReadSharedFile(run.ModFile(L"Vocadell.log"))); }

// The time the game noted the line in its record, -1 until it did.
int64_t RecordTime(const Run& run, const std::string& line) {
  for (const TimedLine& l : TimedLines(ReadSharedFile(run.record)))
    if (l.text == line) return l.ms;
  return -1;
}

// A heard line's time from what brought it: the last key pressed before it, else
// the beat's event (the start, or what the game noted).
long long TimeOf(const Run& run, int64_t line_ms) {
  if (line_ms < 0) return -1;
  int64_t from = run.reference;
  for (int64_t key : run.key_times)
    if (Since(key, line_ms) >= 0) from = key;
  return static_cast<long long>(Since(from, line_ms));
}

void PrintHeard(const Run& run, const TimedLine& line, const std::string& text) {
  std::printf("      %6lld ms %s  %s\n", TimeOf(run, line.ms), run.key_times.empty() ? run.since : "after the key",
              text.c_str());
}

// The lines spoken since those already printed, up to the one before `end` (npos:
// all there are).
void TakeHeard(Run& run, const std::vector<TimedLine>& lines, size_t end) {
  end = std::min(end, lines.size());
  for (size_t i = run.heard_from; i < end; ++i) {
    std::string text;
    if (!SpokenText(lines[i].text, &text)) continue;
    run.spoken.push_back(text);
    PrintHeard(run, lines[i], text);
  }
  run.heard_from = std::max(run.heard_from, end);
}

// The first line from `from` on that starts with the text; npos when none.
size_t FindHeard(const std::vector<TimedLine>& lines, size_t from, const char* heard) {
  for (size_t i = from; i < lines.size(); ++i) {
    std::string text;
    if (SpokenText(lines[i].text, &text) && StartsWith(text, heard)) return i;
  }
  return std::string::npos;
}

void PlayBeat(Run& run, const Beat& beat) {
  size_t search_from = run.heard_from;
  DWORD wait = kStartWaitMs;
  if (!beat.keys.empty()) {
    // What was said before the keys belongs to what came before them.
    TakeHeard(run, HostLines(run), std::string::npos);
    run.key_times.clear();
    search_from = run.heard_from;
    wait = kLineWaitMs;
    std::string names;
    for (const wchar_t* key : beat.keys) {
      StandinKeyPress press;
      if (!ParseStandinKeyPress(key, &press)) {
        run.Fail("no such key: " + Narrow(key));
        return;
      }
      names += (names.empty() ? "" : " ") + Narrow(key);
      run.key_times.push_back(LocalMs());
      PostStandinKeyPress(run.window, press, kKeyPauseMs);
    }
    std::printf("   [%s]\n", names.c_str());
  } else if (beat.after_game != nullptr) {
    TakeHeard(run, HostLines(run), std::string::npos);
    int64_t noted = -1;
    WaitUntil([&] { return (noted = RecordTime(run, beat.after_game)) >= 0; }, kEventWaitMs);
    if (noted < 0) {
      run.Fail(std::string("the game never noted \"") + beat.after_game + "\"");
      return;
    }
    std::printf("   (the game: %s)\n", beat.after_game);
    run.key_times.clear();
    run.reference = noted;
    run.since = "after the game";
    wait = kEventWaitMs;
    // The line may have come already, among what the steps before heard.
    const std::vector<TimedLine> lines = HostLines(run);
    search_from = 0;
    while (search_from < lines.size() && (lines[search_from].ms < 0 || Since(noted, lines[search_from].ms) < 0))
      ++search_from;
  }
  size_t found = std::string::npos;
  std::vector<TimedLine> lines;
  WaitUntil(
      [&] {
        lines = HostLines(run);
        found = FindHeard(lines, search_from, beat.heard);
        return found != std::string::npos;
      },
      wait);
  if (found == std::string::npos) {
    TakeHeard(run, lines, std::string::npos);
    run.Fail(std::string("never heard \"") + beat.heard + "\"");
    return;
  }
  if (found < run.heard_from) {
    std::string text;
    SpokenText(lines[found].text, &text);
    std::printf("      (heard before: %lld ms %s  %s)\n", TimeOf(run, lines[found].ms), run.since, text.c_str());
  }
  TakeHeard(run, lines, found + 1);
  if (beat.cue != nullptr) {
    // The cues the key's handler sent with its line: logged a moment before or after
    // the speech host has the line.
    const int64_t from = run.key_times.empty() ? run.reference : run.key_times.front();
    const std::string wanted = std::string("Cue: play ") + beat.cue + " ";
    std::vector<TimedLine> cues;
    const bool played = WaitUntil(
        [&] {
          cues.clear();
          bool seen = false;
          for (const TimedLine& l : TimedLines(ReadSharedFile(run.ModFile(L"Kestrune.log")))) {
            if (l.ms < 0 || !StartsWith(l.text, "Cue: ") || Since(from, l.ms) < 0) continue;
            cues.push_back(l);
            seen = seen || StartsWith(l.text, wanted);
          }
          return seen;
        },
        kCueWaitMs);
    for (const TimedLine& l : cues) std::printf("      %6lld ms after the key  (%s)\n", TimeOf(run, l.ms), l.text.c_str());
    if (!played) run.Fail(std::string("no cue \"") + beat.cue + "\" after the keys");
  }
  if (beat.kept != nullptr) {
    // The narrator writes what its level keeps unspoken to the log, and to the events.
    const int64_t from = run.key_times.empty() ? run.reference : run.key_times.front();
    const std::string wanted = std::string("narrator (not spoken): ") + beat.kept;
    TimedLine kept;
    const bool logged = WaitUntil(
        [&] {
          for (const TimedLine& l : TimedLines(ReadSharedFile(run.ModFile(L"Kestrune.log")))) {
            if (l.ms < 0 || Since(from, l.ms) < 0 || !StartsWith(l.text, wanted)) continue;
            kept = l;
            return true;
          }
          return false;
        },
        kKeptWaitMs);
    if (logged) std::printf("      %6lld ms %s  (kept: %s)\n", TimeOf(run, kept.ms), run.since, kept.text.c_str() + 23);
    else run.Fail(std::string("not kept unspoken: \"") + beat.kept + "\"");
  }
}

// Ends the game as its window's close would, and waits for the speech host that
// follows it out.
void CloseGame(Run& run) {
  if (run.game_process == nullptr) return;
  TakeHeard(run, HostLines(run), std::string::npos);
  PostMessageA(run.window, kStandinClose, 0, 0);
  DWORD code = 99;
  if (WaitForSingleObject(run.game_process, kExitWaitMs) != WAIT_OBJECT_0) {
    run.Fail("the game did not end");
    TerminateProcess(run.game_process, 99);
    WaitForSingleObject(run.game_process, 5000);
  }
  GetExitCodeProcess(run.game_process, &code);
  CloseHandle(run.game_process);
  run.game_process = nullptr;
  std::printf("   the game ended (exit code %lu)\n", code);
  if (code != 0) run.Fail("the game's exit code is " + std::to_string(code));
  if (!WaitUntil([&] { return Contains(ReadSharedFile(run.ModFile(L"Vocadell.log")), "Vocadell exiting"); }, kExitWaitMs))
    run.Fail("the speech host did not end with the game");
  // Its last handles close a moment after its last line.
  const std::string log = ReadSharedFile(run.ModFile(L"Kestrune.log"));
  const size_t at = log.find("started Vocadell (pid ");
  if (at != std::string::npos) {
    const DWORD host = static_cast<DWORD>(std::strtoul(log.c_str() + at + 22, nullptr, 10));
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, host)) {
      WaitForSingleObject(process, kExitWaitMs);
      CloseHandle(process);
    }
  }
  // The mod's folder goes with the uninstall: its logs are kept beside the run.
  for (const wchar_t* log : {L"Kestrune.log", L"Vocadell.log"})
    CopyFileW(run.ModFile(log).c_str(), (run.work + L"\\" + log).c_str(), FALSE);
}

void Uninstall(Run& run) {
  CloseGame(run);
  const std::string output = RunInstaller(run, Questions(run, {"3", "4"}));
  PrintInstallerLines(output, {"Mod is installed", "Removed:", "Uninstall complete", "Error"});
  if (!Contains(output, "Uninstall complete.")) run.Fail("the installer did not say the uninstall was complete");
  const FolderContents after = Contents(run.game);
  if (after == run.before) {
    std::printf("   the game folder holds exactly what it held before the install\n");
    return;
  }
  for (const auto& [path, bytes] : after) {
    const auto was = run.before.find(path);
    if (was == run.before.end()) run.Fail("left in the game folder: " + Narrow(path));
    else if (was->second != bytes) run.Fail("changed in the game folder: " + Narrow(path));
  }
  for (const auto& [path, bytes] : run.before)
    if (after.count(path) == 0) run.Fail("gone from the game folder: " + Narrow(path));
}

void RunStep(Run& run, int number, const JourneyStep& step) {
  std::printf("\nStep %d. %s\n", number, step.title);
  switch (step.action) {
    case StepAction::kInstall:
      Install(run);
      break;
    case StepAction::kPlay:
      if (run.game_process == nullptr && !StartGame(run)) return;
      for (const Beat& beat : step.beats) PlayBeat(run, beat);
      break;
    case StepAction::kUninstall:
      Uninstall(run);
      break;
  }
}

// What the whole run must show besides each step's lines: a start as on the real
// game (every checked function matched, every hook in place), and no key the mod
// took seen by the game's own window procedure (the modifiers are the game's).
void CheckTheRun(Run& run) {
  std::printf("\nThe whole run\n");
  int signatures = 0, hooks = 0;
  const size_t failed = run.failures.size();
  for (const TimedLine& line : TimedLines(ReadSharedFile(run.work + L"\\Kestrune.log"))) {
    if (StartsWith(line.text, "signature ")) {
      ++signatures;
      if (!Contains(line.text, ": ok")) run.Fail("at the start: " + line.text);
    }
    if (StartsWith(line.text, "hook ")) {
      ++hooks;
      if (Contains(line.text, "skipped") || !Contains(line.text, ": ok")) run.Fail("at the start: " + line.text);
    }
  }
  if (signatures == 0) run.Fail("the log shows no check of the game's functions");
  if (run.failures.size() == failed)
    std::printf("   the start: %d checked game functions as expected, %d hooks in place\n", signatures, hooks);
  // The game's own keys: the modifiers, and those the steps give the game, with
  // the characters the letters among them make.
  std::vector<unsigned> games = {VK_CONTROL, VK_SHIFT};
  std::vector<unsigned> characters;
  for (const JourneyStep& step : run.journey->steps) {
    for (const Beat& beat : step.beats) {
      if (!beat.to_game) continue;
      for (const wchar_t* key : beat.keys) {
        StandinKeyPress press;
        if (ParseStandinKeyPress(key, &press)) games.push_back(press.key);
        if (key[0] != 0 && key[1] == 0) characters.push_back(static_cast<unsigned>(towlower(key[0])));
      }
    }
  }
  const size_t before_keys = run.failures.size();
  for (const TimedLine& line : TimedLines(ReadSharedFile(run.record))) {
    unsigned message = 0, key = 0;
    if (std::sscanf(line.text.c_str(), "message 0x%x 0x%x", &message, &key) != 2) continue;
    const bool key_message = message >= WM_KEYFIRST && message <= WM_SYSDEADCHAR;
    const bool the_games = ((message == WM_KEYDOWN || message == WM_KEYUP) &&
                            std::find(games.begin(), games.end(), key) != games.end()) ||
                           (message == WM_CHAR && std::find(characters.begin(), characters.end(), key) != characters.end());
    if (key_message && !the_games) run.Fail("the game's window procedure saw " + line.text);
  }
  if (run.failures.size() == before_keys)
    std::printf("   the game's window procedure saw none of the keys the mod took, only the game's own\n");
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  Run run;
  run.bin = ProgramFolder();
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--check") {
      run.check = true;
    } else if (arg == L"--evening") {
      run.journey = &EveningJourney();
    } else if (arg == L"--work" && i + 1 < argc) {
      run.work = argv[++i];
    } else if (arg == L"--spoken" && i + 1 < argc) {
      run.spoken_file = argv[++i];
    } else {
      std::fprintf(stderr, "standin_journey: unknown argument %ls\n", arg.c_str());
      return 2;
    }
  }
  std::unique_ptr<TempFolder> temporary;  // the default work folder, removed at the end
  if (run.work.empty()) {
    temporary = std::make_unique<TempFolder>();
    run.work = temporary->path();
  }
  CreateDirectoryW(run.work.c_str(), nullptr);
  run.game = run.work + L"\\Game";
  run.record = run.work + L"\\standin_record.txt";
  if (Exists(run.game)) {
    std::fprintf(stderr, "standin_journey: %ls exists already; the journey starts from a clean game folder\n",
                 run.game.c_str());
    return 2;
  }
  for (const wchar_t* file : {L"standin_game.exe", L"prism_standin.dll", L"standin_installer\\KestruneInstallerOffline.exe"}) {
    if (!Exists(run.bin + L"\\" + file)) {
      std::fprintf(stderr, "standin_journey: %ls\\%ls is missing\n", run.bin.c_str(), file);
      return 2;
    }
  }
  setvbuf(stdout, nullptr, _IONBF, 0);
  std::printf("%s, in %ls\n", run.journey->name, run.game.c_str());
  int number = 0;
  for (const JourneyStep& step : run.journey->steps) RunStep(run, ++number, step);
  if (run.game_process != nullptr) CloseGame(run);
  CheckTheRun(run);

  if (!run.spoken_file.empty()) {
    std::string all;
    for (const std::string& line : run.spoken) all += line + "\n";
    WriteWhole(run.spoken_file, all);
  }
  std::printf("\n%s\n", run.failures.empty() ? "Every step was heard as expected."
                                             : (std::to_string(run.failures.size()) + " things went wrong.").c_str());
  return run.check && !run.failures.empty() ? 1 : 0;
}
