#include <windows.h>

#include "mod/screens/navigation/navigator.h"

// With force_active.txt the core's own SetCursorPos hook swallows this move, so a
// developer's mouse stays free while the game runs in the background.
bool PointerToGameCentre() {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  if (process != GetCurrentProcessId()) return false;
  RECT client{};
  if (!GetClientRect(foreground, &client)) return false;
  const WindowPoint centre = ClientCentre(client.left, client.top, client.right, client.bottom);
  POINT point{centre.x, centre.y};
  if (!ClientToScreen(foreground, &point)) return false;
  return SetCursorPos(point.x, point.y) != 0;
}
