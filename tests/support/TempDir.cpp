/*
 * Creates a uniquely named folder under the system's temporary directory and deletes it with its
 * contents on destruction; the path stays empty if mkdtemp() fails.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testing_support {

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/ardenmark-test-XXXXXX";
    std::vector<char> buffer(base.begin(), base.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
