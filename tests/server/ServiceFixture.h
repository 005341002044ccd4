#pragma once
// The game service without HTTP for the server's tests: the tests' small
// catalogs, a world in a temporary folder (or in a PostgreSQL database of
// the test's own, in the runs against PostgreSQL) on a clock the test moves
// by hand, and the service over it, which a test asks as the HTTP layer
// would.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ServerFixture.h"
#include "server/Catalog.h"
#include "server/GameService.h"
#include "server/World.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

namespace server_tests {

class ServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server::Catalog catalog;
        std::string error;
        ASSERT_TRUE(catalog.loadTexts(kBuildings, kUnits, error)) << error;
        server::WorldOptions options;
        options.file = database_.url().empty() ? folder_.file("world.db3") : database_.url();
        options.clock = [this] { return clock_; };
        world_ = server::World::open(options, std::move(catalog), error);
        ASSERT_TRUE(world_) << error;
        service_ = std::make_unique<server::GameService>(*world_);
    }

    testing_support::TempDir folder_;
    testing_support::TestDatabase database_;
    int64_t clock_ = 1750000000;
    std::unique_ptr<server::World> world_;
    std::unique_ptr<server::GameService> service_;
};

}  // namespace server_tests
