// Where the hook state's fields lie in the 32-bit build: compiled only by the i686
// compiler, for the test that runs the 32-bit detours in a CPU emulator.
#include <cstddef>

#include "mod/assembly/assembly.h"
#include "mod/core/hooks.h"

extern "C" const uint32_t kr_hooks_layout[] = {
    offsetof(HookOverrides, depth),
    offsetof(HookOverrides, count_lines_original),
    offsetof(HookOverrides, screen_to_world_original),
    offsetof(HookOverrides, mouse_left_original),
    offsetof(HookOverrides, set_balloon_primitive_original),
    offsetof(HookOverrides, do_primitive_original),
    offsetof(HookOverrides, show_build_error_original),
    offsetof(HookOverrides, play_event_original),
    offsetof(HookOverrides, pick_portal_original),
    offsetof(HookOverrides, get_key_state_original),
    offsetof(HookOverrides, get_async_key_state_original),
    offsetof(HookOverrides, set_cursor_pos_original),
    offsetof(HookOverrides, tile_override_on),
    offsetof(HookOverrides, forced_tile_x),
    offsetof(HookOverrides, forced_tile_y),
    offsetof(HookOverrides, forced_portal),
    offsetof(HookOverrides, shift_ctrl_override_on),
    offsetof(HookOverrides, override_shift),
    offsetof(HookOverrides, override_ctrl),
    offsetof(HookOverrides, ctrl_pressed_until),
};

// The detours reach their owners as in the loaded library; the test answers each
// owner by its name.
namespace {
const bool g_assembled = (ResetDetourCalls(), true);
}  // namespace
