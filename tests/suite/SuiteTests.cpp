// The suite's master data as the module opens it by name: each register and lookup lists its
// rows, a person can create companies with their branches, the chart lookup finds an account of
// any company, the menu offers the registers, and the tax calendar only says where it lives.
#include "pack/PackFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/DataDictionary.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using kestro::Value;

namespace ovex::test {
namespace {

// Fixture that seeds two companies and loads the suite's plug-in by path, so the tests reach its
// classes by name only. Branch 1, account 1231 and cost centre 10 exist in both companies: a query
// that ignores the company can hit the other one's row, and the differing descriptions show it.
class Suite : public PackFixture {
protected:
    // The base goes first because the rows and the plug-in need its database and context. The load
    // is a fatal assertion: when it fails, the test body is not run and the loader's own messages
    // are printed.
    void SetUp() override {
        PackFixture::SetUp();
        Ctx().SetUI(&Ui);
        // Company 1 is the one in use. The row counts of the registers that work per company
        // depend on it.
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        // The tests' expected counts come from these rows, so one more row here changes them.
        // Statements without a column list also depend on the table's column order.
        for (const char* sql : {
                 "insert into EMPRESA values (1, 'Primeira')",
                 "insert into EMPRESA values (2, 'Segunda')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB, USACONTABILIDADE) values (1, "
                 "2, 'Loja', '0')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (2, 1, 'Sede')",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                 "values (1, 12, '1.2', 'Imobilizado', 1)",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, "
                 "TAXAENCARGO) values (1, 1231, '1.2.3.1', 'Máquinas', 2, 10)",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) "
                 "values (2, 1231, '1.2.3.1', 'Veículos', 2)",
                 "insert into CENTROCUSTO values (1, 10, '1.01', 'Produção', 2)",
                 "insert into CENTROCUSTO values (2, 10, '1.01', 'Vendas', 2)",
                 "insert into CFGCENTROCUSTO (CODIGOEMPRESA, MASCGRUPO1) values (1, '9.99')",
                 "insert into PESSOA values (7, 'Fornecedor Ltda', '12345678000199')",
                 "insert into HISTORICOCTB values (10, 'DEPRECIAÇÃO')",
                 "insert into HISTORICOCTB values (20, 'BAIXA')",
             })
            Db().ExecutarSQLDireto(sql);
        ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_SUITE_PLUGIN))
            << testing::PrintToString(Ctx().Plugins().Falhas());
    }
    void TearDown() override {
        // Unloads while the context still exists, before the base tears down. A test may already
        // have unloaded the plug-in itself.
        Ctx().Plugins().DescarregarTodos();
        PackFixture::TearDown();
    }

    // Creates a data module by class name and hands it over as a register, owned by the caller. An
    // unknown kind of module ends in an exception, not in a null pointer for the test to check.
    kestro::TnPtr<kestro::TnDMClientDataSet> Criar(const char* classe) {
        kestro::TnDataModulePtr dm = Ctx().CriarDMNovo(classe);
        auto* cad = dynamic_cast<kestro::TnDMClientDataSet*>(dm.get());
        if (!cad) throw std::logic_error(std::string(classe) + " is no register");
        // Ownership is given up only after the cast succeeded: on the throw above, dm still owns
        // the module and frees it, and here two owners would delete it twice.
        dm.release();
        return kestro::TnPtr<kestro::TnDMClientDataSet>(cad);
    }

    // The context receives this object's address in SetUp, so it must stay in place while the
    // context can use it.
    kestro::ui::ScriptedUserInterface Ui;
};

