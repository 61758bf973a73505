/*
 * Gives each test a database with an application context on it, and helpers that write rows. The
 * context is built after the database and released before it. Rows go through one general insert;
 * the configuration row first merges the caller's columns over a set of defaults.
 */
#include "pack/PackFixture.h"

#include "kestro/core/Date.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex::test {

void PackFixture::SetUp() {
    DatabaseFixture::SetUp();
    FContext = std::make_unique<kestro::app::Context>();
    FContext->SetDatabase(&Db());
}

void PackFixture::TearDown() {
    // The context holds the database's address, so it goes first.
    FContext.reset();
    DatabaseFixture::TearDown();
}

void PackFixture::Inserir(const std::string& tabela, const kestro::db::NamedParams& colunas) {
    std::vector<std::string> nomes, marcas;
    for (const auto& c : colunas) {
        // Names become part of the SQL text and values travel as parameters: CODIGOBEM gives
        // "CODIGOBEM" and ":CODIGOBEM".
        nomes.push_back(c.Name);
        marcas.push_back(":" + c.Name);
    }
    Db().ExecutarSQLDireto("insert into " + tabela + " (" + kestro::Join(nomes, ", ") + ") values (" +
                               kestro::Join(marcas, ", ") + ")",
                           colunas);
}

void PackFixture::InserirCfgEmpresaPat(int empresa, const kestro::db::NamedParams& colunas) {
    kestro::db::NamedParams row{{"CODIGOEMPRESA", empresa},
                                {"DATAINICIALEXERC", kestro::Date::FromYMD(2024, 1, 1)},
                                {"DATAFINALEXERC", kestro::Date::FromYMD(2024, 12, 31)},
                                {"USACONTROLEGRUPO", "0"},
                                {"UTILIZARATEIOGERENCIAL", "0"},
                                {"TIPOCONTABILIZACAO", 1}};
    Inserir("CFGEMPRESAPAT", Substituir(std::move(row), colunas));
}

kestro::db::NamedParams PackFixture::Substituir(kestro::db::NamedParams row, const kestro::db::NamedParams& troca) {
    // An added column can be matched by later entries, so when a name is repeated in `troca` the
    // last value wins.
    for (const auto& c : troca) {
        bool replaced = false;
        for (auto& r : row)
            if (kestro::SameText(r.Name, c.Name)) {
                r.Val = c.Val;
                replaced = true;
            }
        if (!replaced) row.push_back(c);
    }
    return row;
}

} // namespace ovex::test
