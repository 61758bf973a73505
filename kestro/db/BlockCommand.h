#pragma once
// A block of statements gathered while work is prepared and run together: each text with its
// named parameters, given back as a list or run in one transaction 1 (all or nothing).
#include "kestro/db/Params.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestro::db {

class Database;

class TBlockCommand {
public:
    struct Comando {
        std::string SQL;
        NamedParams Params;
    };

    // Values go as parameters, never into the text. An empty text is refused.
    void Add(std::string sql, NamedParams params = {});
    void Clear() { FComandos.clear(); }
    std::size_t Count() const { return FComandos.size(); }
    bool IsEmpty() const { return FComandos.empty(); }
    const std::vector<Comando>& Comandos() const { return FComandos; }
    // The texts, in the order they were added.
    std::vector<std::string> GetList() const;

    // Runs every statement in order inside transaction 1 (nested in the caller's when open); the
    // first failure rolls all of them back and raises with the statement and its parameters.
    // Gives the rows affected in total.
    long long Executar(Database& db) const;

private:
    std::vector<Comando> FComandos;
};

} // namespace kestro::db
