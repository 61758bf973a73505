#pragma once
// Each test gets a fresh copy of a database converted with the program's schema steps. The
// converted template is built once and kept in the build tree, keyed by the steps' hash, so the
// many test processes ctest starts in parallel share it.
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ovex::test {

// Path of the converted template, building it when it is missing.
std::string ConvertedTemplate();
// A new file name in the cache folder (not created).
std::string UniqueDatabasePath(const std::string& prefix);
// A fresh copy of the template; the caller deletes it.
std::string NewDatabaseCopy();

class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    kestro::db::Database& Db() { return *FDb; }
    const std::string& DatabasePath() const { return FPath; }
    // A second connection to the same file, as another workstation would have.
    std::unique_ptr<kestro::db::Database> OpenSecondConnection() const;

private:
    std::unique_ptr<kestro::db::Database> FDb;
    std::string FPath;
};

} // namespace ovex::test
