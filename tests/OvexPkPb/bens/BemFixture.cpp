/*
 * Prepares the database, the company data and the plug-ins that the asset tests run against, and
 * writes and reads the rows they need. SetUp leaves companies 1 and 2 with branches 1 and 2 each,
 * and makes company 1, branch 1 the current one. The row helpers build a set of default columns
 * and hand it to the three-argument Inserir, which merges the caller's columns before the base
 * fixture writes the row. These rows go straight to the tables, while a register is created by
 * class name from the context, after SetUp has loaded the plug-ins.
 */
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Date.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

#include <utility>

namespace ovex::test {

using kestro::Value;

void BemFixture::SetUp() {
    PackFixture::SetUp();
    // The context gets the addresses of two fixture members and does not own them, so both must
    // live until TearDown has finished with the registers.
    Ctx().SetUI(&Ui);
    Ctx().SetExpressoes(&Funcoes);
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    Ctx().GetGlobals().SetExternalVar("gCodigoEstab", "1");
    // Branch codes repeat in each company, so a branch is identified only by company and code
    // together.
    for (int e : {1, 2}) {
        Inserir("EMPRESA", {{"CODIGOEMPRESA", e}, {"NOMEEMPRESA", "Empresa " + std::to_string(e)}});
        InserirCfgEmpresaPat(e);
        for (int f : {1, 2})
            Inserir("ESTAB", {{"CODIGOEMPRESA", e}, {"CODIGOESTAB", f}});
    }
    // The package must outlive the plug-in: the test uses it itself, so it is not unloaded with it.
    pack::ControlePat(Ctx()).SetCodigoEmpresa(1);
    // The detail pages' field expressions call functions of the main plug-in.
    for (const char* plugin : {OVEX_PK_PLUGIN, OVEX_PKPB_PLUGIN})
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(plugin)) << testing::PrintToString(Ctx().Plugins().Falhas());
}

// The order matters: registers run code that lives in the plug-ins, so they are destroyed while
// that code is still loaded, and the base fixture goes last.
void BemFixture::TearDown() {
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos();
    PackFixture::TearDown();
}

// Calls with two arguments go directly to the base version, which this overload would hide without
// the using declaration in the class.
void BemFixture::Inserir(const std::string& tabela, kestro::db::NamedParams row,
                         const kestro::db::NamedParams& colunas) {
    PackFixture::Inserir(tabela, Substituir(std::move(row), colunas));
}

// The caller chooses the key and the number, and none of the register's checks run. Both dates are
// equal, so the default row does not break the rule that incorporation may not precede
// acquisition.
void BemFixture::InserirBem(std::int64_t codigo, int empresa, std::int64_t numero, int adicao,
                            const kestro::db::NamedParams& colunas) {
    kestro::db::NamedParams row{{"CODIGOBEM", Value(static_cast<long long>(codigo))},
                                {"CODIGOEMPRESA", empresa},
                                {"NUMEROBEM", Value(static_cast<long long>(numero))},
                                {"ADICAO", adicao},
                                {"DATAAQUISICAO", D(2024, 3, 10)},
                                {"DATAINCORPORACAO", D(2024, 3, 10)},
                                {"QUANTIDADE", 10.0},
                                {"VALOR", 1000.0},
                                {"DESCRISAO", "Torno"}};
    Inserir("PATBEM", std::move(row), colunas);
}

// The company is fixed at 1 unless `colunas` replaces it. The start date matches the acquisition
// date that InserirBem writes.
void BemFixture::InserirAlocacao(std::int64_t codigo, std::int64_t bem, int estab, double quantidade,
                                 double valor, const kestro::db::NamedParams& colunas) {
    kestro::db::NamedParams row{{"CODIGOBEMCONTACONTABIL", Value(static_cast<long long>(codigo))},
                                {"CODIGOEMPRESA", 1},
                                {"CODIGOBEM", Value(static_cast<long long>(bem))},
                                {"CODIGOESTAB", estab},
                                {"CONTACTB", Value(1231LL)},
                                {"DATAINICIAL", D(2024, 3, 10)},
                                {"QUANTIDADE", quantidade},
                                {"VALOR", valor}};
    Inserir("PATBEMCONTACONTABIL", std::move(row), colunas);
}

// Takes any day and posts its whole month. The last day is the first of the next month minus one,
// which needs no table of month lengths: 10/12/2024 gives 01/01/2025 less a day, 31/12/2024.
void BemFixture::Contabilizar(int empresa, int estab, kestro::Date dia) {
    const kestro::Date inicio = kestro::Date::FromYMD(dia.Year(), dia.Month(), 1);
    const kestro::Date proximo = dia.Month() == 12 ? kestro::Date::FromYMD(dia.Year() + 1, 1, 1)
                                                   : kestro::Date::FromYMD(dia.Year(), dia.Month() + 1, 1);
    Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", empresa},
                                        {"CODIGOESTAB", estab},
                                        {"DATAINICIAL", inicio},
                                        {"DATAFINAL", proximo.AddDays(-1)}});
}

// Type 1 gets only the base columns, type 2 gets both the value and the life of 60, and type 4
// gets the value without a life.
void BemFixture::InserirCfgBem(std::int64_t codigo, std::int64_t bem, int tipoDepreciacao,
                               kestro::Date inicio) {
    kestro::db::NamedParams campos{{"CODIGOCFGBEM", Value(static_cast<long long>(codigo))},
                                   {"CODIGOEMPRESA", 1},
                                   {"CODIGOBEM", Value(static_cast<long long>(bem))},
                                   {"TIPODEPRECIACAO", tipoDepreciacao},
                                   {"DATAINICIAL", inicio}};
    // What the register demands of a corporate method, so the row can be charged by.
    if (tipoDepreciacao != 1) campos.push_back({"VALORSOCIETARIO", 1000.0});
    if (tipoDepreciacao == 2 || tipoDepreciacao == 3 || tipoDepreciacao == 5) campos.push_back({"VIDAUTIL", 60});
    Inserir("PATCFGBEM", campos);
}

long long BemFixture::Contar(const std::string& tabela, const std::string& where) {
    return Db().PegarValorCampo(tabela, "count(*)", where).AsInteger();
}

// Returns one value, so `where` should pick a single row, for example by CODIGOBEM.
Value BemFixture::Ler(const std::string& tabela, const std::string& coluna, const std::string& where) {
    return Db().PegarValorCampo(tabela, coluna, where);
}

kestro::TnDMClientDataSet& BemFixture::Cadastro(const std::string& classe) {
    // The framework keeps ownership: the reference is good until DestroyAllOwned, and a test must
    // not delete it. EXPECT is used because ASSERT needs a function returning void.
    auto* cadastro = dynamic_cast<kestro::TnDMClientDataSet*>(&Ctx().CriarDM(classe));
    EXPECT_NE(cadastro, nullptr) << classe;
    return *cadastro;
}

kestro::TnDMClientDataSet& BemFixture::CadastroComForm() {
    kestro::TnDMClientDataSet& cadastro = Cadastro();
    cadastro.CriarForm();
    return cadastro;
}

} // namespace ovex::test
