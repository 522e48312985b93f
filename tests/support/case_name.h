// Names for the cases of parameterised tests, from the words that each case carries: the test
// lists show them instead of dumps of the cases' bytes.
#pragma once

#include <string>

// The case's words as a test name: each run of letters and digits, joined by underscores.
std::string CaseName(const char* words);
