#pragma once
// A converted database with two companies, the asset plug-in loaded by the framework's loader
// and a scripted person answering the registers' questions.
#include "pack/PackFixture.h"

#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <cstdint>
#include <string>

namespace ovex::test {

// Internal to each test file: fixtures with other argument orders must never be mixed up by the linker.
static inline kestro::Date D(int y, int m, int d) {
    return kestro::Date::FromYMD(y, m, d);
}

class BemFixture : public PackFixture {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Public, so the tables of cases can prepare their rows.
    using DatabaseFixture::Db;
    using PackFixture::Ctx;
    using PackFixture::Inserir;
    // A row of `tabela`: `row`'s columns, each replaced by or completed with those of `colunas`.
    void Inserir(const std::string& tabela, kestro::db::NamedParams row, const kestro::db::NamedParams& colunas);

    // An asset row of company `empresa`; value 1000, quantity 10, acquired 10/03/2024.
    void InserirBem(std::int64_t codigo, int empresa, std::int64_t numero, int adicao,
                    const kestro::db::NamedParams& colunas = {});
    void InserirAlocacao(std::int64_t codigo, std::int64_t bem, int estab, double quantidade, double valor,
                         const kestro::db::NamedParams& colunas = {});
    // The branch's month of `dia`, posted.
    void Contabilizar(int empresa, int estab, kestro::Date dia);
    void InserirCfgBem(std::int64_t codigo, std::int64_t bem, int tipoDepreciacao, kestro::Date inicio);
    long long Contar(const std::string& tabela, const std::string& where = "");
    kestro::Value Ler(const std::string& tabela, const std::string& coluna, const std::string& where);

    // The class created by name, as the framework owns it.
    kestro::TnDMClientDataSet& Cadastro(const std::string& classe = "TOvexDMPATBEM");
    // The asset register with its form built, as the menu opens it.
    kestro::TnDMClientDataSet& CadastroComForm();

protected:
    kestro::ui::ScriptedUserInterface Ui;
    kestro::expr::FunctionRegistry Funcoes;
};

} // namespace ovex::test
