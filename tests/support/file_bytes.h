// Whole files read and written in one call, for the files a program under test reads or leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
// Replaces the file's contents with bytes; throws when it cannot be written.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
