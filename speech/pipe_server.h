// The speech pipe's server side: one client after another, while following the
// game process.
#pragma once

#include <cstdint>
#include <string>

constexpr wchar_t kSpeechPipePrefix[] = L"\\\\.\\pipe\\KestruneSpeech-";

// Exit code: 0 after an orderly end, 1 when the game process cannot be opened or
// the pipe cannot be created. With a game process id, only that process may write.
int RunPipeServer(uint32_t game_pid, const std::wstring& pipe_name);
