#pragma once
// A project folder made from the template database, opened through the master client, for the
// tests of the record sets and the row bindings.
#include "engine/db/KodrinClient.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace recordset_test {

// Output of the sqlite3 command line tool for one statement on a database file.
std::string Sqlite3(const std::string& path, const std::string& sql);

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Run on the project database before it is opened.
    virtual void PrepareDatabase(const std::string&) {}

    std::string DatabasePath() const { return dir_.file("qvx_v160.MDB"); }
    std::string Query(const std::string& sql) const { return Sqlite3(DatabasePath(), sql); }

    suite_testing::TempDir dir_;
    std::unique_ptr<KodrinMasterClient> master_;
};

}  // namespace recordset_test
