/*
 * Copies the rows of a client data set into a database table, one row at a time and inside one
 * transaction. Colunas first turns the data set's fields into a checked column list, from which
 * GravarCDS builds the texts of a count, an insert and an optional update. For each row the count
 * on the key decides between insert, update and skip, and the result tallies which one happened.
 */
#include "kestro/data/GravarCDS.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"

#include <fmt/format.h>

namespace kestro {

namespace {

struct Coluna {
    std::string Nome; // upper case: the parameter's name as well
    // Index in the data set's field list, used to read the same field from the cloned cursor.
    int Field;
    bool Chave;
};

std::vector<Coluna> Colunas(const TnClientDataSet& cds, std::string_view key) {
    std::vector<std::string> keys;
    for (const auto& part : Split(key, ';')) {
        std::string name = UpperCase(Trim(part));
        // A trailing separator, as in "A;B;", leaves an empty part that is skipped.
        if (name.empty()) continue;
        db::ValidarIdentificador(name);
        if (!cds.FindField(name)) throw EnField(name, fmt::format("Campo chave {} não existe em {}", name, cds.Name()));
        keys.push_back(std::move(name));
    }
    // Without a key the condition would be empty and the count, which ends in "where", would be
    // malformed.
    if (keys.empty()) throw Exception("Chave não informada para a gravação");
    std::vector<Coluna> out;
    for (int i = 0; i < cds.FieldCount(); ++i) {
        const TnField& f = cds.Fields(i);
        if (f.Calculated()) continue;
        std::string name = UpperCase(f.FieldName());
        // Field names become column and parameter names: only identifiers reach the text.
        if (!db::IsIdentificador(name) || name.find('.') != std::string::npos)
            throw EnField(f.FieldName(), fmt::format("Nome de campo inválido para gravação: \"{}\"", f.FieldName()));
        bool isKey = false;
        for (const auto& k : keys) isKey = isKey || k == name;
        out.push_back({std::move(name), i, isKey});
    }
    return out;
}

} // namespace

TnGravacaoCDS GravarCDS(db::Database& db, TnClientDataSet& cds, std::string_view table, bool overwrite,
                        std::string_view key) {
    db::ValidarIdentificador(table);
    if (!cds.Active()) throw Exception(fmt::format("O conjunto de dados {} não está aberto", cds.Name()));
    cds.CheckBrowseMode();
    const std::vector<Coluna> colunas = Colunas(cds, key);

    std::vector<std::string> names, params, sets, where;
    for (const auto& c : colunas) {
        names.push_back(c.Nome);
        params.push_back(":" + c.Nome);
        if (c.Chave) where.push_back(fmt::format("{0} = :{0}", c.Nome));
        else sets.push_back(fmt::format("{0} = :{0}", c.Nome));
    }
    // Keys A and B give "A = :A and B = :B", shared by the count and the update.
    const std::string condition = Join(where, " and ");

    TnGravacaoCDS result;
    auto cursor = cds.CloneCursor(true);
    db.StartTransaction(1);
    try {
        db::Statement exists(db, fmt::format("select count(*) from {} where {}", table, condition));
        db::Statement insert(db, fmt::format("insert into {} ({}) values ({})", table, Join(names, ", "),
                                             Join(params, ", ")));
        std::unique_ptr<db::Statement> update;
        // When each column is a key there is nothing to set, so no update is prepared; existing
        // rows still count as Alterados.
        if (overwrite && !sets.empty())
            update = std::make_unique<db::Statement>(
                db, fmt::format("update {} set {} where {}", table, Join(sets, ", "), condition));

        for (cursor->First(); !cursor->Eof(); cursor->Next()) {
            for (const auto& c : colunas) {
                Value v = cursor->Fields(c.Field).Value();
                // Key values go to all the statements, the others only to insert and update. A
                // Null key stops the loop midway, and the rollback below undoes the rows already
                // written.
                if (c.Chave) {
                    if (v.IsNull())
                        throw EnField(c.Nome, fmt::format("Campo chave {} sem valor no registro {} de {}", c.Nome,
                                                          cursor->RecNo(), cds.Name()));
                    exists.SetParam(c.Nome, v);
                }
                insert.SetParam(c.Nome, v);
                if (update) update->SetParam(c.Nome, v);
            }
            // The count runs again for each row, so a second row with the same key finds the first
            // one's insert and is updated or ignored.
            if (exists.Open()->Field(0).AsInteger() == 0) {
                insert.Execute();
                ++result.Inseridos;
            } else if (overwrite) {
                if (update) update->Execute();
                ++result.Alterados;
            } else {
                ++result.Ignorados;
            }
        }
        db.Commit(1);
    } catch (...) {
        // The statements live inside the try block, so they are already destroyed when the
        // rollback runs.
        db.RollBack(1);
        throw;
    }
    return result;
}

} // namespace kestro
