#include "kestro/db/ConnectionString.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>

namespace kestro::db {

namespace {

bool IsHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == '[' || c == ']';
}

// The connection text's reader takes a value as it stands up to a blank, or between double
// quotes (which it cannot escape); single quotes mean nothing to it.
std::string Option(const char* name, const std::string& value) {
    bool blank = value.empty();
    for (char c : value) blank = blank || std::isspace(static_cast<unsigned char>(c));
    if (!blank && value.front() != '"') return fmt::format("{}={}", name, value);
    if (value.find('"') == std::string::npos) return fmt::format("{}=\"{}\"", name, value);
    if (std::string_view(name) == "service")
        throw Exception(fmt::format("O caminho do banco de dados não pode ter espaços e aspas duplas ao mesmo tempo: "
                                    "{}. Renomeie a pasta ou o arquivo.",
                                    value));
    throw Exception(fmt::format("O valor de {} da conexão não pode ter espaços e aspas duplas ao mesmo tempo", name));
}

} // namespace

ConnectionTarget ParseConnectionText(const std::string& raw) {
    std::string text = Trim(raw);
    if (text.empty()) throw Exception("Banco de dados não informado");
    ConnectionTarget target;
    std::size_t colon = text.find(':');
    if (colon != std::string::npos && colon > 1) {
        // host[/port]:path-or-alias; a one-letter prefix would be a drive, never a host here.
        std::string_view head = std::string_view(text).substr(0, colon);
        std::size_t slash = head.find('/');
        std::string_view host = head.substr(0, slash);
        bool hostOk = !host.empty();
        for (char c : host) hostOk = hostOk && IsHostChar(c);
        if (slash != std::string::npos) {
            std::string_view port = head.substr(slash + 1);
            hostOk = hostOk && !port.empty();
            for (char c : port) hostOk = hostOk && std::isalnum(static_cast<unsigned char>(c));
        }
        if (hostOk && colon + 1 < text.size()) {
            target.Remote = true;
            target.Service = text;
            return target;
        }
    }
    target.Service = std::filesystem::absolute(std::filesystem::path(text)).lexically_normal().string();
    return target;
}

std::string DefaultDatabasePath(const std::filesystem::path& projectRoot) {
    if (const char* env = std::getenv("OVEX_DATABASE"); env && *env) return env;
    return (projectRoot / "data" / "ovex.fdb").string();
}

std::string SociConnectString(const ConnectionTarget& target, const std::optional<Credentials>& credentials) {
    std::string out = Option("service", target.Service);
    // The embedded engine does not check a password; SYSDBA only names the owner of new objects.
    out += " " + Option("user", credentials ? credentials->User : std::string("SYSDBA"));
    if (credentials && !credentials->Password.empty()) out += " " + Option("password", credentials->Password);
    out += " charset=UTF8";
    return out;
}

} // namespace kestro::db
