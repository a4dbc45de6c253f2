// Recognition of game objects by their run-time class names.
#pragma once

void ClearTypeCache();
