#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace testing_support {

namespace {

const char* const kClusterVariable = "ARDENMARK_TEST_POSTGRES";

std::string clusterDir() {
    const char* dir = std::getenv(kClusterVariable);
    return dir ? dir : "";
}

struct ConnectionCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultClearer>;

// libpq's messages end in a newline, which reads badly inside a gtest line.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The cluster's base URL, written by postgres-cluster.sh as one line.
std::string readBaseUrl(const std::string& dir) {
    std::ifstream in(dir + "/url");
    std::string url;
    if (!in || !std::getline(in, url) || trimmed(url).empty()) {
        ADD_FAILURE() << "no PostgreSQL cluster in " << dir << " (" << kClusterVariable
                      << "): start one with tests/support/postgres-cluster.sh start " << dir;
        return "";
    }
    return trimmed(url);
}

// The base URL with its database swapped for another; any query after the
// path stays. The URL's form is the one postgres-cluster.sh writes:
// postgresql://user@host:port/database.
std::string withDatabase(const std::string& base, const std::string& database) {
    auto scheme = base.find("://");
    auto path = base.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (path == std::string::npos) return base + "/" + database;
    auto query = base.find('?', path);
    return base.substr(0, path + 1) + database + (query == std::string::npos ? "" : base.substr(query));
}

// Only [a-z0-9_], so the name needs no quoting rules beyond the plain double
// quotes. The process id keeps test programs running side by side apart,
// the counter keeps databases of one process apart, and the time keeps a
// reused process id from meeting a database a crashed run left behind.
std::string uniqueName() {
    static std::atomic<unsigned> counter{0};
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    return "test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(micros);
}

void ignoreNotice(void*, const char*) {}

Connection connect(const std::string& url) {
    // The URL is expanded first, so the keywords after it add to it.
    const char* const keywords[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* const values[] = {url.c_str(), "10", "ardenmark-tests", nullptr};
    Connection connection(PQconnectdbParams(keywords, values, 1));
    if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect to PostgreSQL at " << url << ": "
                      << (connection ? trimmed(PQerrorMessage(connection.get())) : "out of memory");
        return nullptr;
    }
    // "does not exist, skipping" and the like are no news to a test.
    PQsetNoticeProcessor(connection.get(), ignoreNotice, nullptr);
    return connection;
}

bool execute(PGconn* connection, const std::string& sql) {
    Result result(PQexec(connection, sql.c_str()));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ADD_FAILURE() << sql << ": " << trimmed(PQerrorMessage(connection));
        return false;
    }
    return true;
}

// The one value a query answers, or empty when it fails.
std::string singleValue(PGconn* connection, const std::string& sql) {
    Result result(PQexec(connection, sql.c_str()));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) return "";
    return PQgetvalue(result.get(), 0, 0);
}

// Ends the connections a test left open on the database and waits until
// their server processes are gone. DROP DATABASE would wait for them too,
// but it looks again only every tenth of a second, and a connection the
// server under test has just closed is often still there at the first look.
void closeOtherConnections(PGconn* connection, const std::string& database) {
    const std::string others =
        " FROM pg_stat_activity WHERE datname = '" + database + "' AND pid <> pg_backend_pid()";
    if (singleValue(connection, "SELECT count(pg_terminate_backend(pid))" + others) == "0") return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (singleValue(connection, "SELECT count(*)" + others) != "0" &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

bool postgresRequested() { return !clusterDir().empty(); }

TestDatabase::TestDatabase() {
    if (!postgresRequested()) return;
    adminUrl_ = readBaseUrl(clusterDir());
    if (adminUrl_.empty()) return;
    auto connection = connect(adminUrl_);
    if (!connection) return;
    auto name = uniqueName();
    // Since 15 a new database is written through the log by default; on a
    // cluster without fsync, copying the template's files is about twice
    // as quick when many tests make their databases at once.
    bool fileCopy = PQserverVersion(connection.get()) >= 150000;
    if (!execute(connection.get(),
                 "CREATE DATABASE \"" + name + "\"" + (fileCopy ? " STRATEGY FILE_COPY" : "")))
        return;
    name_ = name;
    url_ = withDatabase(adminUrl_, name_);
}

TestDatabase::~TestDatabase() {
    if (name_.empty()) return;
    auto connection = connect(adminUrl_);
    if (!connection) return;
    closeOtherConnections(connection.get(), name_);
    // FORCE catches a connection opened since; servers before 13 lack it.
    bool force = PQserverVersion(connection.get()) >= 130000;
    execute(connection.get(), "DROP DATABASE IF EXISTS \"" + name_ + "\"" + (force ? " WITH (FORCE)" : ""));
}

}  // namespace testing_support
