// The asset register's form: its detail pages created by class name and kept on the asset on
// screen, the status line, the toolbar and its refusals, the settings for the web client and the
// fiscal-entry filter.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/bens/CadastroBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/data/SharedSelection.h"
#include "kestro/db/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnClientDataSet;
using kestro::Value;
using testing::ElementsAre;

// The helpers here work on one object seen in several ways: the register as a data module, its
// asset interface, and its form.
class FormBem : public BemFixture {
protected:
    // Reaches the asset side of the register, such as pages, toolbar and status text, through a
    // cast of the same object.
    pack::IOvexCadastroBem& Bem(kestro::TnDMClientDataSet& cad) {
        auto* bem = dynamic_cast<pack::IOvexCadastroBem*>(&cad);
        EXPECT_NE(bem, nullptr);
        return *bem;
    }
    // Moving the dataset is what makes the pages, the shared selection and the status line follow,
    // so the tests call it before they read them.
    void Posicionar(TnClientDataSet& ds, long long codigo) {
        ASSERT_TRUE(ds.Locate("CODIGOBEM", Value(codigo)));
    }
    // Looks a control up by name on the register's form, so the form must have been created first.
    bool TemControle(kestro::TnDMClientDataSet& cad, const char* nome) {
        return cad.Form()->Find(nome) != nullptr;
    }
};

