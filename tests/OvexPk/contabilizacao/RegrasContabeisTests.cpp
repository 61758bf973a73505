// The posting-rule registers, the rule dictionaries and the users' posting window, created by
// name from the loaded plug-in.
#include "pack/contabilizacao/PostingFixture.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using testing::HasSubstr;

// Exercises the posting-rule registers, the rule dictionaries and the users' date window without
// any real window, with FUi collecting the texts shown. Registro creates a register by class name,
// keeps it in FRegistro and opens it; GravarLinha then works on whichever register is held there.
// Checks read both the datasets and the stored rows. The plug-in and the company in use are set
// before a register is created, and the register is released before the plug-in is unloaded.
class Regras : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
        Ctx().SetUI(&FUi);
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
    }
    void TearDown() override {
        FRegistro.reset();
        Ctx().Classes().DestroyAllOwned();
        Ctx().Plugins().DescarregarTodos();
        Ctx().SetUI(nullptr);
        PostingFixture::TearDown();
    }
    // Moves ownership from the general module pointer to FRegistro under the derived type. The
    // reset destroys the register held before, so a reference from an earlier call is dead once
    // this is called again.
    kestro::TnDMClientDataSet& Registro(const char* classe) {
        kestro::TnDataModulePtr dm = Ctx().CriarDMNovo(classe);
        auto* r = dynamic_cast<kestro::TnDMClientDataSet*>(dm.get());
        dm.release();
        FRegistro.reset(r);
        FRegistro->Open();
        return *FRegistro;
    }
    // Saves a new line of table 1231; the refusal's "field: message", "" when saved.
    std::string GravarLinha(int seq, const char* livro, const char* regra) {
        auto& ds = FRegistro->nClientDataSet();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
        ds.FieldByName("CONTACTB").SetAsInteger(1231);
        ds.FieldByName("SEQ").SetAsInteger(seq);
        ds.FieldByName("TIPOLANCAMENTO").SetAsString(livro);
        ds.FieldByName("NATUREZA").SetAsInteger(1);
        ds.FieldByName("CONTACTBLCTO").SetAsInteger(3311);
        ds.FieldByName("CODIGOHISTCTB").SetAsInteger(10);
        ds.FieldByName("COMPLHISTCTB").SetAsString("Depreciação [COMPET]");
        // An empty rule leaves the field untouched, which lets a test post a line whose rule was
        // not filled in.
        if (*regra) ds.FieldByName("REGRAVALORLCTOCTB").SetAsString(regra);
        try {
            ds.Post();
            return "";
        } catch (const kestro::EnField& e) {
            // Drops the refused row so that the next Append starts from a dataset with no pending
            // edit. Exceptions other than EnField pass through and fail the test.
            ds.Cancel();
            return e.FieldName() + ": " + e.what();
        }
    }
    kestro::ui::ScriptedUserInterface FUi;
    kestro::TnPtr<kestro::TnDMClientDataSet> FRegistro;
};

TEST_F(Regras, LinhaComRegraQuebradaRecusadaAoGravarComAPosicao) {
    Registro("TOvexDMPATTABELACTBLCTO");
    // Positions count from one. In "VLRENC * (2" the open parenthesis is character 10; "VLRENC +"
    // has eight characters, so its unexpected end is at 9.
    const std::pair<const char*, const char*> casos[] = {
        {"VLRENC * (2", "REGRAVALORLCTOCTB: Problema na fórmula para gerar o valor do lançamento! Fórmula inválida: "
                        "parêntese não fechado na posição 10."},
        {"VLRENC +", "REGRAVALORLCTOCTB: Problema na fórmula para gerar o valor do lançamento! Fórmula inválida: fim "
                     "inesperado da regra na posição 9."},
        {"VLRENCSOC", "REGRAVALORLCTOCTB: A variável VLRENCSOC é do livro societário e não pode ser usada em "
                      "lançamento fiscal."},
        {"VLRENC * 0,5", ""},
    };
    // Each case takes its own SEQ, 10 to 13, so a refusal cannot come from a repeated key.
    int seq = 10;
    for (const auto& [regra, erro] : casos) EXPECT_EQ(GravarLinha(seq++, "LF", regra), erro) << regra;
    EXPECT_THAT(GravarLinha(20, "LF", ""), HasSubstr("REGRAVALORLCTOCTB"));
    // Two lines from the fixture plus the one valid case make three; the four refused lines left
    // nothing behind.
    EXPECT_EQ(Db().PegarValorCampo("PATTABELACTBLCTO", "count(*)", "CONTACTB = 1231").AsInteger(), 3);
    // The lot is the customer's alone.
    EXPECT_FALSE(FRegistro->EstadoCampo("LOTE").Visible);
}

// A line's branch is optional: left empty, the line applies to every branch, so a new line does not
// take the branch in use.
TEST_F(Regras, LinhaNovaNaoTomaAFilialEmUso) {
    // The branch in use is set before the register is created, so a default taken from it would
    // show in the new line.
    Ctx().GetGlobals().SetExternalVar("gCodigoEstab", "1");
    Registro("TOvexDMPATTABELACTBLCTO");
    ASSERT_EQ(GravarLinha(10, "LF", "VLRENC"), "");
    EXPECT_TRUE(Db().PegarValorCampo("PATTABELACTBLCTO", "CODIGOESTAB", "CONTACTB = 1231 and SEQ = 10").IsNull());
}

