# cmake -DINPUT=<file> -DOUTPUT=<source> -P digest_source.cmake
# Writes a source that makes the file's SHA-256 the supported build's digest.
file(SHA256 "${INPUT}" digest)
set(text "#include \"loader/build_check.h\"\n\nextern const char kSupportedExeSha256[] = \"${digest}\";\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUTPUT}" "${text}")
endif()
