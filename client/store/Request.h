#pragma once
// An alliance's invitation to a player (invite 1) or a player's request to
// join an alliance (invite 0).

struct Request {
    int ident = 0;
    int player = 0;
    int alliance = 0;
    int invite = 0;

    bool operator==(const Request&) const = default;
};
