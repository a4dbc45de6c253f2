// Native builds only: the tests' view of which paths the core asked the file
// system about.
#pragma once

#include <string>
#include <vector>

// Every path given to a file-system function from now on is appended to *probes;
// null stops the recording.
void RecordPathProbes(std::vector<std::string>* probes);
