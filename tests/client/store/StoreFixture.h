#pragma once
// A fresh store for every test: the database file and the asset search path
// point into a temporary folder (catalogs are written there by the test),
// the settings that hold the player and the server clock are emptied, and
// the connection is closed again before the folder goes.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "store/Database.h"
#include "support/TempDir.h"
#include "util/Json.h"

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::instance().setDataDir(dir_.path());
        engine::FileUtils::instance().setSearchPaths({dir_.path()});
        Database::getInstance()->close();
        engine::Settings::instance().clearForTests();
    }

    void TearDown() override {
        Database::getInstance()->close();
        engine::Settings::instance().clearForTests();
    }

    // A JSON value for an import; it lives as long as the test.
    const rapidjson::Value& parse(const std::string& text) {
        documents_.push_back(std::make_unique<rapidjson::Document>());
        EXPECT_TRUE(json::parse(text, *documents_.back())) << text;
        return *documents_.back();
    }

    void writeFile(const std::string& name, const std::string& contents) {
        std::ofstream(dir_.file(name), std::ios::binary | std::ios::trunc) << contents;
    }

    // The number of rows of a table, -1 when it cannot be read.
    static int rows(const std::string& table) {
        Statement count = Database::getInstance()->query("SELECT COUNT(*) FROM " + table);
        return count.step() ? count.columnInt(0) : -1;
    }

    testing_support::TempDir dir_;
    std::vector<std::unique_ptr<rapidjson::Document>> documents_;
};
