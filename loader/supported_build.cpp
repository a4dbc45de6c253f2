/*
 * The supported digest comes from a build-time macro; without it the text is empty and matches no
 * executable.
 */
#include "loader/build_check.h"

#ifndef KR_SUPPORTED_EXE_SHA256
#define KR_SUPPORTED_EXE_SHA256 ""
#endif

extern const char kSupportedExeSha256[] = KR_SUPPORTED_EXE_SHA256;
