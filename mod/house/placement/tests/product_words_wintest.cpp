// Catalogue products in words under Wine: real pages below 4 GiB, the real guard.
#include "mod/house/placement/tests/product_words_cases.h"