TEST_F(FormBem, PagesAreCreatedByNameAndFollowTheAssetOnScrollSaveAndRefresh) {
    InserirBem(101, 1, 15, 0);
    // Quantity, value and dates all differ from those of asset 101, so a page still holding the
    // old asset would show it.
    InserirBem(102, 1, 16, 0,
               {{"QUANTIDADE", 4.0},
                {"VALOR", 400.0},
                {"DATAAQUISICAO", D(2024, 5, 2)},
                {"DATAINCORPORACAO", D(2024, 5, 2)}});
    InserirAlocacao(1, 101, 1, 10, 1000);
    InserirAlocacao(2, 102, 1, 4, 400, {{"DATAINICIAL", D(2024, 5, 2)}});
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    pack::IOvexCadastroBem& bem = Bem(cad);
    // The "&" marks the shortcut digit in each title; the web titles are expected without this
    // suffix.
    EXPECT_THAT(bem.TitulosDetalhes(), ElementsAre("Conta Contabil (&2)", "Configuração (&3)",
                                                   "Crédito Pis/Cofins (&4)", "Documentos Fiscais (&5)"));
    // Every page is built by its class name.
    ASSERT_EQ(cad.DetalheCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(cad.Detalhe(i).Disponivel()) << cad.Detalhe(i).Caption();
    // The register's own list of pages must hold the same number as the framework's list of
    // details.
    ASSERT_EQ(bem.Detalhes().size(), 4u);
    // One page is kept by reference through the whole test, so each later check reads what the
    // register has passed on to that same object.
    pack::TOvexDMPatBemDetalhe& pagina = *bem.Detalhes()[0];

    TnClientDataSet& ds = cad.nClientDataSet();
    Posicionar(ds, 101);
    EXPECT_EQ(pagina.CodigoBem(), 101);
    EXPECT_EQ(pagina.NumeroBem(), 15);
    EXPECT_EQ(pagina.DataAquisicao(), D(2024, 3, 10));
    // The asset's key is also published in the shared selection when the row changes.
    EXPECT_EQ(Ctx().Singleton<kestro::TnSelecaoCompartilhada>().Get("CODIGOBEM").AsInteger(), 101);
    // The page's dataset is narrowed to the asset on screen: only allocation 1 belongs to 101.
    EXPECT_EQ(pagina.nClientDataSet().RecordCount(), 1);
    EXPECT_EQ(pagina.nClientDataSet().FieldByName("CODIGOBEMCONTACONTABIL").AsInteger(), 1);

    Posicionar(ds, 102);
    EXPECT_EQ(pagina.CodigoBem(), 102);
    EXPECT_EQ(pagina.Quantidade(), 4);
    EXPECT_DOUBLE_EQ(pagina.Valor(), 400.0);
    EXPECT_EQ(pagina.nClientDataSet().FieldByName("CODIGOBEMCONTACONTABIL").AsInteger(), 2);

    // A save hands the page the values just written.
    ds.Edit();
    ds.FieldByName("DESCRISAO").SetValue("Prensa");
    ds.FieldByName("QUANTIDADE").SetValue(5.0);
    ds.Post();
    // Changes from 4 to 5 without moving to another row, so the save alone must have handed it
    // over.
    EXPECT_EQ(pagina.Quantidade(), 5);

    // A refresh by name reads the asset again and prepares the page with it.
    Db().ExecutarSQLDireto("update PATBEM set VALOR = 450 where CODIGOBEM = 102");
    // The value was changed behind the register's back, so the page can only show 450 if the
    // refresh reads the asset from the database.
    Ctx().AtualizarDM("TOvexDMPATBEM", "", 0);
    EXPECT_DOUBLE_EQ(pagina.Valor(), 450.0);

    // A new row has no key yet: the page is left as it was and shows nothing of it.
    ds.Append();
    EXPECT_EQ(pagina.CodigoBem(), 102);
    // The page keeps the key of 102, but its rows must not be shown under an asset that does not
    // exist yet.
    EXPECT_EQ(pagina.nClientDataSet().RecordCount(), 0);
    ds.Cancel();
}

TEST_F(FormBem, StatusLineTellsTheStatusAndItsDate) {
    // Status 0 is inserted with a date as well, and its text must still be empty: the date alone
    // says nothing.
    const std::pair<int, const char*> casos[] = {
        {0, ""},
        {1, "Perdido Totalmente em 05/05/2024"},
        {2, "Vendido Totalmente em 05/05/2024"},
        {3, "Aglutinado em 05/05/2024"},
        {4, "Totalmente depreciado Fiscalmente em 05/05/2024"},
        {5, "Totalmente depreciado Societariamente em 05/05/2024"},
        {6, "Totalmente depreciado em 05/05/2024"},
        {7, "Devolvido Totalmente em 05/05/2024"},
    };
    // The code is 100 plus the status, so status 3 is asset 103 and the loop below can find each
    // one again.
    for (const auto& [situacao, texto] : casos)
        InserirBem(100 + situacao, 1, 10 + situacao, 0,
                   {{"SITUACAO", situacao}, {"DATASITUACAO", D(2024, 5, 5)}});
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    for (const auto& [situacao, texto] : casos) {
        Posicionar(cad.nClientDataSet(), 100 + situacao);
        EXPECT_EQ(Bem(cad).TextoStatus(), texto) << situacao;
    }
}

TEST_F(FormBem, ToolbarHasTheDuplicateAdditionButtonOnlyForTheCustomerOrInternalUse) {
    InserirBem(101, 1, 15, 0);
    {
        kestro::TnDMClientDataSet& cad = CadastroComForm();
        for (const char* botao : {"btnDuplicarBem", "btnExibirConsultaEncargos", "btnExibirConsultaBaixas",
                                  "btnExibirConsultaTransferencias"})
            EXPECT_TRUE(TemControle(cad, botao)) << botao;
        EXPECT_FALSE(TemControle(cad, "btnDuplicarAdicao"));
        // The register is destroyed so that the next CadastroComForm builds its toolbar anew under
        // the changed settings. The inner block keeps the old reference from being used after
        // this.
        Ctx().DestruirDM("TOvexDMPATBEM");
    }
    pack::SetEhVantrel(Ctx(), true);
    EXPECT_TRUE(TemControle(CadastroComForm(), "btnDuplicarAdicao"));
    Ctx().DestruirDM("TOvexDMPATBEM");
    // The first setting is switched off before internal use is switched on, so each is shown to be
    // enough by itself.
    pack::SetEhVantrel(Ctx(), false);
    Ctx().GetGlobals().SetEhUsoInterno(true);
    EXPECT_TRUE(TemControle(CadastroComForm(), "btnDuplicarAdicao"));
}

TEST_F(FormBem, FormListsTheToolbarButtonsInOrderWithHintImageAndShortcut) {
    InserirBem(101, 1, 15, 0);
    // Set before the register is created, so that the list includes actDuplicarAdicao, which is
    // left out otherwise.
    Ctx().GetGlobals().SetEhUsoInterno(true);
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    const kestro::TnFrmCadastro& form = *cad.Form();
    // The register's toolbar is the form's: one list, read by name.
    EXPECT_EQ(&Bem(cad).AcoesBem(), &form.ToolButtons());
    // Nome to Atalho are compared one by one with the action at the same position; the hint is
    // read from the form by index, the rest from the action.
    struct Esperado {
        const char* Nome;
        const char* Caption;
        const char* Hint;
        int Imagem;
        const char* Atalho;
    };
    const Esperado esperados[] = {
        {"actDuplicarBem", "Duplicar Bem", "Criar novos bens baseados no bem atual", 120, "Ctrl+N"},
        {"actExibirConsultaEncargos", "Encargos do Bem", "Consulta dos Encargos do bem", 201, "Ctrl+E"},
        {"actExibirConsultaBaixas", "Baixas do Bem", "Consulta das Baixas do bem", 71, "Ctrl+B"},
        {"actExibirConsultaTransferencias", "Transferências do Bem", "Consulta das Transferências do bem", 21,
         "Ctrl+R"},
        {"actDuplicarAdicao", "Duplicar Adição", "Criar adições baseadas na adição atual", 10, "Ctrl+A"},
        {"actBaixarBem", "Baixar Bem", "Baixa do bem por perda, venda ou devolução", 72, "Ctrl+Shift+B"},
        {"actCancelarBaixa", "Cancelar Baixa", "Cancela uma baixa do bem", 73, "Ctrl+Shift+X"},
        {"actTransferirBem", "Transferir Bem",
         "Transferência do bem de filial, conta, centro de custo ou local", 22, "Ctrl+Shift+T"},
        {"actCancelarTransferencia", "Cancelar Transferência", "Cancela uma transferência do bem", 23,
         "Ctrl+Shift+Y"},
    };
    // Asserted before the loop, because the loop indexes both lists and a shorter toolbar would be
    // read past its end.
    ASSERT_EQ(form.ToolButtons().Count(), std::size(esperados));
    for (std::size_t i = 0; i < std::size(esperados); ++i) {
        const kestro::app::TnAction& a = form.ToolButtons()[i];
        EXPECT_EQ(a.Name, esperados[i].Nome);
        EXPECT_EQ(a.Caption, esperados[i].Caption) << a.Name;
        EXPECT_EQ(form.ToolButtonHint(i), esperados[i].Hint) << a.Name;
        EXPECT_EQ(a.ImageIndex, esperados[i].Imagem) << a.Name;
        EXPECT_EQ(a.ShortCut, esperados[i].Atalho) << a.Name;
        EXPECT_TRUE(a.Enabled) << a.Name;
    }
    // Run through the form as a click would: the register's own check answers.
    Ctx().GetGlobals().SetEhUsoInterno(false);
    try {
        // Asset 101 was inserted with addition 0, so the action must be refused. The button is
        // still found because the form was built while internal use was on.
        cad.Form()->Executar("actDuplicarAdicao");
        FAIL() << "duplicated addition 0";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Não é permitido duplicação para Adição = 0");
    }
}

TEST_F(FormBem, WebServedInstallationHasNoButtonsNoPagesAndPlainTitles) {
    InserirBem(101, 1, 15, 0);
    // Set before the register is created: its pages and buttons are decided by then.
    Ctx().GetGlobals().SetEhCloud(true);
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    EXPECT_EQ(Bem(cad).TitulosDetalhes().front(), "Conta Contabil");
    EXPECT_EQ(cad.DetalheCount(), 0u);
    EXPECT_TRUE(Bem(cad).AcoesBem().Count() == 0);
    EXPECT_FALSE(TemControle(cad, "btnDuplicarBem"));
    // The text is compared as a whole, so the order of the keys and the absence of spaces count
    // too. All six are false for an asset with no allocation, posting or merge and a company with
    // its switches off.
    EXPECT_EQ(
        Bem(cad).PegarJsonConfigExtra(),
        "{\"PossuiMovimentoAposData\":false,\"BemAglutinado\":false,\"PossuiContabilizacaoAposData\":false,"
        "\"UtilizaControleChapeira\":false,\"UtilizaControleDeGarantia\":false,\"UtilizaControleGrupo\":"
        "false}");
}

TEST_F(FormBem, SettingsForTheWebClientFollowTheAssetAndTheCompany) {
    // Turns on two of the three company switches and leaves the guarantee one alone, so the text
    // must show true, false and true for them.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set USACONTROLECHAPEIRA = '1', USACONTROLEGRUPO = '1' "
                           "where CODIGOEMPRESA = 1");
    InserirBem(101, 1, 15, 0);
    InserirBem(700, 1, 70, 0);
    InserirAlocacao(1, 101, 2, 10, 1000);
    // Posted in branch 2, where the asset's allocation is.
    Contabilizar(1, 2, D(2024, 3, 31));
    // Asset 101 is the one that received 700, and the flag is expected to be true for it.
    Inserir("PATAGLUTINACAO", {{"CODIGOAGLUTINACAO", Value(1LL)},
                               {"CODIGOBEM", Value(101LL)},
                               {"CODIGOBEMAGLUTINADO", Value(700LL)},
                               {"DATAAGLUTINACAO", D(2024, 6, 1)}});
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    Posicionar(cad.nClientDataSet(), 101);
    EXPECT_EQ(
        Bem(cad).PegarJsonConfigExtra(),
        "{\"PossuiMovimentoAposData\":true,\"BemAglutinado\":true,\"PossuiContabilizacaoAposData\":true,"
        "\"UtilizaControleChapeira\":true,\"UtilizaControleDeGarantia\":false,\"UtilizaControleGrupo\":"
        "true}");
    // The company's switches enable and require their fields.
    EXPECT_TRUE(cad.CampoObrigatorio("NUMEROCHAPEIRA"));
    EXPECT_TRUE(cad.CampoObrigatorio("CODIGOGRUPO"));
    // The switch left off keeps its field disabled, the counterpart of the two required fields
    // above.
    EXPECT_FALSE(cad.EstadoCampo("DATAGARANTIA").Enabled);
}

