// The tool calls, build drivers, move tool and catalogue natively: the fake address
// space and guard, the hooks' detours called straight, under the sanitizers.
#include "mod/house/tools/tests/build_drivers_cases.h"
#include "mod/house/tools/tests/catalog_cases.h"
#include "mod/house/tools/tests/move_tool_cases.h"
#include "mod/house/tools/tests/tool_calls_cases.h"

namespace tools_cases {

void InstallGameHooks(FakeGame&, HostRecord&) {}
void RemoveGameHooks() {}

}  // namespace tools_cases
