#pragma once
// Looks through the memory of a running process (another one, or this one) for a text.

#include <string>

namespace KyxTest {

// How often needle occurs in the anonymous memory (heap, stacks, other private mappings) of
// process pid; -1 when that memory cannot be read. The buffer this function reads into is
// left out, so that pid may be the calling process itself.
int occurrencesInMemory(int pid, const std::string& needle);

} // namespace KyxTest
