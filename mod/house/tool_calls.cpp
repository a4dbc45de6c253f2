#include "mod/house/tool_calls.h"

void RecordBuildError(int32_t, int32_t) {}
