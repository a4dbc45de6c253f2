#include "mod/screens/manual.h"

void SetDocsFolder(const wchar_t*) {}