TEST_F(Regras, ValidarRegrasDaTabelaListaCadaLinhaQuebradaEmOrdem) {
    // Direct SQL goes around the check made when the register posts, which would refuse this
    // corporate variable in a fiscal line.
    Db().ExecutarSQLDireto("update PATTABELACTBLCTO set REGRAVALORLCTOCTB = 'VLRENCSOC' where SEQ = 2");
    Linha(1231, 7, "LS", -1, 1239, "VLRBEM + VLRENC");
    auto& tabela = Registro("TOvexDMPATTABELACTB");
    // Places the register on table 1231, whose lines the action is to check.
    ASSERT_TRUE(tabela.nClientDataSet().Locate("CONTACTB", kestro::Value(1231)));
    const std::vector<std::string> textos = [&] {
        tabela.CriarForm();
        // The form has to be created before Form() is used. The report is read as the last text
        // shown, so earlier texts do not disturb the comparison.
        tabela.Form()->Executar("actValidarRegrasContabeis");
        return FUi.Texts();
    }();
    ASSERT_FALSE(textos.empty());
    EXPECT_EQ(textos.back(), "Problemas encontrados: \n\n  Sequência: 002 - A variável VLRENCSOC é do livro societário e "
                             "não pode ser usada em lançamento fiscal.\n  Sequência: 007 - A variável VLRBEM é do livro "
                             "fiscal e não pode ser usada em lançamento societário.");
}

TEST_F(Regras, DicionariosListamVariaveisEMarcasSemDuplicarAoAtualizar) {
    auto& regras = Registro("TOvexDCDicRegraBaseCalculo");
    EXPECT_EQ(regras.nClientDataSet().RecordCount(), 43);
    regras.nClientDataSet().First();
    EXPECT_EQ(regras.nClientDataSet().FieldByName("DICIONARIO").AsString(), "VLRBEM");
    // A refresh that appended to the rows already loaded would give 86 instead of 43.
    regras.Refresh(0);
    EXPECT_EQ(regras.nClientDataSet().RecordCount(), 43);
    // This call destroys the first dictionary, so regras must not be used from here on.
    auto& compl_ = Registro("TOvexDCDicComplementoHistCtb");
    auto& ds = compl_.nClientDataSet();
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(ds.FieldByName("DICIONARIO").AsString() + " " + ds.FieldByName("DESCRICAODIC").AsString());
    // ElementsAre checks the order as well as the content, so a moved mark fails too.
    EXPECT_THAT(linhas, testing::ElementsAre("[COMPET] Período (Mês/Ano)", "[DATA] Período (Dia/Mês/Ano)",
                                             "[DESCRCONTACTB] Descrição da Conta Contábil",
                                             "[CHAVELANCAMENTO] Chave do Lançamento", "[NUMEROBEM] Número do Bem",
                                             "[ADICAOBEM] Adição do Bem", "[DESCRBEM] Descrição do bem",
                                             "[DESCRSUMARIA] Sumária da baixa"));
    compl_.Refresh(0);
    EXPECT_EQ(ds.RecordCount(), 8);
}

TEST_F(Regras, JanelaDosUsuariosDentroDoExercicioDeCadaEmpresa) {
    // Company 2 is registered without a row in CFGEMPRESAPAT, which leads to the warning expected
    // below.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "SEM CFG"}});
    // The process is a local, so it is destroyed when the test body ends, before TearDown unloads
    // the plug-in.
    auto processo = kestro::CriarProcessoNovo(Ctx(), "TOvexDPDefLctoUsu");
    processo->SetParam("pCodigoEmpresa", "1-2");
    processo->SetParam("pDataInicial", "01/01/2024");
    processo->SetParam("pDataFinal", "31/12/2024");
    // The run succeeds as a whole although company 2 is skipped: company 1 gets its date and the
    // other becomes a message of type 2 in the list.
    ASSERT_TRUE(processo->ExecutarPeloFramework());
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAFINALLCTOUSU", "CODIGOEMPRESA = 1").AsDate(), D(31, 12, 2024));
    std::string lista;
    for (const auto& l : processo->GetMsgLista().Linhas()) lista += std::to_string(int(l.Tipo)) + " " + l.Texto + "\n";
    EXPECT_THAT(lista, HasSubstr("2 A empresa 2 - SEM CFG não está configurada no módulo Patrimônio."));
    // Parameters stay between runs, so changing the final date is enough. One day past 2024 the
    // run still returns true, but the stored date remains 31/12/2024.
    processo->SetParam("pDataFinal", "01/01/2025");
    ASSERT_TRUE(processo->ExecutarPeloFramework());
    EXPECT_EQ(Db().PegarValorCampo("CFGEMPRESAPAT", "DATAFINALLCTOUSU", "CODIGOEMPRESA = 1").AsDate(), D(31, 12, 2024));
    // A final date equal to the initial one, 01/01/2024, makes the run itself return false.
    processo->SetParam("pDataFinal", "01/01/2024");
    EXPECT_FALSE(processo->ExecutarPeloFramework());
    auto& relacao = Registro("TOvexDCRelacaoLimiteUsuario");
    // One row for two registered companies: the one without configuration is not listed.
    EXPECT_EQ(relacao.nClientDataSet().RecordCount(), 1);
    processo->Finalizar();
}

} // namespace
} // namespace ovex::test
