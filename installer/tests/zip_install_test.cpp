// Installing from ZIP archives, natively (POSIX file layer).
#include "installer/tests/zip_install_cases.h"
