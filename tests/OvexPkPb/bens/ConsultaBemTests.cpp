// The asset lookup (inactive rows, full description, delete refusals) and the table views'
// actions, created by name through the registry.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"

#include <gtest/gtest.h>

#include <map>

namespace ovex::test {
namespace {

using kestro::TnClientDataSet;
using kestro::Value;

// Adds no setup of its own: the tests that need rows insert them before they open the lookup or
// the view.
class ConsultaBem : public BemFixture {};

TEST_F(ConsultaBem, LostSoldReturnedAndMergedAssetsAreInactiveAndEachRowIsDescribedInFull) {
    InserirBem(101, 1, 15, 0, {{"SITUACAO", 2}});
    // An empty description still keeps its separator: the full text expected below is "15 - 1 - ".
    InserirBem(102, 1, 15, 1, {{"SITUACAO", 3}, {"DESCRISAO", ""}});
    InserirBem(103, 1, 16, 0, {{"SITUACAO", 6}});
    InserirBem(104, 1, 17, 0, {{"SITUACAO", 7}});
    InserirBem(105, 1, 18, 0, {{"SITUACAO", 1}});
    InserirBem(106, 1, 19, 0);
    // Same number and addition as asset 101, so only the company keeps it out; the lookup must
    // count six rows, not seven.
    InserirBem(201, 2, 15, 0); // another company
    kestro::TnDMClientDataSet& consulta = Cadastro("TOvexDCPATBEM");
    auto* inativos = dynamic_cast<pack::IConsultaInativos*>(&consulta);
    ASSERT_NE(inativos, nullptr);
    EXPECT_EQ(inativos->TipoInativo(), 3);
    EXPECT_EQ(inativos->CamposBaixa(), "SITUACAO;DATASITUACAO");
    // Status 6 is not in this list, which is why asset 103 is expected to be active although it
    // has a status.
    EXPECT_EQ(inativos->FiltroBaixados(), "1;2;7;3");
    EXPECT_EQ(consulta.PegarTipoObjeto(), 2);
    consulta.CriarForm();
    EXPECT_TRUE(consulta.Form()->Campo("SITUACAO").Visible);
    EXPECT_TRUE(consulta.Form()->Campo("DATASITUACAO").Visible);
    EXPECT_FALSE(consulta.Form()->Campo("BEMAGLUTINADO").Visible);
    EXPECT_FALSE(consulta.Form()->Campo("DESCRICAOCOMPLETA").Visible);

    TnClientDataSet& ds = consulta.nClientDataSet();
    ASSERT_EQ(ds.RecordCount(), 6);
    // Keyed by asset code, so the comparison does not depend on the order of the rows. Inativo()
    // answers for the current row and has to be asked inside the loop.
    std::map<std::int64_t, std::pair<bool, std::string>> vistos;
    for (ds.First(); !ds.Eof(); ds.Next())
        vistos[ds.FieldByName("CODIGOBEM").AsInteger()] = {inativos->Inativo(),
                                                           ds.FieldByName("DESCRICAOCOMPLETA").AsString()};
    // The full description is number, addition and description joined by " - ". Statuses 1, 2, 3
    // and 7 give true; status 6 and the asset inserted without one give false.
    const std::map<std::int64_t, std::pair<bool, std::string>> esperados = {
        {101, {true, "15 - 0 - Torno"}}, {102, {true, "15 - 1 - "}},      {103, {false, "16 - 0 - Torno"}},
        {104, {true, "17 - 0 - Torno"}}, {105, {true, "18 - 0 - Torno"}}, {106, {false, "19 - 0 - Torno"}}};
    EXPECT_EQ(vistos, esperados);
}

TEST_F(ConsultaBem, DeletingFromTheLookupIsRefusedAsInTheRegister) {
    InserirBem(101, 1, 15, 0);
    InserirAlocacao(1, 101, 2, 10, 1000);
    // Arguments are company, branch and date; the branch is the one of the allocation above.
    Contabilizar(1, 2, D(2024, 3, 31)); // posted in the asset's branch, not the user's
    kestro::TnDMClientDataSet& consulta = Cadastro("TOvexDCPATBEM");
    consulta.Open();
    try {
        consulta.nClientDataSet().Delete();
        FAIL() << "deleted a posted asset";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Não é permitido excluir um bem quando o mesmo possúi valores contabilizados, "
                               "primeiramente limpe as contabilizações");
    }
    // The refusal must come before the row is removed from the table.
    EXPECT_EQ(Contar("PATBEM"), 1);
}

// What one table view's action must look like. Classe is the module's class name; the action is
// found by putting "act" in front of it.
struct AcaoEsperada {
    const char* Classe;
    const char* Caption;
    const char* Categoria;
    int Indice;
};

TEST_F(ConsultaBem, TableViewsHaveActionsWithoutMenuEntriesOutsideTheRights) {
    // The actions have to be generated before they can be looked up by name.
    Ctx().GerarActions();
    const AcaoEsperada tabelas[] = {
        {"TOvexDMPATENCCONTACONTABIL", "Encargo por Conta Contabil", "30 Movimentação", 10},
        {"TOvexDMPATAGLUTINACAO", "Aglutinação", "30 Movimentação", 10},
        {"TOvexDMPATREAVALIACAO", "Alteração Valor Residual", "01 Cadastros\\Consultas", 0},
        {"TOvexDMPATCFGBEMUNIDADEPRODUZIDA", "Unidades Produzidas por Bem", "Pat 2.0", 3},
    };
    for (const AcaoEsperada& t : tabelas) {
        SCOPED_TRACE(t.Classe);
        const kestro::app::TnAction* acao = Ctx().Actions().FindByName(std::string("act") + t.Classe);
        // Ends the test when an action is missing, since the checks below read through the
        // pointer.
        ASSERT_NE(acao, nullptr);
        EXPECT_EQ(acao->Caption, t.Caption);
        EXPECT_EQ(acao->Category, t.Categoria);
        EXPECT_EQ(acao->MenuIndex, t.Indice);
        EXPECT_FALSE(acao->CriarMenu);
        EXPECT_FALSE(acao->ControlaDireito());
    }
    // The register itself is the contrast: it does get a menu entry, where the table views get
    // none.
    const kestro::app::TnAction* cadastro = Ctx().Actions().FindByName("actTOvexDMPATBEM");
    ASSERT_NE(cadastro, nullptr);
    EXPECT_EQ(cadastro->Category, "00 Cadastros\\Bem");
    EXPECT_EQ(cadastro->ShortCut, "Shift+Ctrl+I");
    EXPECT_TRUE(cadastro->CriarMenu);
    EXPECT_TRUE(cadastro->CriarHTTP);
}

TEST_F(ConsultaBem, TableViewsReadTheirTables) {
    InserirBem(101, 1, 15, 0);
    InserirBem(102, 1, 16, 0);
    Inserir("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", Value(7LL)},
                               {"CODIGOBEM", Value(101LL)},
                               {"CODIGOBEMAGLUTINADO", Value(102LL)},
                               {"DATAAGLUTINACAO", D(2024, 6, 1)}});
    kestro::TnDMClientDataSet& aglutinacoes = Cadastro("TOvexDMPATAGLUTINACAO");
    aglutinacoes.Open();
    ASSERT_EQ(aglutinacoes.nClientDataSet().RecordCount(), 1);
    // In this row 101 is the asset that stays and 102 the one merged into it.
    EXPECT_EQ(aglutinacoes.nClientDataSet().FieldByName("CODIGOBEMAGLUTINADO").AsInteger(), 102);
    // Nothing was inserted in these three tables, so a view that opens without an exception and
    // shows no rows has read its table correctly.
    for (const char* classe :
         {"TOvexDMPATENCCONTACONTABIL", "TOvexDMPATREAVALIACAO", "TOvexDMPATCFGBEMUNIDADEPRODUZIDA"}) {
        kestro::TnDMClientDataSet& tabela = Cadastro(classe);
        EXPECT_NO_THROW(tabela.Open()) << classe;
        EXPECT_EQ(tabela.nClientDataSet().RecordCount(), 0) << classe;
    }
}

} // namespace
} // namespace ovex::test