TEST_F(Suite, EachStandInOpensAndListsItsRows) {
    struct Caso {
        const char* classe;
        // In the table below, 1 goes with the registers and 2 with the lookups.
        int tipo;
        // For example, the chart has three accounts, two of them in company 1: its register
        // expects 2 and its lookup 3. The branch lookup keeps to the current company and expects 2
        // of 3.
        int linhas; // those of the current company where the register is per company
        const char* coluna;
        // Value in the row the dataset stands on after opening, so the order counts too: history
        // 10, DEPRECIAÇÃO, comes before 20, BAIXA, which an order by description would reverse.
        Value primeiro;
    } casos[] = {
        {"nGornDCEmpresa", 2, 2, "NOMEEMPRESA", "Primeira"},
        {"TnGornDMEmpresa", 1, 2, "NOMEEMPRESA", "Primeira"},
        {"TnGornDMEstab", 1, 2, "APELIDOESTAB", "Matriz"},
        {"TRuloDMPlanoEspec", 1, 2, "CLASSIFCONTA", "1.2"},
        {"TRuloDCPlanoEspec", 2, 3, "CLASSIFCONTA", "1.2"},
        {"TRuloDMCentroCusto", 1, 1, "DESCRCENTROCUSTO", "Produção"},
        {"TRuloDCCentroCusto", 2, 2, "DESCRCENTROCUSTO", "Produção"},
        {"TRuloDMHistoricoCtb", 1, 2, "DESCRHISTCTB", "DEPRECIAÇÃO"},
        {"TRuloDCHistoricoCtb", 2, 2, "DESCRHISTCTB", "DEPRECIAÇÃO"},
        {"TnGornDCEstab", 2, 2, "APELIDOESTAB", "Matriz"},
        {"TRuloDMCfgCentroCusto", 1, 1, "MASCGRUPO1", "9.99"},
        {"TnGornDMPessoa", 1, 1, "NOMEPESSOA", "Fornecedor Ltda"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.classe);
        auto cad = Criar(c.classe);
        EXPECT_EQ(cad->PegarTipoObjeto(), c.tipo);
        // There is no Open call here: creating the form is expected to leave the dataset filled.
        cad->CriarForm();
        kestro::TnClientDataSet& ds = cad->nClientDataSet();
        EXPECT_EQ(ds.RecordCount(), c.linhas);
        EXPECT_TRUE(kestro::SameFieldValue(ds.FieldByName(c.coluna).Value(), c.primeiro))
            << ds.FieldByName(c.coluna).AsString();
    }
}

TEST_F(Suite, ACompanyAndItsBranchesAreCreatedInTheCompanyRegister) {
    auto cad = Criar("TnGornDMEmpresa");
    kestro::TnFrmCadastro& form = cad->CriarForm();
    kestro::TnClientDataSet& ds = cad->nClientDataSet();
    form.Executar(kestro::TnAcaoCadastro::Inserir);
    ds.FieldByName("CODIGOEMPRESA").SetValue(3);
    ds.FieldByName("NOMEEMPRESA").SetValue("Terceira");
    // The company is saved before its branches are touched, since the detail below takes its
    // company code from this record.
    form.Executar(kestro::TnAcaoCadastro::Gravar);

    kestro::TnDetalhe* filiais = cad->FindDetalhe("Filiais");
    ASSERT_NE(filiais, nullptr);
    ASSERT_TRUE(filiais->Disponivel());
    kestro::TnClientDataSet& estab = filiais->Cadastro()->nClientDataSet();
    EXPECT_TRUE(estab.IsEmpty()); // the new company's branches
    estab.Append();
    // The code comes from the master record and the accounting flag from a default; neither was
    // typed.
    EXPECT_EQ(estab.FieldByName("CODIGOEMPRESA").AsInteger(), 3);
    EXPECT_EQ(estab.FieldByName("USACONTABILIDADE").AsString(), "1");
    estab.FieldByName("CODIGOESTAB").SetValue(1);
    estab.FieldByName("APELIDOESTAB").SetValue("Matriz");
    // Differs from the default of 1, so the query below proves that the typed value was stored.
    estab.FieldByName("USACONTABILIDADE").SetValue("0");
    // Post alone must reach the table: the query that follows reads the database, not the dataset,
    // and nothing is saved in between.
    estab.Post();
    EXPECT_EQ(
        Db().PegarValorCampo("ESTAB", "USACONTABILIDADE", "CODIGOEMPRESA = 3 and CODIGOESTAB = 1").AsString(),
        "0");

    // Moving back to the first company shows its own branches.
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA", Value(1)));
    // The same dataset reference follows the master: from the one branch of company 3 to branches
    // 1 and 2 of company 1.
    EXPECT_EQ(estab.RecordCount(), 2);
}

