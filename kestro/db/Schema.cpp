/*
 * Brings a Firebird database up to the program's structure by running the numbered steps it has
 * not recorded. Converter makes sure the record table exists, takes a lock through a second
 * connection, checks that the recorded steps fit the program's, then runs the pending ones in
 * order and renews the lock after each. That order matters: the lock reads the record table, and
 * the list of recorded steps is read once the lock is taken. Step numbers must be sorted on both
 * sides, as the searches and the comparison of last steps rely on it.
 */
#include "kestro/db/Schema.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/db/Database.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/SqlKind.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace kestro::db {

namespace {

ObservadorEtapa gObservadorEtapa = nullptr;

bool TemTabelaVersoes(Database& db) {
    return db.PegarTemRegistro("RDB$RELATIONS", "1", "RDB$RELATION_NAME = 'OVEXVERSAOSCHEMA'");
}

// Tables without the record of the steps that made them: converting from the first step would
// fail half-way or, worse, succeed over someone else's tables.
void RecusarSemRegistro(Database& db) {
    if (TemTabelaVersoes(db) || !db.PegarTemRegistro("RDB$RELATIONS", "1", "coalesce(RDB$SYSTEM_FLAG, 0) = 0")) return;
    throw Exception(fmt::format("O banco de dados {} tem tabelas, mas não tem o registro das etapas de conversão "
                                "(tabela OVEXVERSAOSCHEMA): ele não é deste programa, ou o registro foi apagado. "
                                "Nada foi convertido; restaure uma cópia de segurança do banco.",
                                db.ConnectionText()));
}

// A failed query counts as "no", so the caller goes on to rethrow its first error instead of this
// one.
bool TemTabelasVersoesAgora(Database& db) {
    try {
        return TemTabelaVersoes(db);
    } catch (const std::exception&) {
        return false;
    }
}

void EnsureVersionTable(Database& db) {
    if (TemTabelaVersoes(db)) return;
    RecusarSemRegistro(db);
    db.ExecutarDDL("CREATE TABLE OVEXVERSAOSCHEMA (NUMERO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(100) NOT NULL, "
                   "DATAHORAAPLICADO TIMESTAMP NOT NULL)");
}

void CheckSteps(const std::vector<SchemaStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Gaps are allowed, repeats are not: 1, 3, 7 passes and 1, 3, 3 throws.
        if (steps[i].Number <= 0 || (i > 0 && steps[i].Number <= steps[i - 1].Number))
            throw Exception(fmt::format("Etapas de conversão fora de ordem ou repetidas: {}", steps[i].Name));
    }
}

[[noreturn]] void ConversaoEmAndamento(Database& db) {
    throw Exception(fmt::format("Uma conversão do banco de dados {} já está em andamento em outro programa ou outra "
                                "estação. Aguarde o término dela; nada foi alterado por esta.",
                                db.ConnectionText()));
}

// Held, on a connection of its own, for the whole conversion: the steps recorded are locked, and
// locked again as each step is recorded, so a second conversion of the same database (through a
// server, from another workstation) is told one is running before it runs any step.
class TravaConversao {
public:
    explicit TravaConversao(Database& db) : FDb(db), FConexao(db.OutraConexao(0)) { Renovar(); }

    void Renovar() {
        try {
            // The constructor's call finds no transaction open; later calls commit the earlier
            // one, which gives up its locks before they are taken again.
            if (FConexao->InTransaction(1)) FConexao->Commit(1);
            FConexao->StartTransaction(1); // a new snapshot: it sees the steps just recorded
            FConexao->ExecutarSQL("SELECT NUMERO FROM OVEXVERSAOSCHEMA WITH LOCK");
        } catch (const EDatabaseError& e) {
            if (e.ErroBanco() == TipoErroBanco::Bloqueio) ConversaoEmAndamento(FDb);
            throw;
        }
    }

private:
    Database& FDb;
    std::unique_ptr<Database> FConexao;
};

void ApplyStep(Database& db, const SchemaStep& step) {
    std::vector<std::string> statements = SplitSchemaScript(step.Sql);
    bool pendingDdl = false;
    bool partWritten = false;
    db.StartTransaction(1);
    try {
        for (const auto& statement : statements) {
            bool ddl = detail::IsDdl(statement);
            // For CREATE TABLE, INSERT, CREATE INDEX the commit falls just before the INSERT. Once
            // it is done a rollback can no longer undo the whole step, which partWritten remembers
            // for the error text.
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
        // Shares the transaction of the step's last statements, so a step whose end was rolled
        // back is not left recorded.
        db.ExecutarSQLDireto("INSERT INTO OVEXVERSAOSCHEMA (NUMERO, NOME, DATAHORAAPLICADO) "
                             "VALUES (:NUMERO, :NOME, CURRENT_TIMESTAMP)",
                             {{"NUMERO", step.Number}, {"NOME", step.Name}});
        db.Commit(1);
    } catch (const EInterrompido&) {
        // An interruption goes on to the caller as its own type rather than as a step failure.
        db.RollBack(1);
        throw;
    } catch (const std::exception& e) {
        db.RollBack(1);
        // Recorded meanwhile by another program: two conversions met on a database with no step yet.
        std::vector<int> recorded;
        // If this read fails too, `recorded` stays empty and the step's own error is reported.
        try {
            recorded = RecordedSchemaSteps(db);
        } catch (const std::exception&) {
        }
        // That message says nothing was changed, so it is not used once part of the step was
        // committed.
        if (!partWritten && std::binary_search(recorded.begin(), recorded.end(), step.Number)) ConversaoEmAndamento(db);
        throw Exception(fmt::format("Falha na conversão do banco de dados, etapa {}: {}{}", step.Name, e.what(),
                                    partWritten ? " (parte da etapa já tinha sido gravada)" : ""));
    }
    db.ClearStatementCache();
    if (gObservadorEtapa) gObservadorEtapa(step.Number);
}

} // namespace

