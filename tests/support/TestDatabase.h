#pragma once
// A PostgreSQL database of a test's own, on the cluster the test suite
// starts with tests/support/postgres-cluster.sh.
//
// ctest points ARDENMARK_TEST_POSTGRES at the cluster's folder for the runs
// against PostgreSQL. There a TestDatabase creates a fresh, empty database
// under a name no other test process uses, and drops it again when it goes
// away, so tests running side by side never see each other's rows. Without
// the variable it does nothing and its URL is empty: the test uses SQLite.

#include <string>

namespace testing_support {

// True when ARDENMARK_TEST_POSTGRES names a cluster folder.
bool postgresRequested();

class TestDatabase {
  public:
    // Creates the database; on any failure the test fails with the
    // server's message and url() stays empty.
    TestDatabase();
    // Drops the database, closing whatever connections are still open on it.
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // A libpq connection URL for the new database, or empty when PostgreSQL
    // was not asked for or the database could not be made.
    const std::string& url() const { return url_; }
    const std::string& name() const { return name_; }

  private:
    std::string adminUrl_;
    std::string name_;
    std::string url_;
};

}  // namespace testing_support
