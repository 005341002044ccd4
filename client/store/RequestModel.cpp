/*
 * Stores invitations and join requests together in one table and tells them apart by the invite
 * column. Both lists come from the same helper, called with 0 or 1. A refill replaces both kinds
 * at once.
 */
#include "store/RequestModel.h"

#include "store/Database.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"

namespace {

// Rows come back in the order they were inserted. A row whose invite is neither 0 nor 1 is stored
// but appears in neither public list.
std::vector<Request> withInvite(int invite) {
    Statement statement = Database::getInstance()->query(
        "SELECT ident, player, alliance, invite FROM Requests WHERE invite = ? ORDER BY rowid", {invite});
    std::vector<Request> requests;
    while (statement.step()) {
        Request request;
        request.ident = statement.columnInt(0);
        request.player = statement.columnInt(1);
        request.alliance = statement.columnInt(2);
        request.invite = statement.columnInt(3);
        requests.push_back(request);
    }
    return requests;
}

}  // namespace

void RequestModel::clearData() { store::clearTable(schema::kRequests, "Requests"); }

// The clearing does not depend on what `array` holds, so an answer without requests also removes
// the old ones.
void RequestModel::insertRequests(const rapidjson::Value& array) {
    Database::Batch batch;
    clearData();
    store::insertRows("INSERT INTO Requests (ident, player, alliance, invite) VALUES (?, ?, ?, ?)", array,
                      [](Statement& row, const rapidjson::Value& item) {
                          row.bind(1, json::getInt(item, "id"))
                              .bind(2, json::getInt(item, "player_id"))
                              .bind(3, json::getInt(item, "alliance_id"))
                              .bind(4, json::getInt(item, "invite"));
                      });
}

std::vector<Request> RequestModel::getRequests() { return withInvite(0); }

std::vector<Request> RequestModel::getInvitations() { return withInvite(1); }