TEST_F(Suite, ChartLookupFindsAnAccountOfAnyCompany) {
    auto plano = Criar("TRuloDCPlanoEspec");
    plano->Open();
    kestro::TnClientDataSet& ds = plano->nClientDataSet();
    // The key's columns are separated by semicolons and the values follow in the same order.
    // Account 1231 alone would match two rows.
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA;CONTACTB", {Value(2), Value(1231)}));
    EXPECT_EQ(ds.FieldByName("DESCRCONTA").AsString(), "Veículos");
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA;CONTACTB", {Value(1), Value(1231)}));
    EXPECT_EQ(ds.FieldByName("TIPOCONTA").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(ds.FieldByName("TAXAENCARGO").AsFloat(), 10.0);
    EXPECT_DOUBLE_EQ(ds.FieldByName("LIMITEENCARGO").AsFloat(), 100.0); // the column's default
    // Not in the insert either, so this 1 is not a seeded value.
    EXPECT_EQ(ds.FieldByName("TIPOENCARGO").AsInteger(), 1);
    ASSERT_TRUE(ds.Locate("CODIGOEMPRESA;CONTACTB", {Value(1), Value(12)}));
    EXPECT_EQ(ds.FieldByName("TIPOCONTA").AsInteger(), 1); // synthetic
}

TEST_F(Suite, MenuOffersTheRegistersUnderCadastros) {
    Ctx().GerarActions();
    struct Caso {
        const char* classe;
        const char* categoria;
        bool menu;
    } casos[] = {
        {"TnGornDMEmpresa", "01 Cadastros\\Empresas", true},
        {"TRuloDMPlanoEspec", "01 Cadastros\\Contabilidade", true},
        {"TRuloDMHistoricoCtb", "01 Cadastros\\Contabilidade", true},
        {"TRuloDMCentroCusto", "01 Cadastros\\Centro de Custos", true},
        {"TRuloDMCfgCentroCusto", "01 Cadastros\\Centro de Custos", true},
        {"TnGornDMPessoa", "01 Cadastros\\Pessoas", true},
        {"TMirtDPSparoAgenda", "Agenda Tributária", false},
    };
    for (const Caso& c : casos) {
        const auto acoes = Ctx().Actions().AllByClass(c.classe);
        // Exactly one action per class, so a double registration fails too. Being fatal, it also
        // protects the index below.
        ASSERT_EQ(acoes.size(), 1u) << c.classe;
        EXPECT_EQ(acoes[0]->Category, c.categoria) << c.classe;
        EXPECT_EQ(acoes[0]->CriarMenu, c.menu) << c.classe;
        EXPECT_EQ(acoes[0]->Biblioteca(), "OvexSuite");
    }
    // Lookups and the branch page open only from their links.
    for (const char* classe : {"nGornDCEmpresa", "TnGornDCEstab", "TRuloDCPlanoEspec", "TRuloDCHistoricoCtb",
                               "TRuloDCCentroCusto", "TnGornDMEstab"})
        EXPECT_TRUE(Ctx().Actions().AllByClass(classe).empty()) << classe;
    // Another module's installation does not get them.
    Ctx().SetModulos({4});
    // The module list is applied when the actions are generated again. A count of zero also shows
    // that the earlier actions were replaced, not kept.
    Ctx().GerarActions();
    EXPECT_EQ(Ctx().Actions().Count(), 0u);
}

TEST_F(Suite, HistoriesAndBranchesArePickedInTheirLookupsAndAHistoryMustExist) {
    const kestro::TnDictionaryEntry* h = Ctx().Singleton<kestro::TnDataDictionary>().Find("CODIGOHISTCTBATIVO");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->LookupClass, "TRuloDCHistoricoCtb");
    EXPECT_TRUE(h->VerificarEmCadastros);
    // History 10 is seeded and 99 is not, so the check has to query the table.
    EXPECT_TRUE(kestro::CodigoCadastrado(Db(), *h, 10, std::nullopt));
    EXPECT_FALSE(kestro::CodigoCadastrado(Db(), *h, 99, std::nullopt));
    EXPECT_EQ(Ctx().Singleton<kestro::TnDataDictionary>().Find("CODIGOESTAB")->LookupClass, "TnGornDCEstab");
}