// One reason for refusing a duplication. Situacao is written on the asset; Transferido adds the
// rows of a transfer instead, as a transfer has no status here. Nome becomes part of the test's
// name, where GoogleTest accepts only letters, digits and underscores.
struct CasoDuplicar {
    const char* Nome;
    int Situacao;
    bool Transferido;
    const char* Mensagem;
};

// Takes the helpers of FormBem and adds the parameter, so each case runs as a test with its own
// setup.
class DuplicarBem : public FormBem, public testing::WithParamInterface<CasoDuplicar> {};

TEST_P(DuplicarBem, RefusesMergedWrittenOffAndTransferredAssets) {
    const CasoDuplicar& caso = GetParam();
    InserirBem(101, 1, 15, 0, {{"SITUACAO", caso.Situacao}});
    InserirAlocacao(1, 101, 1, 10, 1000);
    // The asset's status stays 0 in this case, so the refusal has to come from the transfer rows.
    if (caso.Transferido) {
        // The operation goes in before the transfer that refers to it by key 1.
        Inserir("PATCONTROLEOPERACAO",
                {{"CODIGOCONTROLEOPERACAO", Value(1LL)}, {"DATAOPERACAO", D(2024, 5, 1)}});
        // Tied to the asset through allocation 1, inserted above; the row itself does not carry
        // the asset's code.
        Inserir("PATTRANSFBEMCONTACONTABIL", {{"CODIGOTRANSFBEMCONTACONTABIL", Value(1LL)},
                                              {"CODIGOCONTROLETRANSF", Value(1LL)},
                                              {"CODIGOBEMCONTACONTABIL", Value(1LL)},
                                              {"CODIGOEMPRESA", 1},
                                              {"DATATRANSF", D(2024, 5, 1)},
                                              {"QUANTIDADE", 10.0},
                                              {"VALOR", 1000.0}});
    }
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    kestro::app::TnAction* acao = Bem(cad).AcoesBem().FindByName("actDuplicarBem");
    ASSERT_NE(acao, nullptr);
    try {
        // Calls the action's handler directly and hands it the action itself, without going
        // through the form.
        acao->OnExecute(*acao);
        FAIL() << "duplicated";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), caso.Mensagem);
    }
}

