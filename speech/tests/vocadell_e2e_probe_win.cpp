// The built Vocadell.exe end to end, with this program as its game: the stand-in
// speech library beside it, the cue sounds, and a sound device that records what
// Wine plays (set up by vocadell_e2e_test.sh). Exit code 0 when every check held;
// each failed check is printed.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win/speech_host.h"
#include "win/temp_folder.h"

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  ++g_failures;
  std::printf("FAILED: %s\n", what.c_str());
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountLines(const std::string& text, const std::string& line) {
  int n = 0;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    n += l == line ? 1 : 0;
  }
  return n;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A speech host folder: Vocadell, the stand-in as prism.dll (its export table's
// braille name changed when asked, as a library lacking that call), the sounds.
bool LayOut(const TempFolder& folder, bool without_braille) {
  const std::wstring bin = ProgramFolder();
  if (!InstallSpeechHost(folder.path())) return false;
  std::string prism = ReadAll(bin + L"\\prism_standin.dll");
  if (prism.empty()) return false;
  if (without_braille) {
    const std::string name("prism_backend_braille", 22);  // with its terminating zero
    for (size_t at; (at = prism.find(name)) != std::string::npos;) prism[at + 20] = 'f';
  }
  std::ofstream(folder.File(L"prism.dll").c_str(), std::ios::binary) << prism;
  CreateDirectoryW(folder.File(L"sounds").c_str(), nullptr);
  return CopyFileW((bin + L"\\sounds\\wall.wav").c_str(), folder.File(L"sounds\\wall.wav").c_str(), FALSE) != 0;
}

// RMS of the recorded 32-bit float frames.
double RecordedLevel(const std::wstring& path) {
  const std::string raw = ReadAll(path);
  const size_t count = raw.size() / sizeof(float);
  if (count == 0) return 0;
  std::vector<float> samples(count);
  std::memcpy(samples.data(), raw.data(), count * sizeof(float));
  double sum = 0;
  for (float s : samples) sum += double(s) * s;
  return std::sqrt(sum / count);
}

void SpeaksPlaysAndSurvivesALineBreakInACueName(const std::wstring& recording) {
  TempFolder folder;
  Check(LayOut(folder, false), "host folder laid out");
  const std::wstring transcript = folder.File(L"transcript.txt");
  SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", transcript.c_str());
  const std::wstring pipe = L"\\\\.\\pipe\\kr-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-1";
  SpeechHostProcess host(folder.path(), L"--pipe " + pipe + L" --pid " + std::to_wstring(GetCurrentProcessId()));
  Check(host.started(), "host started");
  Check(WaitForHostLog(folder.path(), "listening on " + Narrow(pipe)), "host listening");
  {
    PipeWriter writer(pipe);
    Check(writer.connected(), "connected");
    Check(writer.Write("say 0 Kestrune loaded\n"), "greeting written");
    Check(writer.Write("play wall 0 1 1 0\n"), "play written");
    // A name with a line break, written raw: the break ends the play line, and
    // what follows is no command the host carries out.
    Check(writer.Write("play door\nquit 0.00 1.00 1.00 0\n"), "broken name written");
    Sleep(1500);
    Check(writer.Write("say 0 still here\nquit\n"), "last lines written");
  }
  Check(host.WaitExit() == 0, "host exited with 0");
  const std::string said = ReadAll(transcript);
  Check(CountLines(said, "speak interrupt=0: Kestrune loaded") + CountLines(said, "output interrupt=0: Kestrune loaded") == 1,
        "the greeting once in the transcript:\n" + said);
  Check(said.find("interrupt=0: still here") != std::string::npos, "the host went on after the broken name");
  Check(CountHostLog(folder.path(), "unknown command: quit 0.00 1.00 1.00 0") == 1, "the tail is no command");
  const double level = RecordedLevel(recording);
  Check(level > 0.01, "the play line reached the sound device (RMS " + std::to_string(level) + ")");
  SetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", nullptr);
}

void AnswersWhenTheSpeechLibraryLacksAnExport() {
  TempFolder folder;
  Check(LayOut(folder, true), "host folder laid out");
  const std::wstring pipe = L"\\\\.\\pipe\\kr-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-2";
  SpeechHostProcess host(folder.path(), L"--pipe " + pipe + L" --pid " + std::to_wstring(GetCurrentProcessId()));
  Check(WaitForHostLog(folder.path(), "listening on " + Narrow(pipe)), "host listening without a full library");
  Check(CountHostLog(folder.path(), "prism.dll has no export prism_backend_braille") == 1, "the missing export named");
  {
    PipeWriter writer(pipe);
    Check(writer.Write("say 0 one\nplay wall 0 1 1 0\nsay 0 two\n"), "lines written");
    Check(WaitForHostLog(folder.path(), "Spoke: two"), "the host answers line after line");
    Check(writer.Write("quit\n"), "quit written");
  }
  Check(host.WaitExit() == 0, "host exited with 0");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::printf("usage: vocadell_e2e_probe <recorded raw file>\n");
    return 2;
  }
  SpeaksPlaysAndSurvivesALineBreakInACueName(argv[1]);
  AnswersWhenTheSpeechLibraryLacksAnExport();
  std::printf("%d failed\n", g_failures);
  return g_failures == 0 ? 0 : 1;
}
