#include "speech/server_log.h"
#include "speech/server_log_sink.h"

// Native builds only test the host's logic: lines reach the capture, not a file.
bool OpenServerLog(const std::wstring&) { return false; }
void CloseServerLog() {}
void WriteServerLogLine(const char*) {}
