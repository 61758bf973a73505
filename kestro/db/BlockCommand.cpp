/*
 * Executar hands each gathered text with its parameters to the Database and keeps the position of
 * the one being run. That position lets the handler tell a failed statement from a failed commit,
 * and build the location text added to the error.
 */
#include "kestro/db/BlockCommand.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/ParamNomes.h"

#include <fmt/format.h>

namespace kestro::db {

void TBlockCommand::Add(std::string sql, NamedParams params) {
    if (Trim(sql).empty()) throw Exception("Instrução SQL vazia no bloco de comandos");
    FComandos.push_back({std::move(sql), std::move(params)});
}

std::vector<std::string> TBlockCommand::GetList() const {
    std::vector<std::string> out;
    out.reserve(FComandos.size());
    for (const auto& c : FComandos) out.push_back(c.SQL);
    return out;
}

long long TBlockCommand::Executar(Database& db) const {
    long long rows = 0;
    // Outside the try: if the start itself fails, nothing was opened and no rollback is made.
    db.StartTransaction(1);
    // With 3 statements, 0 in the handler means the first one failed; 3 means all ran.
    std::size_t current = 0;
    try {
        for (; current < FComandos.size(); ++current)
            rows += db.ExecutarSQLDireto(FComandos[current].SQL, FComandos[current].Params);
        db.Commit(1);
    } catch (const std::exception& e) {
        db.RollBack(1);
        if (current >= FComandos.size()) throw; // the commit itself failed
        const Comando& c = FComandos[current];
        const std::string params = GetParamNomesValues(c.Params);
        const std::string where = fmt::format("\nInstrução {} de {}: {}{}", current + 1, FComandos.size(), c.SQL,
                                              params.empty() ? std::string() : "\nParâmetros: " + params);
        RelancarComLocal(e, where);
    }
    return rows;
}

} // namespace kestro::db
