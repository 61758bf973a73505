#pragma once
// A fresh converted database with an application context on it, and the rows the package's
// controls read.
#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/db/Params.h"

#include <memory>

namespace ovex::test {

class PackFixture : public DatabaseFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    kestro::app::Context& Ctx() { return *FContext; }

    // A CFGEMPRESAPAT row with the required columns filled (fiscal year 2024, every flag "0",
    // posting per account); `colunas` replaces or adds columns by name.
    void InserirCfgEmpresaPat(int empresa, const kestro::db::NamedParams& colunas = {});
    // An insert of the given columns into `tabela`, for the tests' own rows.
    void Inserir(const std::string& tabela, const kestro::db::NamedParams& colunas);
    // The row with the columns of `troca` put in place of its own (names compared without regard
    // to case) or added.
    static kestro::db::NamedParams Substituir(kestro::db::NamedParams row, const kestro::db::NamedParams& troca);

private:
    std::unique_ptr<kestro::app::Context> FContext;
};

} // namespace ovex::test
