#pragma once
// Who may act for a player. A registration hands the client a token of 256
// random bits, written as 64 hexadecimal digits; the client sends it back in
// every request as "Authorization: Bearer <token>". The world keeps only the
// token's SHA-256, so a copy of the world file lets no one act for anyone,
// and a new token replaces the old one, which then stops working.
//
// The player code a client registers with is kept hashed the same way: it
// is what lets a registration sent again (its answer lost) take its player
// back.

#include <string>
#include <string_view>

#include "server/WorldContext.h"

namespace server {

class Credentials {
  public:
    // The hash of the token an Authorization header value carries, or ""
    // when the value is not "Bearer " and a well-formed token. The scheme's
    // case does not matter; the token's does not either (hex digits).
    static std::string tokenHashOf(std::string_view authorization);

    // The player whose token has that hash; 0 for none (also for "").
    static int playerOf(WorldContext& context, std::string_view tokenHash);
    // Whether the token with that hash is `player`'s own.
    static bool isPlayers(WorldContext& context, std::string_view tokenHash, int player) {
        return player > 0 && playerOf(context, tokenHash) == player;
    }

    // Gives the player a new token, revoking the one before; "" when no
    // random bits could be had or the world refused the write.
    static std::string issue(WorldContext& context, int player);

    // The form in which a player code is kept and compared.
    static std::string codeHash(std::string_view code);

    static constexpr size_t kTokenDigits = 64;

    // The SHA-256 of a text as 64 lowercase hexadecimal digits; "" should
    // OpenSSL fail.
    static std::string sha256Hex(std::string_view text);
};

}  // namespace server
