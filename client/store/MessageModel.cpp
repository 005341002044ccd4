/*
 * Keeps the player's messages in the Message table and hands them back as Message values. A refill
 * replaces the whole table, while the inbox and the outbox are not stored apart: each is picked on
 * reading by matching the receiver or the sender. The reads share one column list and one row
 * reader, and these two must stay in step.
 */
#include "store/MessageModel.h"

#include "store/Database.h"
#include "store/DateText.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"
#include "util/Session.h"

namespace {

const std::string kSelect = "SELECT ident, viewed, sender, receiver, title, body, time FROM Message ";

// Indexes count from 0 in the column order of kSelect, so a column moved there has to move here
// too. The time is stored as text and becomes a number only on reading.
Message readMessage(const Statement& row) {
    Message message;
    message.ident = row.columnInt(0);
    message.viewed = row.columnInt(1) != 0;
    message.sender = row.columnInt(2);
    message.receiver = row.columnInt(3);
    message.title = row.columnText(4);
    message.body = row.columnText(5);
    message.time = store::timeFromText(row.columnText(6));
    return message;
}

// `where` becomes part of the SQL and must hold exactly one ?, which `player` fills. It needs no
// trailing space, since the ORDER BY text brings its own.
std::vector<Message> readMessages(const std::string& where, int player) {
    Statement statement = Database::getInstance()->query(kSelect + where + " ORDER BY rowid", {player});
    std::vector<Message> messages;
    while (statement.step()) messages.push_back(readMessage(statement));
    return messages;
}

}  // namespace

void MessageModel::clearData() { store::clearTable(schema::kMessage, "Message"); }

void MessageModel::insertMessages(const rapidjson::Value& array) {
    // Lives until the function returns, so it spans the clearing as well as the inserts.
    Database::Batch batch;
    clearData();
    store::insertRows(
        "INSERT INTO Message (ident, viewed, sender, receiver, title, body, time) VALUES (?, ?, ?, ?, ?, ?, "
        "?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "id"))
                .bind(2, json::getInt(item, "is_read"))
                .bind(3, json::getInt(item, "sender"))
                .bind(4, json::getInt(item, "receiver"))
                .bind(5, json::getString(item, "title"))
                .bind(6, json::getString(item, "text"))
                .bind(7, json::getString(item, "created_at"));
        });
}

std::vector<Message> MessageModel::getInboxMessages() { return getInboxMessages(Session::playerId()); }

std::vector<Message> MessageModel::getInboxMessages(int player) {
    return readMessages("WHERE receiver = ?", player);
}

std::vector<Message> MessageModel::getOutboxMessages() { return getOutboxMessages(Session::playerId()); }

std::vector<Message> MessageModel::getOutboxMessages(int player) {
    return readMessages("WHERE sender = ?", player);
}

// If an id occurs twice, the row with the lower rowid wins.
Message MessageModel::getMessage(int ident) {
    Statement statement = Database::getInstance()->query(kSelect + "WHERE ident = ? ORDER BY rowid LIMIT 1");
    statement.bind(1, ident);
    return statement.step() ? readMessage(statement) : Message{};
}
