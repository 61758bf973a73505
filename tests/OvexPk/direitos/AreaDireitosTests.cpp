// The customer's area configuration, the read-only movement views and the asset module's rights.
#include "OvexPkPb/bens/BemFixture.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

#include <string>

namespace ovex::test {
namespace {

using kestro::Value;
using kestro::app::ActionList;
using kestro::app::ModuleSet;

// Exercises classes found by name in the context, through the datasets they open and the menu
// actions they generate. SetUp gives company 1 two locations and three accounts; Area fills a row
// from them and Gravar posts it, turning a refusal into text the tests can compare. The action
// tests call GerarPrincAction with different module sets and read what was added to the list. The
// last test unloads the plug-in itself, so its steps cannot be reordered freely.
class AreaDireitos : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        // Locations 1 and 2 exist and 9 does not; a test below depends on that.
        for (long long local : {1LL, 2LL})
            Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", Value(local)}, {"TIPOLOCALFISICO", 2},
                                    {"CLASSIFLOCALFISICO", std::to_string(local)},
                                    {"DESCRLOCALFISICO", "Área " + std::to_string(local)}});
        // Three different accounts, one for each account field, so a value stored in the wrong
        // column would be noticed. 9999 stays out of the chart on purpose.
        for (long long conta : {3311LL, 3312LL, 3313LL})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(conta)}, {"CLASSIFCONTA", std::to_string(conta)},
                                   {"DESCRCONTA", "Encargos"}, {"TIPOCONTA", 2}});
    }
    // An empty result means the row was written. On failure Cancel discards the pending row, so
    // the next Append does not start on top of it, and the exception's text is returned.
    static std::string Gravar(kestro::TnClientDataSet& ds) {
        try {
            ds.Post();
            return {};
        } catch (const std::exception& e) {
            ds.Cancel();
            return e.what();
        }
    }
    // Fills a complete row but does not post it, which leaves a test free to spoil one field
    // before calling Gravar.
    static void Area(kestro::TnClientDataSet& ds, long long local) {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(1);
        ds.FieldByName("CODIGOLOCALFISICO").SetValue(Value(local));
        ds.FieldByName("CONTACTBENCFISCAL").SetValue(Value(3311LL));
        ds.FieldByName("CONTACTBENCSOCIETARIO").SetValue(Value(3312LL));
        ds.FieldByName("CONTACTBENCJUSTO").SetValue(Value(3313LL));
    }
};

TEST_F(AreaDireitos, AreaUmaPorEmpresaELocalComAsTresContas) {
    kestro::TnDMClientDataSet& cadastro = Cadastro("TOvexDMPatInfoCtbAdicVantrel");
    EXPECT_EQ(cadastro.ChavePrimaria(), "CODIGOEMPRESA;CODIGOLOCALFISICO");
    EXPECT_EQ(cadastro.PegarVerificaSelecao(), "CodigoEmpresa");
    EXPECT_EQ(cadastro.PegarTipoObjeto(), 1);
    cadastro.Open();
    kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
    Area(ds, 1);
    // Fatal on failure, since the duplicate tried next needs this row in the table.
    ASSERT_EQ(Gravar(ds), "");
    EXPECT_EQ(Ler("PATINFOCTBADICVANTREL", "CONTACTBENCJUSTO", "CODIGOEMPRESA = 1 and CODIGOLOCALFISICO = 1")
                  .AsInteger(),
              3313);
    // The same company and location again: refused, and the first row stays alone.
    Area(ds, 1);
    EXPECT_NE(Gravar(ds).find("Registro duplicado"), std::string::npos);
    // An account left empty is refused before anything is written.
    Area(ds, 2);
    // Location 2 has no row yet, so the refusal cannot come from the duplicate check.
    ds.FieldByName("CONTACTBENCSOCIETARIO").Clear();
    EXPECT_NE(Gravar(ds), "");
    // A location the company does not have cannot be configured.
    Area(ds, 9);
    EXPECT_NE(Gravar(ds).find("refere-se a um registro que não existe"), std::string::npos);
    // An account outside the company's chart is refused beside its field.
    Area(ds, 2);
    ds.FieldByName("CONTACTBENCJUSTO").SetValue(Value(9999LL));
    EXPECT_EQ(Gravar(ds), "Conta contábil não cadastrada no plano de contas da empresa!");
    // Five posts were tried and one was accepted.
    EXPECT_EQ(Contar("PATINFOCTBADICVANTREL"), 1);
}

