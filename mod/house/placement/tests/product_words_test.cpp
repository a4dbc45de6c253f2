// Catalogue products in words natively: the fake address space, under the sanitizers.
#include "mod/house/placement/tests/product_words_cases.h"
