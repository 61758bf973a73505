// The legacy audit over the legacy fixture's company, with three items whose shares were or were
// not brought down after a write-off: the findings of every audit under their titles, in order,
// the audit that runs nothing refused, and a finding opening its item.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParamGrid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Adds three items to branch 1 that differ only in their cost-centre share, so the comparison of
// values has one match and two kinds of difference to tell apart.
class AuditoriaPat : public SaldosFixture {
protected:
    void SetUp() override {
        SaldosFixture::SetUp();
        // 1,000.00 with 200.00 written off: shares of 800.00 agree, of 1,000.00 were never brought
        // down, of 700.00 are simply wrong.
        for (auto [item, partilha] : {std::pair{9, 800.0}, std::pair{10, 1000.0}, std::pair{11, 700.0}}) {
            // The item number serves as object number too, so each item gets an object of its own.
            Item(1, item, item, 1231, 1, D(1, 2, 2024), 1000, 0);
            // Leaves 1,000.00 - 200.00 = 800.00 on the account side; BAIXADO stays "0", so the
            // items remain open.
            Baixa(item, 1, D(30, 6, 2024), 2, 1, 1000, 200);
            Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", item, 5, D(1, 2, 2024), partilha);
        }
        // The base data has locations switched off, and the audit of missing locations would be
        // skipped. With them on, items without a location share come up, since only item 1 has
        // one.
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '1' where CODIGOEMPRESA = 1");
    }
    // Runs the audit for company 1 over the whole of 2024, with a new process each time, so
    // results of earlier calls stay readable. The outcome of Rodar is dropped on purpose: a
    // refused run is judged by its messages and empty grid.
    kestro::TnDMPowerParamGrid& Auditar(const std::string& auditoria, const std::string& estab = "1") {
        auto& p = dynamic_cast<kestro::TnDMPowerParamGrid&>(Processo("TOvexDPAuditoriaPat"));
        Rodar(p, {{"pAuditoria", auditoria}, {"pCodigoEmpresa", "1"}, {"pCodigoEstab", estab},
                  {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
        return p;
    }
};

TEST_F(AuditoriaPat, TodasAsAuditoriasEmOrdemSobOsTitulos) {
    auto& p = Auditar("1");
    // ID runs on through titles and findings alike, and a title row has no item, hence the empty
    // second cell. Items 2 and 6 are missing because they belong to branch 2. Item 9 is missing
    // from the last group because its share of 800,00 equals the account's value, as does item 4's
    // 600,00.
    EXPECT_THAT(
        Linhas(p.nClientDataSet(), {"ID", "CodigoPat", "Titulo", "MsgAuditoria"}),
        ElementsAre("1 |  |      Itens sem Centro de Custo | Itens sem Centro de Custo",
                    "2 | 7 |  | Item não possui nenhum Centro de Custo vinculado! Conta: 1232,  Item/Adição: 7/0",
                    "3 |  |      Itens sem Local Físico | Itens sem Local Físico",
                    "4 | 4 |  | Item não possui nenhum Local Físico vinculado! Conta: 1231,  Item/Adição: 4/0",
                    "5 | 7 |  | Item não possui nenhum Local Físico vinculado! Conta: 1232,  Item/Adição: 7/0",
                    "6 | 8 |  | Item não possui nenhum Local Físico vinculado! Conta: 1232,  Item/Adição: 8/0",
                    "7 | 9 |  | Item não possui nenhum Local Físico vinculado! Conta: 1231,  Item/Adição: 9/0",
                    "8 | 10 |  | Item não possui nenhum Local Físico vinculado! Conta: 1231,  Item/Adição: 10/0",
                    "9 | 11 |  | Item não possui nenhum Local Físico vinculado! Conta: 1231,  Item/Adição: 11/0",
                    "10 |  |      Valores Conta Contábil X Centro de Custo diferentes | Valores Conta Contábil X "
                    "Centro de Custo diferentes",
                    "11 | 10 |  | Item possui diferenças entre o valor de Conta Contábil (800,00) e Centro de Custo "
                    "(1.000,00)! Conta: 1231,  Item/Adição: 10/0",
                    "12 | 11 |  | Item possui diferenças entre o valor de Conta Contábil (800,00) e Centro de Custo "
                    "(700,00)! Conta: 1231,  Item/Adição: 11/0"));
    // The same finding as numbers: Valor1 is the account's side, 1,000.00 less 200.00, and Valor2
    // the share of item 11.
    EXPECT_THAT(Linhas(p.nClientDataSet(), {"Valor1", "Valor2"}), testing::Contains("800.00 | 700.00"));
    // Branch 2: item 6's 200.00 written off were never taken from its share of 800.00.
    auto& filial = Auditar("4", "2");
    // Audit 4 chosen alone brings only the comparison of values, under its own title. Item 2, also
    // of branch 2, has an agreeing share and is not listed.
    EXPECT_THAT(Linhas(filial.nClientDataSet(), {"CodigoPat", "MsgAuditoria"}),
                ElementsAre(" | Valores Conta Contábil X Centro de Custo diferentes",
                            "6 | Item possui diferenças entre o valor de Conta Contábil (600,00) e Centro de Custo "
                            "(800,00)! Conta: 1231,  Item/Adição: 6/0"));
}

TEST_F(AuditoriaPat, AuditoriaQueNaoRodaNadaERecusada) {
    // A refused choice has to leave both a message and an empty grid, so that it cannot pass for
    // an audit without findings.
    auto& zero = Auditar("0");
    EXPECT_THAT(Mensagens(zero), testing::Contains("0 Valor inválido para o campo \"Auditoria\": \"0\""));
    EXPECT_EQ(zero.nClientDataSet().RecordCount(), 0);
    // A branch without locations skips their audit, chosen alone: nothing found, and it says so.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '0' where CODIGOEMPRESA = 1");
    auto& locais = Auditar("3");
    EXPECT_EQ(locais.nClientDataSet().RecordCount(), 0);
    EXPECT_THAT(Mensagens(locais), testing::Contains("5 Nenhuma inconsistência encontrada."));
    // Set up by hand because Auditar fixes the dates, and here they have to be reversed.
    auto& invertido = dynamic_cast<kestro::TnDMPowerParamGrid&>(Processo("TOvexDPAuditoriaPat"));
    Rodar(invertido, {{"pAuditoria", "1"}, {"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"},
                      {"pDataInicial", "31/12/2024"}, {"pDataFinal", "01/01/2024"}});
    EXPECT_THAT(Mensagens(invertido), testing::Contains("0 Data Final não pode ser menor que a Data Inicial."));
}

TEST_F(AuditoriaPat, AchadoAbreOItemNoCadastro) {
    // Only this test needs the second plug-in. It is loaded before the audit runs, and a failure
    // stops the test with the loader's own messages.
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PKPB_PLUGIN)) << testing::PrintToString(Ctx().Plugins().Falhas());
    Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    // Audit 4 gives three rows for branch 1: the title, item 10 and item 11.
    auto& p = Auditar("4");
    kestro::TnClientDataSet& ds = p.nClientDataSet();
    ds.First(); // a title row opens nothing
    p.ExecutarAction("actAbrirCadastro");
    EXPECT_TRUE(Ctx().Classes().OpenInstances("TOvexDMPatrimonioObjCtb").empty());
    // Two steps from the title reach the second finding, so the test also shows that the action
    // follows the current row and not the first finding.
    ds.Next();
    ds.Next();
    ASSERT_EQ(ds.FieldByName("CodigoPat").AsInteger(), 11);
    p.ExecutarAction("actAbrirCadastro");
    const auto abertos = Ctx().Classes().OpenInstances("TOvexDMPatrimonioObjCtb");
    // Exactly one open register: the title row above opened none, and this finding opens one. The
    // assertion also guards the front() below, which needs a list that is not empty.
    ASSERT_EQ(abertos.size(), 1u);
    auto* cadastro = dynamic_cast<kestro::TnDMClientDataSet*>(abertos.front());
    // The pointer cast gives null for another type, so the check comes before the register's data
    // set is read.
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(cadastro->nClientDataSet().FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger(), 11);
}

} // namespace
} // namespace ovex::test