// Lost and sold assets share one message, while merged and transferred ones each have their own,
// naming what has to be cancelled first.
INSTANTIATE_TEST_SUITE_P(
    Casos, DuplicarBem,
    testing::Values(
        CasoDuplicar{"Aglutinado", 3, false,
                     "Não é possível duplicar bens aglutinados, cancele a aglutinação!"},
        CasoDuplicar{"Perdido", 1, false, "Não é possível duplicar bens baixados, cancele a baixa!"},
        CasoDuplicar{"Vendido", 2, false, "Não é possível duplicar bens baixados, cancele a baixa!"},
        CasoDuplicar{"Transferido", 0, true,
                     "Não é possível duplicar bens transferidos, cancele a transferência!"}),
    [](const testing::TestParamInfo<CasoDuplicar>& info) { return std::string(info.param.Nome); });

TEST_F(FormBem, DuplicatingAdditionZeroIsRefused) {
    // Without this setting the action would not be in the list and the lookup below would return
    // null.
    Ctx().GetGlobals().SetEhUsoInterno(true);
    InserirBem(101, 1, 15, 0);
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    kestro::app::TnAction* acao = Bem(cad).AcoesBem().FindByName("actDuplicarAdicao");
    ASSERT_NE(acao, nullptr);
    try {
        acao->OnExecute(*acao);
        FAIL() << "duplicated addition 0";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), "Não é permitido duplicação para Adição = 0");
    }
}