// A branch is named by its company: a panel working on company 2 while company 1 is in use reads
// company 2's branch, not none.
TEST_F(Suite, TheBranchLookupListsTheCompanyItIsAskedFor) {
    const kestro::TnPedidoLookup daEmUso{.Classe = "TnGornDCEstab", .Coluna = "CODIGOESTAB"};
    EXPECT_EQ(kestro::DescricaoLookup(Ctx(), daEmUso, Value(1LL)), "Matriz");
    kestro::TnPedidoLookup daSegunda = daEmUso;
    // Branch code 1 is asked for again; only the company and the filter differ, and the answer
    // changes from Matriz to Sede.
    daSegunda.Empresa = 2;
    daSegunda.Filtro = "CODIGOEMPRESA = 2";
    EXPECT_EQ(kestro::DescricaoLookup(Ctx(), daSegunda, Value(1LL)), "Sede");
}

TEST_F(Suite, TaxCalendarOnlySaysWhereItLives) {
    auto agenda = kestro::CriarProcessoNovo(Ctx(), "TMirtDPSparoAgenda");
    // Showing the message counts as a successful run.
    ASSERT_TRUE(agenda->ExecutarPeloFramework());
    const kestro::TnMsgTree& tree = agenda->GetMsgTree();
    ASSERT_EQ(tree.Count(), 1u);
    EXPECT_EQ(tree.Root(0).Tipo(), kestro::ntMsgInformacao);
    EXPECT_EQ(tree.Root(0).Texto(),
              "A Agenda Tributária pertence a outro módulo da suíte e não faz parte do Kalvara.");
}

TEST_F(Suite, DictionaryEntriesComeAndGoWithThePlugin) {
    auto& dicionario = Ctx().Singleton<kestro::TnDataDictionary>();
    const kestro::TnDictionaryEntry* empresa = dicionario.Find("CODIGOEMPRESA");
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(empresa->Caption, "Empresa");
    EXPECT_EQ(empresa->LookupClass, "nGornDCEmpresa");
    // Unloading takes the plug-in's entries away, so the empresa pointer must not be used from
    // here on.
    ASSERT_TRUE(Ctx().Plugins().Descarregar("OvexSuite"));
    EXPECT_EQ(dicionario.Find("CODIGOEMPRESA"), nullptr);

    // An entry another owner registered first stays, and the plug-in still loads.
    dicionario.RegistrarDicionario(
        {.Name = "CONTACTB", .Type = kestro::TnDataType::Integer64, .Caption = "Conta"}, "outro");
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_SUITE_PLUGIN))
        << testing::PrintToString(Ctx().Plugins().Falhas());
    // The first registration wins: the caption is still the one given by "outro".
    EXPECT_EQ(dicionario.Find("CONTACTB")->Caption, "Conta");
    ASSERT_TRUE(Ctx().Plugins().Descarregar("OvexSuite"));
    // Unloading goes by owner and not by name, so the entry of "outro" outlives the plug-in.
    EXPECT_NE(dicionario.Find("CONTACTB"), nullptr);
}

} // namespace
} // namespace ovex::test
