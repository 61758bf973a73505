#pragma once
// Where the database is: a local file opened by the embedded engine, or a server
// ("host:/path/db.fdb", "host/3050:alias"). Credentials for a server come from the environment
// (OVEX_DB_USER, OVEX_DB_PASSWORD) or from a prompt the program supplies; never from the source.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kestro::db {

struct Credentials {
    std::string User;
    std::string Password;
};

// Asked with the server's connection text when the environment gives no credentials.
using CredentialsPrompt = std::function<std::optional<Credentials>(const std::string& server)>;

struct ConnectionTarget {
    bool Remote = false;
    std::string Service; // absolute path for a local file, the text as given for a server
};

ConnectionTarget ParseConnectionText(const std::string& text);

// OVEX_DATABASE when set, else <projectRoot>/data/ovex.fdb.
std::string DefaultDatabasePath(const std::filesystem::path& projectRoot);

// The SOCI connection text; values are quoted when they hold blanks or quotes.
std::string SociConnectString(const ConnectionTarget& target, const std::optional<Credentials>& credentials);

} // namespace kestro::db
