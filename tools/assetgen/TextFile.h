#pragma once
// Whole-file reads and writes for the generator's inputs and outputs.

#include <string>

namespace assetgen {

bool readTextFile(const std::string& path, std::string& out);
// Writes through a temporary file renamed into place, so that an interrupted
// build never leaves half a catalog behind.
bool writeTextFile(const std::string& path, const std::string& text);

}  // namespace assetgen
