#include "support/DatabaseFixture.h"

#include "kestro/db/Schema.h"

#include <fmt/format.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ovex::test {

namespace {
fs::path CacheDir() {
    fs::path dir = OVEX_TEST_CACHE_DIR;
    fs::create_directories(dir);
    return dir;
}
} // namespace

std::string UniqueDatabasePath(const std::string& prefix) {
    std::random_device random;
    std::uint64_t tag = (std::uint64_t(random()) << 32) ^ random();
    return (CacheDir() / fmt::format("{}-{}-{:016x}.fdb", prefix, ::getpid(), tag)).string();
}

std::string ConvertedTemplate() {
    fs::path done = CacheDir() / fmt::format("schema-{}.fdb", kestro::db::EmbeddedSchemaHash().substr(0, 16));
    if (fs::exists(done)) return done.string();
    // Built under a name of our own and renamed in one step: a process that finds the final
    // name finds a whole file; two builders racing just replace one good file with another.
    std::string building = UniqueDatabasePath("building");
    try {
        kestro::db::Database db;
        db.Open(building);
        kestro::db::Converter(db);
        db.Close();
        fs::rename(building, done);
    } catch (...) {
        std::error_code ignored;
        fs::remove(building, ignored);
        throw;
    }
    return done.string();
}

std::string NewDatabaseCopy() {
    std::string copy = UniqueDatabasePath("test");
    fs::copy_file(ConvertedTemplate(), copy);
    return copy;
}

void DatabaseFixture::SetUp() {
    FPath = NewDatabaseCopy();
    FDb = std::make_unique<kestro::db::Database>();
    FDb->Open(FPath);
}

void DatabaseFixture::TearDown() {
    FDb.reset();
    std::error_code ignored;
    if (!FPath.empty()) fs::remove(FPath, ignored);
}

std::unique_ptr<kestro::db::Database> DatabaseFixture::OpenSecondConnection() const {
    auto other = std::make_unique<kestro::db::Database>();
    other->Open(FPath);
    return other;
}

} // namespace ovex::test
