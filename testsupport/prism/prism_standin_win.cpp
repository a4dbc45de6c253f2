// Stand-in speech library. Configured from the environment, read again by every
// prism_init:
//   KR_PRISM_TRANSCRIPT   file that every call is appended to, one line each
//   KR_PRISM_FEATURES     the backend's feature bits (C integer syntax), default 0xb0
//   KR_PRISM_NAME         the backend's name, default "Stand-in speech"
//   KR_PRISM_FAIL_INIT    "1": prism_init returns null
//   KR_PRISM_FAIL_CREATE  create calls that find no backend: "all" or a list of
//                         1-based call numbers since prism_init, e.g. "1,3"
//   KR_PRISM_FAIL_SPEAK   speak/output calls (counted together) that fail with
//                         code 3: "all" or a list like "2,3"
//   KR_PRISM_NULL_TEXTS   "1": the backend's name and every error text are null
// Transcript lines: "init", "init failed", "create_best -> N", "create_best -> none",
// "free N", "name N", "get_features N", "speak interrupt=I: TEXT",
// "output interrupt=I: TEXT" (with " failed" before the colon when scripted to
// fail), "braille: TEXT", "stop", "error_string C", "shutdown". A call on a handle
// that is not live is written as "INVALID <call>". Line breaks in texts become spaces.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#define KR_EXPORT extern "C" __declspec(dllexport)

namespace {

struct Backend {
  unsigned serial = 0;
};

struct Script {
  std::wstring transcript;
  uint64_t features = 0xb0;
  std::string name = "Stand-in speech";
  bool fail_init = false;
  std::string fail_create;
  std::string fail_speak;
  bool null_texts = false;
};

std::mutex g_lock;
Script g_script;
int g_context_token = 0;
void* g_context = nullptr;
std::set<Backend*> g_backends;
unsigned g_next_serial = 0;
unsigned g_create_calls = 0;
unsigned g_speak_calls = 0;

std::string Env(const char* name) {
  char buffer[1024];
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

void ReadScript() {
  g_script = Script{};
  wchar_t transcript[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"KR_PRISM_TRANSCRIPT", transcript, MAX_PATH);
  if (n > 0 && n < MAX_PATH) g_script.transcript.assign(transcript, n);
  const std::string features = Env("KR_PRISM_FEATURES");
  if (!features.empty()) g_script.features = std::strtoull(features.c_str(), nullptr, 0);
  const std::string name = Env("KR_PRISM_NAME");
  if (!name.empty()) g_script.name = name;
  g_script.fail_init = Env("KR_PRISM_FAIL_INIT") == "1";
  g_script.fail_create = Env("KR_PRISM_FAIL_CREATE");
  g_script.fail_speak = Env("KR_PRISM_FAIL_SPEAK");
  g_script.null_texts = Env("KR_PRISM_NULL_TEXTS") == "1";
}

// "all", or a comma-separated list of call numbers.
bool Listed(const std::string& list, unsigned call) {
  if (list == "all") return true;
  const char* p = list.c_str();
  while (*p != '\0') {
    char* end = nullptr;
    const unsigned long n = std::strtoul(p, &end, 10);
    if (end == p) break;
    if (n == call) return true;
    p = *end == ',' ? end + 1 : end;
  }
  return false;
}

void Write(const std::string& line) {
  if (g_script.transcript.empty()) return;
  HANDLE file = CreateFileW(g_script.transcript.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string text = line;
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  text += '\n';
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

Backend* Live(void* handle, const char* call) {
  Backend* backend = static_cast<Backend*>(handle);
  if (g_backends.count(backend) == 0) {
    Write(std::string("INVALID ") + call);
    return nullptr;
  }
  return backend;
}

int32_t SpeechCall(const char* call, void* handle, const char* text, int32_t interrupt) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (Live(handle, call) == nullptr) return 2;
  const bool fails = Listed(g_script.fail_speak, ++g_speak_calls);
  Write(std::string(call) + " interrupt=" + std::to_string(interrupt) + (fails ? " failed" : "") + ": " +
        (text != nullptr ? text : "(null)"));
  return fails ? 3 : 0;
}

}  // namespace

KR_EXPORT void* prism_init(void*) {
  std::lock_guard<std::mutex> lock(g_lock);
  ReadScript();
  g_create_calls = 0;
  g_speak_calls = 0;
  g_next_serial = 0;
  if (g_script.fail_init) {
    Write("init failed");
    return nullptr;
  }
  Write("init");
  g_context = &g_context_token;
  return g_context;
}

KR_EXPORT void prism_shutdown(void* context) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (context != g_context || context == nullptr) {
    Write("INVALID shutdown");
    return;
  }
  Write("shutdown");
  for (Backend* b : g_backends) delete b;
  g_backends.clear();
  g_context = nullptr;
}

KR_EXPORT void* prism_registry_create_best(void* context) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (context != g_context || context == nullptr) {
    Write("INVALID create_best");
    return nullptr;
  }
  if (Listed(g_script.fail_create, ++g_create_calls)) {
    Write("create_best -> none");
    return nullptr;
  }
  Backend* backend = new Backend{++g_next_serial};
  g_backends.insert(backend);
  Write("create_best -> " + std::to_string(backend->serial));
  return backend;
}

KR_EXPORT void prism_backend_free(void* handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  Backend* backend = Live(handle, "free");
  if (backend == nullptr) return;
  Write("free " + std::to_string(backend->serial));
  g_backends.erase(backend);
  delete backend;
}

KR_EXPORT const char* prism_backend_name(void* handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  Backend* backend = Live(handle, "name");
  if (backend == nullptr) return nullptr;
  Write("name " + std::to_string(backend->serial));
  return g_script.null_texts ? nullptr : g_script.name.c_str();
}

KR_EXPORT uint64_t prism_backend_get_features(void* handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  Backend* backend = Live(handle, "get_features");
  if (backend == nullptr) return 0;
  Write("get_features " + std::to_string(backend->serial));
  return g_script.features;
}

KR_EXPORT int32_t prism_backend_speak(void* handle, const char* text, int32_t interrupt) {
  return SpeechCall("speak", handle, text, interrupt);
}

KR_EXPORT int32_t prism_backend_output(void* handle, const char* text, int32_t interrupt) {
  return SpeechCall("output", handle, text, interrupt);
}

#ifndef KR_PRISM_PARTIAL
KR_EXPORT int32_t prism_backend_braille(void* handle, const char* text) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (Live(handle, "braille") == nullptr) return 2;
  Write(std::string("braille: ") + (text != nullptr ? text : "(null)"));
  return 0;
}

KR_EXPORT int32_t prism_backend_stop(void* handle) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (Live(handle, "stop") == nullptr) return 2;
  Write("stop");
  return 0;
}
#endif

KR_EXPORT const char* prism_error_string(int32_t code) {
  std::lock_guard<std::mutex> lock(g_lock);
  Write("error_string " + std::to_string(code));
  if (g_script.null_texts) return nullptr;
  switch (code) {
    case 0: return "no error";
    case 2: return "invalid handle";
    case 3: return "scripted failure";
    default: return "unknown error";
  }
}
