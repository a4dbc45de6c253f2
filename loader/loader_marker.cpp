// Bytes that tell this loader from another product's version.dll: the installer
// deletes a version.dll on uninstall only when it holds them. Kept in the file by
// being linked as an object of its own and marked used.
extern "C" __attribute__((used)) const char kKestruneLoaderMarker[] = "Kestrune loader 5f2c9e41-b7d3";