// The same class is asked twice for module 12, before and after the customer flag is set in the
// context. The flag decides on the menu action, not on whether the class can be created.
TEST_F(AreaDireitos, AreaSoNoMenuDoCliente) {
    ActionList sem;
    Ctx().Classes().Find("TOvexDMPatInfoCtbAdicVantrel")->GerarPrincAction(sem, ModuleSet{12}, Ctx());
    EXPECT_EQ(sem.Count(), 0u);
    EXPECT_NO_THROW(Cadastro("TOvexDMPatInfoCtbAdicVantrel")); // still there by name

    // Set after the first list was built: the class reads the flag at each generation, so the
    // plug-in need not be loaded again.
    pack::SetEhVantrel(Ctx(), true);
    ActionList com;
    Ctx().Classes().Find("TOvexDMPatInfoCtbAdicVantrel")->GerarPrincAction(com, ModuleSet{12}, Ctx());
    ASSERT_EQ(com.Count(), 1u);
    const kestro::app::TnAction& a = com[0];
    EXPECT_EQ(a.Name, "actTOvexDMPatInfoCtbAdicVantrel");
    EXPECT_EQ(a.Category, "Cadastros\\Contabilização");
    EXPECT_EQ(a.Caption, "Configurações de Área");
    EXPECT_EQ(a.MenuIndex, 100);
    EXPECT_TRUE(a.MenuSeparador);
    EXPECT_TRUE(a.CriarMenu);
}

TEST_F(AreaDireitos, MovimentosSoParaLeitura) {
    // Builds a chain from asset 10 to allocation 20, operation 30 and write-off 40. The write-off
    // points to both 20 and 30, so it goes in last.
    InserirBem(10, 1, 100, 0);
    InserirAlocacao(20, 10, 1, 10, 1000);
    Inserir("PATCONTROLEOPERACAO", {{"CODIGOCONTROLEOPERACAO", Value(30LL)}, {"DATAOPERACAO", kestro::Date::FromYMD(2024, 5, 2)}});
    Inserir("PATBAIXABEMCONTACONTABIL",
            {{"CODIGOBAIXABEMCONTACONTABIL", Value(40LL)}, {"CODIGOBEMCONTACONTABIL", Value(20LL)},
             {"DATABAIXA", kestro::Date::FromYMD(2024, 5, 2)}, {"QUANTIDADE", 2.0}, {"VALOR", 200.0},
             {"TIPOBAIXA", 3}, {"SUMARIABAIXA", "Venda"}, {"CODIGOCONTROLEBAIXA", Value(30LL)}});
    struct Caso {
        const char* classe;
        const char* chave;
    };
    for (const Caso& c : {Caso{"TOvexDMPatBaixaBemContaContabil", "CODIGOBAIXABEMCONTACONTABIL"},
                          Caso{"TOvexDMPatControleOperacao", "CODIGOCONTROLEOPERACAO"},
                          Caso{"TOvexDMDesmembrarBem", "CodigoBem"}}) {
        SCOPED_TRACE(c.classe);
        kestro::TnDMClientDataSet& cadastro = Cadastro(c.classe);
        EXPECT_EQ(cadastro.ChavePrimaria(), c.chave);
        cadastro.Open();
        kestro::TnClientDataSet& ds = cadastro.nClientDataSet();
        // Edit and Delete could also fail for want of a row, so an empty dataset would make the
        // checks below meaningless.
        ASSERT_FALSE(ds.IsEmpty());
        EXPECT_THROW(ds.Edit(), kestro::Exception);
        EXPECT_THROW(ds.Append(), kestro::Exception);
        EXPECT_THROW(ds.Delete(), kestro::Exception);
    }
    // The exceptions alone do not show that nothing was written, so the stored quantities and the
    // row count are read back.
    EXPECT_EQ(Ler("PATBAIXABEMCONTACONTABIL", "QUANTIDADE", "CODIGOBAIXABEMCONTACONTABIL = 40").AsFloat(), 2.0);
    EXPECT_EQ(Ler("PATBEM", "QUANTIDADE", "CODIGOBEM = 10").AsFloat(), 10.0);
    EXPECT_EQ(Contar("PATCONTROLEOPERACAO"), 1);
    // Only the write-off types of the current structure.
    kestro::TnDMClientDataSet& baixa = Cadastro("TOvexDMPatBaixaBemContaContabil");
    // The field is reached by position, the sixth of the definition, so inserting another before
    // it breaks this check. The seeded write-off uses 3, Venda, from the same list.
    EXPECT_EQ(baixa.Definicao().Fields[5].ComboItems, "Perda=2;Venda=3;Devolução=7");
}

