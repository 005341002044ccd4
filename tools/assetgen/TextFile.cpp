/*
 * Moves whole files to and from strings in binary mode, so line endings pass unchanged; failures
 * come back as false.
 */
#include "assetgen/TextFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetgen {

bool readTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".tmp";
    {
        // This block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), std::streamsize(text.size()))) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace assetgen