void DefinirObservadorEtapa(ObservadorEtapa observador) { gObservadorEtapa = observador; }

void VerificarConversaoLivre(Database& db) {
    // The lock lives just for this statement: its constructor throws when another conversion holds
    // the rows. Without the table there is nothing to lock.
    if (TemTabelaVersoes(db)) TravaConversao trava(db);
}

void VerificarConvertivel(Database& db, const std::vector<SchemaStep>& steps) {
    RecusarSemRegistro(db);
    const std::vector<int> recorded = RecordedSchemaSteps(db);
    const int programLast = steps.empty() ? 0 : steps.back().Number;
    const int databaseLast = recorded.empty() ? 0 : recorded.back();
    if (databaseLast > programLast)
        throw Exception(fmt::format("O banco de dados {} é mais novo que o programa: o banco está na etapa {} da "
                                    "estrutura e o programa conhece até a etapa {}. Atualize o programa antes de usar "
                                    "este banco.",
                                    db.ConnectionText(), databaseLast, programLast));
    // Catches what the comparison above lets through: with program steps 1, 2, 4 and recorded 1,
    // 3, the last number 3 is not above 4, yet the program does not know step 3.
    for (int number : recorded) {
        const bool known = std::any_of(steps.begin(), steps.end(), [&](const SchemaStep& s) { return s.Number == number; });
        if (!known)
            throw Exception(fmt::format("O banco de dados {} registra a etapa {} da estrutura, que este programa não "
                                        "conhece: ele foi convertido por outra versão do programa. Use a versão que o "
                                        "converteu, ou restaure uma cópia de segurança do banco.",
                                        db.ConnectionText(), number));
    }
}

int EtapasPendentes(Database& db, const std::vector<SchemaStep>& steps) {
    const std::vector<int> recorded = RecordedSchemaSteps(db);
    int pending = 0;
    // Looks at each number, not just the last: with steps 1, 2, 3 and recorded 1, 3 the answer is
    // 1.
    for (const auto& step : steps)
        if (!std::binary_search(recorded.begin(), recorded.end(), step.Number)) ++pending;
    return pending;
}

std::vector<int> RecordedSchemaSteps(Database& db) {
    std::vector<int> out;
    if (!db.PegarTemRegistro("RDB$RELATIONS", "1", "RDB$RELATION_NAME = 'OVEXVERSAOSCHEMA'")) return out;
    // Sorted because callers use binary_search and take back() as the highest.
    auto ds = db.ExecutarSQL("SELECT NUMERO FROM OVEXVERSAOSCHEMA ORDER BY NUMERO");
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->Field(0).AsInt());
    return out;
}

int Converter(Database& db, std::function<void()> afterConversion,
              std::function<void(const SchemaStep&)> depoisDaEtapa) {
    return Converter(db, EmbeddedSchemaSteps(), std::move(afterConversion), std::move(depoisDaEtapa));
}

int Converter(Database& db, const std::vector<SchemaStep>& steps, std::function<void()> afterConversion,
              std::function<void(const SchemaStep&)> depoisDaEtapa) {
    // ApplyStep starts and ends transaction 1 itself, which would cut across one the caller had
    // open.
    if (db.InTransaction(1)) throw Exception("A conversão do banco de dados não pode rodar dentro de uma transação aberta");
    CheckSteps(steps);
    try {
        EnsureVersionTable(db);
    } catch (const EDatabaseError&) {
        // Made meanwhile by another conversion of the same new database.
        if (TemTabelasVersoesAgora(db)) ConversaoEmAndamento(db);
        throw;
    }
    TravaConversao trava(db);
    VerificarConvertivel(db, steps);
    std::vector<int> recorded = RecordedSchemaSteps(db);
    int ran = 0;
    for (const auto& step : steps) {
        if (std::binary_search(recorded.begin(), recorded.end(), step.Number)) continue;
        ApplyStep(db, step);
        ++ran;
        if (depoisDaEtapa) depoisDaEtapa(step);
        // Takes in the row just recorded; after the first step of a new database it is the first
        // row there is to lock.
        trava.Renovar();
    }
    // Runs while `trava` is still held, so the follow-up work is covered by the same lock.
    if (ran > 0 && afterConversion) afterConversion();
    return ran;
}

} // namespace kestro::db
