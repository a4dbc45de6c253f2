#include <windows.h>

#include "speech/host_options.h"
#include "speech/pipe_protocol.h"
#include "speech/pipe_server.h"
#include "speech/server_log.h"
#include "speech/utf8_text.h"

namespace {

constexpr DWORD kReadBytes = 4096;
constexpr DWORD kInBufferBytes = 65536;

// True when the event came first; false when the game ended or the wait failed.
bool WaitForEventOrGame(HANDLE event, HANDLE game) {
  HANDLE handles[2] = {event, game};
  return WaitForMultipleObjects(game != nullptr ? 2 : 1, handles, FALSE, INFINITE) == WAIT_OBJECT_0;
}

// An operation still pending must end before its buffer and record go away.
void AbandonIo(HANDLE pipe, OVERLAPPED* overlapped) {
  DWORD ignored = 0;
  if (CancelIoEx(pipe, overlapped) || GetLastError() != ERROR_NOT_FOUND)
    GetOverlappedResult(pipe, overlapped, &ignored, TRUE);
}

// The pipe names its writer: only the game may speak through it.
bool ClientAllowed(HANDLE pipe, uint32_t game_pid) {
  if (game_pid == 0) return true;
  ULONG client = 0;
  if (!GetNamedPipeClientProcessId(pipe, &client)) {
    SpeechServerLog("refused a client of unknown process (error %lu)", GetLastError());
    return false;
  }
  if (client != game_pid) {
    SpeechServerLog("refused client pid %lu: only the game (pid %lu) may write", client,
                    static_cast<unsigned long>(game_pid));
    return false;
  }
  return true;
}

bool HandleLine(const std::string& line, void*) { return HandlePipeCommand(line); }

// True when the client went away (accept the next), false when the host must end.
bool ServePipeClient(HANDLE pipe, OVERLAPPED* overlapped, HANDLE game) {
  PipeLineBuffer buffer;
  char bytes[kReadBytes];
  for (;;) {
    ResetEvent(overlapped->hEvent);
    DWORD got = 0;
    DWORD error = 0;
    if (!ReadFile(pipe, bytes, kReadBytes, &got, overlapped)) {
      error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        if (!WaitForEventOrGame(overlapped->hEvent, game)) {
          AbandonIo(pipe, overlapped);
          SpeechServerLog("game exited");
          return false;
        }
        error = GetOverlappedResult(pipe, overlapped, &got, FALSE) ? 0 : GetLastError();
      }
    }
    if (error != 0) {
      SpeechServerLog("client disconnected (%lu)", error);
      return true;
    }
    if (!FeedPipeBytes(buffer, bytes, got, HandleLine, nullptr)) return false;
  }
}

}  // namespace

int RunPipeServer(uint32_t game_pid, const std::wstring& pipe_name) {
  HANDLE game = nullptr;
  if (game_pid != 0) {
    game = OpenProcess(SYNCHRONIZE, FALSE, game_pid);
    if (game == nullptr) {
      SpeechServerLog("game pid %lu not found", static_cast<unsigned long>(game_pid));
      return 1;
    }
  }
  const std::string name = Utf8FromWide(pipe_name);
  // The first instance only: a pipe of this name already made by anyone else
  // (another host, or a process waiting for the game's lines) fails here.
  HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                 kInBufferBytes, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    SpeechServerLog("CreateNamedPipe %s failed: %lu", name.c_str(), GetLastError());
    if (game != nullptr) CloseHandle(game);
    return 1;
  }
  SpeechServerLog("listening on %s", name.c_str());
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (overlapped.hEvent == nullptr) {
    SpeechServerLog("CreateEvent failed: %lu", GetLastError());
    CloseHandle(pipe);
    if (game != nullptr) CloseHandle(game);
    return 1;
  }

  for (;;) {
    ResetEvent(overlapped.hEvent);
    if (!ConnectNamedPipe(pipe, &overlapped)) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        if (!WaitForEventOrGame(overlapped.hEvent, game)) {
          AbandonIo(pipe, &overlapped);
          SpeechServerLog("game exited");
          break;
        }
        DWORD ignored = 0;
        if (!GetOverlappedResult(pipe, &overlapped, &ignored, FALSE)) {
          SpeechServerLog("ConnectNamedPipe failed: %lu", GetLastError());
          break;
        }
      } else if (error == ERROR_NO_DATA) {
        // A client came and went before the connect: listen again.
        SpeechServerLog("client disconnected (%lu)", error);
        DisconnectNamedPipe(pipe);
        continue;
      } else if (error != ERROR_PIPE_CONNECTED) {
        SpeechServerLog("ConnectNamedPipe failed: %lu", error);
        break;
      }
    }
    if (!ClientAllowed(pipe, game_pid)) {
      DisconnectNamedPipe(pipe);
      continue;
    }
    SpeechServerLog("client connected");
    if (!ServePipeClient(pipe, &overlapped, game)) break;
    DisconnectNamedPipe(pipe);
  }

  CloseHandle(overlapped.hEvent);
  CloseHandle(pipe);
  if (game != nullptr) CloseHandle(game);
  return 0;
}
