// The stand-in game (see standin_commands.h).
#include <windows.h>

#include <share.h>
#include <winver.h>

#include <cstdarg>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "standin_game/standin_commands.h"
#include "standin_game/standin_fake_game.h"

namespace {

// Null when the record file could not be opened; Record then writes nothing.
FILE* g_record = nullptr;

void Record(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
void Record(const char* format, ...) {
  if (g_record == nullptr) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::fprintf(g_record, "%02d:%02d:%02d.%03d ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  va_list args;
  va_start(args, format);
  std::vfprintf(g_record, format, args);
  va_end(args);
  std::fputc('\n', g_record);
  // Flushed after every line so a reader sees each event at once, even if the process is killed
  // later.
  std::fflush(g_record);
}

// Calls through the version library the game imports: the loader when it sits
// beside the program.
void RecordVersion() {
  wchar_t path[MAX_PATH];
  StandinVersionFile(path, MAX_PATH);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  // Keeps a non-empty buffer even when the size query returns 0.
  std::vector<char> data(size > 0 ? size : 1);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (size > 0 && GetFileVersionInfoW(path, 0, size, data.data()) &&
      VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) && info != nullptr) {
    Record("version %ls %d.%d.%d.%d size %lu", path, HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
           HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS), size);
  } else {
    // GetLastError is evaluated as an argument, before Record's own calls run.
    Record("version %ls failed (error %lu)", path, GetLastError());
  }
  char language[128] = {};
  VerLanguageNameA(0x409, language, sizeof language);
  Record("language %s", language);
}

void SendKey(HWND window, WPARAM key, LPARAM flags) {
  // Two copies: state gets the requested modifiers, and saved restores the keyboard afterwards.
  BYTE saved[256], state[256];
  GetKeyboardState(saved);
  GetKeyboardState(state);
  if (flags & kKeyControl) state[VK_CONTROL] |= 0x80;
  if (flags & kKeyAlt) state[VK_MENU] |= 0x80;
  SetKeyboardState(state);
  const UINT message = (flags & kKeySystem) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  // Repeat count 1; with Alt, context bit 29 is set, as the system marks keys pressed with Alt.
  LPARAM key_data = 1 | (flags & kKeyAlt ? (1 << 29) : 0);
  // SendMessageA runs the window procedure synchronously, so the modified keyboard state is in
  // effect while the key is handled.
  SendMessageA(window, message, key, key_data);
  SetKeyboardState(saved);
}

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM word, LPARAM long_param) {
  Record("message 0x%04x 0x%llx 0x%llx", message, static_cast<unsigned long long>(word),
         static_cast<unsigned long long>(long_param));
  switch (message) {
    case kStandinKey:
      SendKey(window, word, long_param);
      return 0;
    case kStandinTimer:
      // The timer has no callback, so each tick arrives here as WM_TIMER and is recorded.
      SetTimer(window, word, static_cast<UINT>(long_param), nullptr);
      return 0;
    case kStandinClose:
      DestroyWindow(window);
      return 0;
    case kStandinEcho:
      // Word 21 returns 42, which lets a test check a round trip.
      return static_cast<LRESULT>(word * 2);
    case WM_DESTROY:
      // Ends the message loop in wmain with exit code 0.
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      AnswerGameKey(static_cast<uint32_t>(word));
      // The fake game sees the key first, and default handling still runs afterwards.
      return DefWindowProcA(window, message, word, long_param);
    case WM_CHAR:
      AnswerGameChar(static_cast<uint32_t>(word));
      return 0;
    default:
      return DefWindowProcA(window, message, word, long_param);
  }
}

struct Options {
  std::wstring record;
  DWORD window_delay = 0;
  DWORD close_after = 0;
  bool show = false;
  bool fake_game = false;
  StandinScene scene = StandinScene::kDialog;
};

// --show and --fake-game take no value; --fake-game consumes the next argument only when it names
// a scene, so "--fake-game --show" keeps the dialog scene.
Options ParseOptions(int argc, wchar_t** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--show") {
      options.show = true;
      continue;
    }
    if (name == L"--fake-game") {
      options.fake_game = true;
      if (i + 1 < argc && StandinSceneNamed(argv[i + 1], &options.scene)) ++i;
      continue;
    }
    // A value option at the end of the line is ignored; any other unknown option also skips the
    // argument after it.
    if (i + 1 >= argc) break;
    if (name == L"--record") options.record = argv[i + 1];
    else if (name == L"--window-delay") options.window_delay = static_cast<DWORD>(std::wcstoul(argv[i + 1], nullptr, 10));
    else if (name == L"--close-after") options.close_after = static_cast<DWORD>(std::wcstoul(argv[i + 1], nullptr, 10));
    ++i;
  }
  if (options.record.empty()) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    options.record = self;
    // The record defaults to the program's directory: C:\t\standin_game.exe gives
    // C:\t\standin_record.txt.
    options.record = options.record.substr(0, options.record.find_last_of(L"\\/")) + L"\\standin_record.txt";
  }
  return options;
}

struct CloseLater {
  HWND window;
  DWORD delay;
};

// Posts rather than sends, so the close command runs on the window's own thread through its
// message loop.
DWORD WINAPI CloseAfter(void* param) {
  auto* close = static_cast<CloseLater*>(param);
  Sleep(close->delay);
  PostMessageA(close->window, kStandinClose, 0, 0);
  return 0;
}

void NoteLine(const char* line) { Record("%s", line); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Options options = ParseOptions(argc, argv);
  // Opened with no sharing restriction so tests can read the record while the game runs.
  g_record = _wfsopen(options.record.c_str(), L"w", _SH_DENYNO);
  Record("start %lu", GetCurrentProcessId());
  RecordVersion();

  // Before the window exists: the loader hands the core the image once it finds the window.
  if (options.fake_game) {
    if (LayOutFakeGame(options.scene, &NoteLine)) Record("fake game at 0x%08x", static_cast<unsigned>(KrStandinGameImage()));
    else Record("fake game failed");
  }
  if (options.window_delay > 0) Sleep(options.window_delay);
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = &GameWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  // FindStandinWindow matches this class name.
  window_class.lpszClassName = "Gonzo";
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, "Gonzo", "Stand-in game", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                                window_class.hInstance, nullptr);
  // Without a window, exit code 3 is recorded and returned, and the message loop never runs.
  if (window == nullptr) {
    Record("exit 3");
    return 3;
  }
  // Without a window manager Wine waits two seconds for a shown window to go away.
  if (options.show) ShowWindow(window, SW_SHOW);
  Record("window %p", static_cast<void*>(window));

  // Static, so the structure outlives any point at which the close thread still reads it.
  static CloseLater close = {window, options.close_after};
  if (options.close_after > 0) {
    HANDLE thread = CreateThread(nullptr, 0, &CloseAfter, &close, 0, nullptr);
    // The handle is closed at once; the thread still runs to its end.
    if (thread != nullptr) CloseHandle(thread);
  }

  MSG message;
  // GetMessageA returns 0 on WM_QUIT and -1 on error, and either ends the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // After WM_QUIT, wParam holds the code given to PostQuitMessage, which is 0 from WM_DESTROY.
  const int code = static_cast<int>(message.wParam);
  Record("exit %d", code);
  if (g_record != nullptr) std::fclose(g_record);
  return code;
}
