/*
 * An empty ClearTypeCache: in builds linking this file there is no class cache to clear.
 */
#include "mod/core/class_test.h"

void ClearTypeCache() {}
