#include "util/AccessToken.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/FolderFile.h"

namespace {

constexpr const char* kFileName = "token";
constexpr size_t kLength = 64;

// One byte more than a token is read, which is enough to tell a longer file
// from a token without reading a damaged file of any size whole.
std::string readFile(const std::string& path) {
    if (path.empty()) return "";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::string text(kLength + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (AccessToken::isValid(text)) return text;
    engine::log(engine::LogLevel::Warning, "token", "the stored token is damaged and is not used");
    return "";
}

FolderFile<std::string>& kept() {
    static FolderFile<std::string> file(kFileName, readFile);
    return file;
}

}  // namespace

const std::string& AccessToken::get() { return kept().value(); }

bool AccessToken::store(const std::string& token) {
    if (!isValid(token)) return false;
    kept().value() = token;
    const std::string& path = kept().path();
    if (path.empty()) return true;
    // The temporary file is made with mode 0600 before a byte is written,
    // and only a rename puts it in place.
    return engine::FileUtils::writeFileAtomic(path, token, 0600);
}

void AccessToken::forget() {
    kept().value().clear();
    const std::string& path = kept().path();
    if (path.empty()) return;
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
        engine::log(engine::LogLevel::Warning, "token", "cannot remove the token file: " + error.message());
}

bool AccessToken::isValid(std::string_view text) {
    return text.size() == kLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void AccessToken::resetForTests() { kept().forgetCopy(); }