TEST_F(FormBem, FiscalEntryLookupOffersOnlyEntriesOfTheAcquisitionDay) {
    InserirBem(101, 1, 15, 0, {{"DATAAQUISICAO", D(2024, 3, 15)}, {"DATAINCORPORACAO", D(2024, 3, 15)}});
    // Two entries of the same company one day apart, so only the date can tell them apart.
    for (auto [chave, dia] : {std::pair{1LL, D(2024, 3, 15)}, std::pair{2LL, D(2024, 3, 16)}})
        Inserir("LCTOFISENT",
                {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISENT", Value(chave)}, {"DATALCTOFIS", dia}});
    kestro::TnDMClientDataSet& cad = CadastroComForm();
    // The method extends the filter it is given. The result is run as a real where clause, so it
    // must be valid SQL as well as pick the right entry.
    const std::string filtro = Bem(cad).DoDepoisCriarFiltro("CODIGOEMPRESA = 1");
    auto linhas = Db().ExecutarSQL("select CHAVELCTOFISENT from LCTOFISENT where " + filtro);
    ASSERT_EQ(linhas->RecordCount(), 1);
    EXPECT_EQ(linhas->Row(0)[0].AsInteger(), 1);
    // The field's lookup gets it through the framework: the row's company, then the day.
    const std::string doCampo = cad.CriarFiltroLookup("CHAVELCTOFISENT");
    EXPECT_EQ(doCampo, "CODIGOEMPRESA = 1 and DATALCTOFIS = '2024-03-15'");
    EXPECT_EQ(Db().ExecutarSQL("select CHAVELCTOFISENT from LCTOFISENT where " + doCampo)->RecordCount(), 1);
}

TEST_F(FormBem, PackageOpensTheRegisterOnAnAssetWithoutBlocking) {
    InserirBem(101, 1, 15, 0);
    InserirBem(201, 2, 15, 0); // of the other company
    // Collects what would have been shown, each module with its modal flag. It is declared before
    // the callback that captures it by reference.
    std::vector<std::pair<kestro::TnDataModule*, bool>> mostrados;
    Ctx().SetApresentador([&](kestro::TnDataModule& dm, bool modal) {
        mostrados.push_back({&dm, modal});
        return true;
    });
    pack::TOvexServicosBem(Ctx()).AbrirDMPatBemParaCodigo(201);
    ASSERT_EQ(mostrados.size(), 1u);
    // False means the register was shown without waiting for it to be closed.
    EXPECT_FALSE(mostrados[0].second);
    auto& cad = dynamic_cast<kestro::TnDMClientDataSet&>(*mostrados[0].first);
    EXPECT_EQ(cad.nClientDataSet().FieldByName("CODIGOBEM").AsInteger(), 201);
    // Asset 101 belongs to company 1, so a count of one shows that the register moved to company 2
    // along with asset 201.
    EXPECT_EQ(cad.nClientDataSet().RecordCount(), 1); // the asset's company is the one shown
    // A code no asset has must end in an exception.
    EXPECT_THROW(pack::TOvexServicosBem(Ctx()).AbrirDMPatBemParaCodigo(999), kestro::Exception);
}

} // namespace
} // namespace ovex::test
