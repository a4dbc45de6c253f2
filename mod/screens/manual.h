// Credits and the manual.
#pragma once

void SetDocsFolder(const wchar_t* mod_folder);
