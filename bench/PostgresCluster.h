#pragma once
// A PostgreSQL world for the load bench: a throwaway cluster of its own,
// started with the test suite's tests/support/postgres-cluster.sh in a
// fresh folder and removed again when the object goes, and a few plain
// libpq calls to set it up and read its figures.
//
//   PostgresCluster cluster;
//   std::string error;
//   if (!cluster.start(error)) ...
//   std::string url = withDatabase(cluster.baseUrl(), "ardenmark_load");
//
// The script tunes its clusters for tests (fsync off); a bench that wants
// the figures of a real deployment turns it back on with setFsync(). Only
// the process that started a cluster stops it, so that a forked child
// that leaves by its destructors cannot take the cluster with it.

#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class PostgresCluster {
  public:
    PostgresCluster() = default;
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster() { stop(); }

    // A fresh cluster in a new folder under /tmp (a folder of its own, as
    // under root the cluster belongs to "nobody", who must reach it).
    bool start(std::string& error) {
        char folder[] = "/tmp/ardenmark-postgres-XXXXXX";
        if (!mkdtemp(folder)) {
            error = "cannot make a folder for the cluster";
            return false;
        }
        folder_ = folder;
        owner_ = getpid();
        std::fflush(nullptr);
        FILE* output = popen(command("start").c_str(), "r");
        if (!output) {
            error = "cannot run " + script();
            return false;
        }
        char line[512];
        while (std::fgets(line, sizeof line, output)) url_ = line;
        int status = pclose(output);
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
        if (status != 0 || url_.rfind("postgresql://", 0) != 0) {
            error = script() + " start " + folder_ + " failed";
            return false;
        }
        return true;
    }

    // Stops the cluster and removes its folder; does nothing twice, nor in
    // any process but the one that started it.
    void stop() {
        if (folder_.empty() || getpid() != owner_) return;
        std::fflush(nullptr);
        if (std::system(command("stop").c_str()) != 0)
            std::fprintf(stderr, "could not stop the cluster in %s\n", folder_.c_str());
        folder_.clear();
        url_.clear();
    }

    const std::string& baseUrl() const { return url_; }
    const std::string& folder() const { return folder_; }

    // The postmaster, from the first line of its pid file; -1 when none runs.
    pid_t postmaster() const {
        if (folder_.empty()) return -1;
        std::ifstream file(folder_ + "/data/postmaster.pid");
        long pid = -1;
        return file >> pid ? static_cast<pid_t>(pid) : -1;
    }

  private:
    static std::string script() { return ARDENMARK_SOURCE_DIR "/tests/support/postgres-cluster.sh"; }
    std::string command(const char* action) const {
        return "bash '" + script() + "' " + action + " '" + folder_ + "'" +
               (std::string(action) == "start" ? "" : " >/dev/null");
    }

    std::string folder_;
    std::string url_;
    pid_t owner_ = -1;
};

// --- libpq ------------------------------------------------------------------

// `url` with its database (the path after the host) replaced by `name`.
inline std::string withDatabase(const std::string& url, const std::string& name) {
    size_t scheme = url.find("://");
    size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (path == std::string::npos) return url + "/" + name;
    size_t query = url.find('?', path);
    return url.substr(0, path + 1) + name + (query == std::string::npos ? "" : url.substr(query));
}

// A connection that closes itself.
class PostgresConnection {
  public:
    explicit PostgresConnection(const std::string& url) : connection_(PQconnectdb(url.c_str())) {}
    ~PostgresConnection() { PQfinish(connection_); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    bool ok() const { return PQstatus(connection_) == CONNECTION_OK; }
    std::string error() const { return PQerrorMessage(connection_); }

    // Runs `sql`, which may hold several statements; false with the
    // server's message in `error` when any fails.
    bool execute(const std::string& sql, std::string& error) {
        PGresult* result = PQexec(connection_, sql.c_str());
        ExecStatusType status = PQresultStatus(result);
        bool done = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!done) error = PQerrorMessage(connection_);
        PQclear(result);
        return done;
    }

    // The first field of the first row of `sql`'s answer.
    std::optional<std::string> value(const std::string& sql) {
        PGresult* result = PQexec(connection_, sql.c_str());
        std::optional<std::string> found;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 && PQnfields(result) > 0)
            found = PQgetvalue(result, 0, 0);
        PQclear(result);
        return found;
    }

    // Every row of `sql`'s answer, its fields joined by `separator`.
    std::optional<std::vector<std::string>> rows(const std::string& sql, char separator) {
        PGresult* result = PQexec(connection_, sql.c_str());
        std::optional<std::vector<std::string>> found;
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            found.emplace();
            for (int row = 0; row < PQntuples(result); ++row) {
                std::string joined;
                for (int field = 0; field < PQnfields(result); ++field) {
                    if (field > 0) joined += separator;
                    joined += PQgetvalue(result, row, field);
                }
                found->push_back(std::move(joined));
            }
        }
        PQclear(result);
        return found;
    }

  private:
    PGconn* connection_;
};

// Sets fsync cluster-wide (a superuser's ALTER SYSTEM, which outlives the
// script's postgresql.conf) and waits for a new session to see it: fsync
// takes effect on a reload, which the backends pick up in their own time.
inline bool setFsync(const std::string& url, bool on, std::string& error) {
    const char* wanted = on ? "on" : "off";
    {
        PostgresConnection connection(url);
        if (!connection.ok()) {
            error = connection.error();
            return false;
        }
        if (!connection.execute(std::string("ALTER SYSTEM SET fsync = ") + wanted, error) ||
            !connection.execute("SELECT pg_reload_conf()", error))
            return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        PostgresConnection connection(url);
        if (connection.ok() && connection.value("SHOW fsync") == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = std::string("fsync is still not ") + wanted + " after a reload";
    return false;
}
