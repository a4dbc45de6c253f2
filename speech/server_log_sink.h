// Where finished log lines go: the file on Windows, nowhere natively.
#pragma once

// Called with the log lock held.
void WriteServerLogLine(const char* text);
