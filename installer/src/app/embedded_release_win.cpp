/*
 * Finds the release ZIP in the program's own resource and returns a pointer into the loaded module
 * image with its size, plus the version text built into the program.
 */
#include <windows.h>

#include "installer/src/app/embedded_release.h"

EmbeddedRelease LoadEmbeddedRelease() {
  EmbeddedRelease release;
  release.release_version = KR_RELEASE_VERSION;
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kReleaseZipResource), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return release;
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return release;
  release.zip_bytes = static_cast<const uint8_t*>(LockResource(loaded));
  release.zip_size = release.zip_bytes != nullptr ? SizeofResource(nullptr, found) : 0;
  return release;
}
