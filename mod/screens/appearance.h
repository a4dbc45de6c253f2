// Feature words for a Sim's head or body mesh name. Not built yet: no words.
#pragma once

#include <string>

std::string DescribeAppearance(const std::string& mesh_name);
