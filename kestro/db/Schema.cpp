#include "kestro/db/Schema.h"

#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlKind.h"

#include <fmt/format.h>

#include <algorithm>

namespace kestro::db {

namespace {

void EnsureVersionTable(Database& db) {
    if (db.PegarTemRegistro("RDB$RELATIONS", "1", "RDB$RELATION_NAME = 'OVEXVERSAOSCHEMA'")) return;
    db.ExecutarDDL("CREATE TABLE OVEXVERSAOSCHEMA (NUMERO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(100) NOT NULL, "
                   "DATAHORAAPLICADO TIMESTAMP NOT NULL)");
}

void CheckSteps(const std::vector<SchemaStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].Number <= 0 || (i > 0 && steps[i].Number <= steps[i - 1].Number))
            throw Exception(fmt::format("Etapas de conversão fora de ordem ou repetidas: {}", steps[i].Name));
    }
}

void ApplyStep(Database& db, const SchemaStep& step) {
    std::vector<std::string> statements = SplitSchemaScript(step.Sql);
    bool pendingDdl = false;
    bool partWritten = false;
    db.StartTransaction(1);
    try {
        for (const auto& statement : statements) {
            bool ddl = detail::IsDdl(statement);
            if (!ddl && pendingDdl) {
                // The engine creates the step's tables at commit; data statements need them.
                db.Commit(1);
                partWritten = true;
                db.StartTransaction(1);
                pendingDdl = false;
            }
            db.ExecutarDDL(statement);
            pendingDdl = pendingDdl || ddl;
        }
        db.ExecutarSQLDireto("INSERT INTO OVEXVERSAOSCHEMA (NUMERO, NOME, DATAHORAAPLICADO) "
                             "VALUES (:NUMERO, :NOME, CURRENT_TIMESTAMP)",
                             {{"NUMERO", step.Number}, {"NOME", step.Name}});
        db.Commit(1);
    } catch (const std::exception& e) {
        db.RollBack(1);
        throw Exception(fmt::format("Falha na conversão do banco de dados, etapa {}: {}{}", step.Name, e.what(),
                                    partWritten ? "\nParte da etapa já foi gravada: restaure a cópia de segurança do "
                                                  "banco antes de tentar de novo."
                                                : ""));
    }
    db.ClearStatementCache();
}

} // namespace

std::vector<int> RecordedSchemaSteps(Database& db) {
    std::vector<int> out;
    if (!db.PegarTemRegistro("RDB$RELATIONS", "1", "RDB$RELATION_NAME = 'OVEXVERSAOSCHEMA'")) return out;
    auto ds = db.ExecutarSQL("SELECT NUMERO FROM OVEXVERSAOSCHEMA ORDER BY NUMERO");
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->Field(0).AsInt());
    return out;
}

int Converter(Database& db, std::function<void()> afterConversion) {
    return Converter(db, EmbeddedSchemaSteps(), std::move(afterConversion));
}

int Converter(Database& db, const std::vector<SchemaStep>& steps, std::function<void()> afterConversion) {
    if (db.InTransaction(1)) throw Exception("A conversão do banco de dados não pode rodar dentro de uma transação aberta");
    CheckSteps(steps);
    EnsureVersionTable(db);
    std::vector<int> recorded = RecordedSchemaSteps(db);
    int programLast = steps.empty() ? 0 : steps.back().Number;
    int databaseLast = recorded.empty() ? 0 : recorded.back();
    if (databaseLast > programLast)
        throw Exception(fmt::format("O banco de dados é mais novo que o programa: o banco está na etapa {} da estrutura "
                                    "e o programa conhece até a etapa {}. Atualize o programa antes de usar este banco.",
                                    databaseLast, programLast));
    int ran = 0;
    for (const auto& step : steps) {
        if (std::binary_search(recorded.begin(), recorded.end(), step.Number)) continue;
        ApplyStep(db, step);
        ++ran;
    }
    if (ran > 0 && afterConversion) afterConversion();
    return ran;
}

} // namespace kestro::db