TEST_F(AreaDireitos, AcoesDosMovimentosEDireitosDoModulo) {
    ActionList list;
    // Every call adds to the same list, so the indexes below follow the order of the calls.
    auto gerar = [&](const char* classe, ModuleSet m) {
        Ctx().Classes().Find(classe)->GerarPrincAction(list, m, Ctx());
    };
    gerar("TOvexDMPatBaixaBemContaContabil", ModuleSet{12});
    gerar("TOvexDMPatControleOperacao", ModuleSet{12});
    gerar("TOvexDMDesmembrarBem", ModuleSet{4, 12});
    gerar("TOvexDMDesmembrarBem", ModuleSet{4});
    gerar("TOvexDMDesmembrarBem", ModuleSet{0});
    // Five calls leave four actions: a module set that does not suit the class adds nothing and
    // raises no error.
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list[0].Category, "Consultas");
    EXPECT_EQ(list[1].Caption, "Controle Operação");
    EXPECT_EQ(list[2].Category, "Utilitários\\108 Desmembramento");
    EXPECT_EQ(list[2].Caption, "Pela Quantidade");
    EXPECT_EQ(list[2].MenuIndex, 10);
    for (std::size_t i = 0; i < list.Count(); ++i) {
        // These actions ask for no menu entry and are still subject to a user right; the two flags
        // are independent.
        EXPECT_FALSE(list[i].CriarMenu) << list[i].Name;
        EXPECT_TRUE(list[i].ControlaDireito()) << list[i].Name;
    }

    // The two pure rights, only for the asset module.
    ActionList direitos;
    Ctx().Classes().Find("TOvexDMDireitoUsuario")->GerarPrincAction(direitos, ModuleSet{4}, Ctx());
    // Module 4 alone adds nothing, so the same list can be reused and both entries found later
    // come from the call for module 12.
    EXPECT_EQ(direitos.Count(), 0u);
    Ctx().Classes().Find("TOvexDMDireitoUsuario")->GerarPrincAction(direitos, ModuleSet{12}, Ctx());
    ASSERT_EQ(direitos.Count(), 2u);
    // The two rights share caption and tag; name and category are what tell them apart.
    const std::pair<const char*, const char*> esperado[] = {{"DireitoLctoPat", "03 Lançamento Patrimonial"},
                                                           {"DireitoLctoCtb", "03 Lançamento Contábil"}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(direitos[i].Name, esperado[i].first);
        EXPECT_EQ(direitos[i].Category, esperado[i].second);
        EXPECT_EQ(direitos[i].Caption, "Usuário pode Lançar fora do Período Definido");
        // With no class name and no OnExecute the action has nothing to open or run. It exists to
        // be granted or denied.
        EXPECT_EQ(direitos[i].ClassName, "");
        EXPECT_EQ(direitos[i].Tag, 3);
        EXPECT_FALSE(direitos[i].CriarMenu);
        EXPECT_TRUE(direitos[i].ControlaDireito());
        EXPECT_FALSE(direitos[i].OnExecute);
    }

    // The module's generator, set by the plug-in, adds the tax calendar once; it goes with the plug-in.
    const kestro::app::GeradorActionsModulo* gerador = Ctx().OnGerarPrincActionMod(12);
    // Fatal on null, because the pointer is dereferenced just below.
    ASSERT_NE(gerador, nullptr);
    // Both calls receive this one list; a generator that did not look for its own entry would
    // leave two.
    ActionList mods;
    (*gerador)(mods, Ctx());
    (*gerador)(mods, Ctx());
    ASSERT_EQ(mods.Count(), 1u);
    EXPECT_EQ(mods[0].ClassName, "TMirtDPSparoAgenda");
    EXPECT_TRUE(mods[0].ControlaDireito());
    // Owned objects go before the code of their classes. After the unload gerador is not used
    // again; the context is asked anew and must answer null.
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos();
    EXPECT_EQ(Ctx().OnGerarPrincActionMod(12), nullptr);
}

} // namespace
} // namespace ovex::test
