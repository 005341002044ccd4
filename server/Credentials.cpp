/*
 * Issues tokens and traces a request's Authorization value back to its player. issue() and
 * tokenHashOf() both hash the 64 lower-case digits as text, not the 32 bytes behind them, which is
 * what makes the stored and the presented hash equal. An empty string stands for failure at each
 * step, and playerOf() turns it into player 0.
 */
#include "server/Credentials.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>

#include "server/Database.h"

namespace server {

namespace {

constexpr const char* kHexDigits = "0123456789abcdef";

// Two digits per byte, high half first: the byte 0x3f becomes "3f".
std::string hex(const unsigned char* bytes, size_t count) {
    std::string text;
    text.reserve(count * 2);
    for (size_t index = 0; index < count; ++index) {
        text += kHexDigits[bytes[index] >> 4];
        text += kHexDigits[bytes[index] & 0xf];
    }
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t index = 0; index < a.size(); ++index) {
        // The casts matter: std::tolower is undefined for the negative values a plain char may
        // hold.
        if (std::tolower(static_cast<unsigned char>(a[index])) !=
            std::tolower(static_cast<unsigned char>(b[index])))
            return false;
    }
    return true;
}

}  // namespace

std::string Credentials::sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    return hex(digest, length);
}

std::string Credentials::tokenHashOf(std::string_view authorization) {
    constexpr std::string_view kScheme = "bearer";
    // The length is tested first, so that the character after the scheme exists when it is read.
    if (authorization.size() <= kScheme.size() || !equalsIgnoringCase(authorization.substr(0, 6), kScheme) ||
        authorization[kScheme.size()] != ' ')
        return "";
    std::string_view token = authorization.substr(kScheme.size() + 1);
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    if (token.size() != kTokenDigits) return "";
    std::string lower;
    // Folded to lower case because issue() hashed lower-case digits; an upper-case copy of a token
    // would otherwise give another hash.
    for (char c : token) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return sha256Hex(lower);
}

// Besides finding the player this takes the player's lock, so within a change it may wait for
// another of the player's actions to end.
int Credentials::playerOf(WorldContext& context, std::string_view tokenHash) {
    if (tokenHash.empty()) return 0;
    Query query = context.db.query("SELECT id FROM players WHERE token_hash = ?");
    query.bind(1, tokenHash);
    int player = query.step() ? query.integer(0) : 0;
    // The caller's actions take turns where they could run side by side.
    if (player != 0) context.db.lockPlayer(player);
    return player;
}

std::string Credentials::issue(WorldContext& context, int player) {
    unsigned char bytes[kTokenDigits / 2];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    std::string token = hex(bytes, sizeof bytes);
    std::string hash = sha256Hex(token);
    if (hash.empty()) return "";
    // An update that matches no row still runs without error, so the count of changed rows is what
    // shows that the player exists.
    if (!context.db.query("UPDATE players SET token_hash = ? WHERE id = ?")
             .bind(1, hash)
             .bind(2, player)
             .run() ||
        context.db.changes() != 1)
        return "";
    return token;
}

std::string Credentials::codeHash(std::string_view code) { return code.empty() ? "" : sha256Hex(code); }

}  // namespace server
