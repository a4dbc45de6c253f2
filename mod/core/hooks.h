// Hooks of the game's and the system's functions.
#pragma once

bool InstallHooks(bool hook_set_cursor_pos);
void RemoveHooks();
// True while a hooked game function is executing on the stack.
bool InHookedCall();
