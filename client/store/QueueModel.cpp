/*
 * Stores the running jobs and lists those of one village and one kind. A refill replaces the whole
 * table. Finished jobs are not deleted: each read compares their end with the server time and
 * skips them, so their rows remain until the next refill or clear.
 */
#include "store/QueueModel.h"

#include "store/Database.h"
#include "store/DateText.h"
#include "store/ImportRows.h"
#include "store/Schema.h"
#include "util/Json.h"
#include "util/Session.h"

void QueueModel::clearData() { store::clearTable(schema::kQueue, "Queue"); }

// The village is bound first here but read as the third column in getQueueIn; each list of indexes
// follows its own SQL text.
void QueueModel::insertQueue(const rapidjson::Value& array) {
    Database::Batch batch;
    clearData();
    store::insertRows(
        "INSERT INTO Queue (village, item, type, count, position, start, end) VALUES (?, ?, ?, ?, ?, ?, ?)",
        array, [](Statement& row, const rapidjson::Value& item) {
            row.bind(1, json::getInt(item, "village_id"))
                .bind(2, json::getInt(item, "item"))
                .bind(3, json::getInt(item, "type"))
                .bind(4, json::getInt(item, "count"))
                .bind(5, json::getInt(item, "position"))
                .bind(6, json::getString(item, "start"))
                .bind(7, json::getString(item, "end"));
        });
}

std::vector<Queue> QueueModel::getQueueIn(int village, int type) {
    return getQueueIn(village, type, Session::serverNow());
}

std::vector<Queue> QueueModel::getQueueIn(int village, int type, int64_t serverNow) {
    Statement statement = Database::getInstance()->query(
        "SELECT item, type, village, count, position, start, end FROM Queue WHERE village = ? AND type = ? "
        "ORDER BY rowid",
        {village, type});
    std::vector<Queue> jobs;
    while (statement.step()) {
        Queue job;
        job.item = statement.columnInt(0);
        job.type = statement.columnInt(1);
        job.village = statement.columnInt(2);
        job.count = statement.columnInt(3);
        job.position = statement.columnInt(4);
        job.start = store::timeFromText(statement.columnText(5));
        job.end = store::timeFromText(statement.columnText(6));
        // Times are stored as text, so they are compared here after conversion. With serverNow
        // 500, a job ending at 500 is still listed and one ending at 499 is not. A text that
        // converts to -1 fails the test for any serverNow from 0 up.
        if (job.end - serverNow >= 0) jobs.push_back(job);
    }
    return jobs;
}
