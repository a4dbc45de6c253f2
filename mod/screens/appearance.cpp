/*
 * Answers every mesh name with an empty string of feature words.
 */
#include "mod/screens/appearance.h"

std::string DescribeAppearance(const std::string&) { return {}; }
