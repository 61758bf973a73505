// The module's main menu, splash and after-conversion hook, over a converted database with
// stand-ins registered under the class names the menu switches on and off.
#include "pack/PackFixture.h"

#include "Ovex/OvexJobCadastro.h"
#include "Ovex/OvexSMenu.h"
#include "Ovex/OvexSSplash.h"

#include "kestro/app/ClassFactory.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/data/SharedSelection.h"
#include "kestro/db/Database.h"
#include "kestro/program/ProgramUnit.h"
#include "pack/config/InserirOuAtualizarJobCadastroPadrao.h"
#include "pack/config/UtilCFGPat.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace kestro;
using namespace kestro::app;
using ovex::TOvexSMenu;

namespace {

// One entry becomes one registered class and, through its GerarPrincAction, one menu action. The
// table is the only source of actions the tests rely on, so a class named in Linhas must also
// stand here.
struct Substituto {
    const char* Classe;
    // Menu path with its levels parted by a backslash. The tests look up "01 Cadastros" as
    // "Cadastros", so the leading number is no part of the name they search for.
    const char* Categoria;
};

// One action each. The transfers sit in a "Centro de Custos" menu of their own under
// "Movimentos", which the menu must not switch along with the one under "Cadastros".
const std::vector<Substituto> Substitutos = {
    {"TRuloDMCentroCusto", "01 Cadastros\\20 Centro de Custos"},
    {"TRuloDMCfgCentroCusto", "01 Cadastros\\20 Centro de Custos"},
    {"TOvexDPTransfPatObjCCusto", "02 Movimentos\\Centro de Custos"},
    {"TOvexDPCancTransfPatObjCCusto", "02 Movimentos\\Centro de Custos"},
    {"TOvexDMPatrimonioObjCCusto", "01 Cadastros\\20 Centro de Custos"},
    {"TOvexDMLocalFisico", "01 Cadastros\\30 Local Físico"},
    {"TOvexDPTransfPatObjLFisico", "02 Movimentos\\Local Físico"},
    {"TOvexDPCancTransfPatObjLFisico", "02 Movimentos\\Local Físico"},
    {"TOvexDMPatrimonioObjLFisico", "01 Cadastros\\30 Local Físico"},
    {"TOvexDPAlterarClassifPlanoLocalFisico", "03 Utilitários"},
    {"TOvexDMPatGrupo", "01 Cadastros\\40 Grupos"},
    {"TOvexDMPatGrupoDetalhe", "01 Cadastros\\40 Grupos"},
    {"TOvexDMPatCFGGrupo", "01 Cadastros\\40 Grupos"},
    {"TOvexDMPatBem", "01 Cadastros\\10 Bem"},
    {"TOvexDMCfgEmpresaPat", "10 Configurações"},
    {"TOvexDMCfgOutro", "10 Configurações"},
};

// The rows of the company configuration, as a user of the menu sees them.
struct Linha {
    // Column of CFGEMPRESAPAT that governs the row; here it only labels failures, while Flags
    // writes the columns by their own names.
    const char* Coluna;
    std::vector<const char*> Classes;
    // The submenu under "Cadastros" that must be enabled or disabled together with the actions.
    const char* Menu;
};
// The order is a contract: Flags takes its booleans and EsperarLinhas its vector in this order, so
// {false, true, false} means locations only. TOvexDPAlterarClassifPlanoLocalFisico sits under "03
// Utilitários", so its action follows the flag though it is outside the row's menu.
const std::vector<Linha> Linhas = {
    {"UTILCENTROCUSTO",
     {"TRuloDMCentroCusto", "TRuloDMCfgCentroCusto", "TOvexDPTransfPatObjCCusto", "TOvexDPCancTransfPatObjCCusto",
      "TOvexDMPatrimonioObjCCusto"},
     "Centro de Custos"},
    {"UTILLOCALFISICO",
     {"TOvexDMLocalFisico", "TOvexDPTransfPatObjLFisico", "TOvexDPCancTransfPatObjLFisico",
      "TOvexDMPatrimonioObjLFisico", "TOvexDPAlterarClassifPlanoLocalFisico"},
     "Local Físico"},
    {"USACONTROLEGRUPO", {"TOvexDMPatGrupo", "TOvexDMPatGrupoDetalhe", "TOvexDMPatCFGGrupo"}, "Grupos"},
};

// One empty class serves for every entry; what tells the registrations apart is the name given to
// MakeClassInfo.
class TSubstituto : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

void RegistrarSubstitutos(Context& ctx) {
    for (const Substituto& s : Substitutos) {
        ClassInfo info = MakeClassInfo<TSubstituto>(s.Classe, ClassKind::Register);
        // The lambda is kept in the class information and runs after this pass of the loop has
        // ended, so it captures these strings by value; references to them would dangle.
        const std::string classe = s.Classe, categoria = s.Categoria;
        info.GerarPrincAction = [classe, categoria](ActionList& list, const ModuleSet&, Context&) {
            // Only the class is given here. ExecutarCfgEmpresa later finds the action under the
            // name "act" plus the class, so these class names must keep matching the action names
            // used in the tests.
            TnAction& a = list.Add(classe);
            a.Category = categoria;
            a.Caption = classe;
        };
        ctx.Classes().nRegisterClass(std::move(info));
    }
}

// Records the clean-ups, in order, and still runs them.
class TMenuTeste : public TOvexSMenu {
public:
    using TOvexSMenu::TOvexSMenu;
    // Holds "conexão" and "menu" in the order of the calls; empty means that no selection was
    // cancelled.
    std::vector<std::string> FLimpezas;

protected:
    // The entry is written before the inherited clean-up runs, so the call is on record even if
    // that clean-up throws.
    void LimparSelecaoConexao() override {
        FLimpezas.push_back("conexão");
        TOvexSMenu::LimparSelecaoConexao();
    }
    void LimparSelecaoMenu() override {
        FLimpezas.push_back("menu");
        TOvexSMenu::LimparSelecaoMenu();
    }
};

struct Mostrado {
    std::string Classe;
    bool Modal;
    // The defaulted comparison lets whole lists of shown registers be compared in one EXPECT_EQ.
    bool operator==(const Mostrado&) const = default;
};

// Replaces the screen with a callback: a menu action reaches the presenter set in SetUp, which
// records the register, plays the person's part through FAoMostrar and answers with FConfirmar.
// Tests set those two fields before they execute the action.
class OvexSMenuTest : public ovex::test::PackFixture {
protected:
    // The base goes first because the registrations, the presenter and the menu all work on the
    // Ctx() it provides.
    void SetUp() override {
        PackFixture::SetUp();
        RegistrarSubstitutos(Ctx());
        // The register "shown": what the person does in it, then whether they confirmed.
        Ctx().SetApresentador([this](TnDataModule& dm, bool modal) {
            // Recorded before FAoMostrar runs, so the showing is on the list whatever the
            // simulated person does next.
            FMostrados.push_back({dm.ClassName(), modal});
            if (FAoMostrar) FAoMostrar();
            return FConfirmar;
        });
        FMenu = std::make_unique<TMenuTeste>(Ctx());
    }
    // The menu was built on Ctx(), so it is destroyed before the base takes its own set-up down.
    void TearDown() override {
        FMenu.reset();
        PackFixture::TearDown();
    }

    // Takes text rather than a number so that tests can also store values such as "" or "1x".
    void EmpresaAtiva(const std::string& codigo) { Ctx().GetGlobals().SetExternalVar("gCodigoEmpresaAtiva", codigo); }
    // This is an update, so the company must already have its row from InserirCfgEmpresaPat;
    // otherwise nothing is written. The menu does not follow by itself: it has to be configured
    // again, by ConfigurarVisualMenu or by a confirmed configuration.
    void Flags(int empresa, bool cc, bool lf, bool grupo) {
        Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = :CC, UTILLOCALFISICO = :LF,"
                               " USACONTROLEGRUPO = :GR where CODIGOEMPRESA = :EMPRESA",
                               {{"CC", cc ? "1" : "0"}, {"LF", lf ? "1" : "0"}, {"GR", grupo ? "1" : "0"},
                                {"EMPRESA", empresa}});
    }
    // The action found is dereferenced directly, so it must exist by now; each test that uses this
    // helper calls Montar first.
    void ExecutarCfgEmpresa() { FMenu->ExecutarAction(*Ctx().Actions().FindByName("actTOvexDMCfgEmpresaPat")); }

    // A function that returns a value cannot use ASSERT, so a missing menu is reported with EXPECT
    // and an empty node is handed back to let the caller go on.
    const MenuNode& Submenu(const char* pai, const char* menu) {
        const MenuNode* p = FMenu->Menu().Filho(pai);
        EXPECT_NE(p, nullptr) << pai;
        const MenuNode* m = p ? p->Filho(menu) : nullptr;
        EXPECT_NE(m, nullptr) << menu;
        // Static because a reference to it is returned and must outlive the call.
        static const MenuNode vazio;
        return m ? *m : vazio;
    }

    // Each row's actions and its menu under "Cadastros" as `ligadas` says; the rest untouched.
    void EsperarLinhas(std::vector<bool> ligadas) {
        for (std::size_t i = 0; i < Linhas.size(); ++i) {
            SCOPED_TRACE(Linhas[i].Coluna);
            for (const char* classe : Linhas[i].Classes) {
                const TnAction* a = Ctx().Actions().FindByClass(classe);
                // ASSERT leaves only this helper, not the calling test, but it keeps the null
                // action from being dereferenced on the next line.
                ASSERT_NE(a, nullptr) << classe;
                EXPECT_EQ(a->Enabled, ligadas[i]) << classe;
            }
            EXPECT_EQ(Submenu("Cadastros", Linhas[i].Menu).Enabled, ligadas[i]);
        }
        // Controls that no flag may touch. The "Centro de Custos" and "Local Físico" menus under
        // "Movimentos" share their names with switched ones, so a menu found by name alone would
        // fail here.
        EXPECT_TRUE(Ctx().Actions().FindByClass("TOvexDMPatBem")->Enabled);
        EXPECT_TRUE(Submenu("Cadastros", "Bem").Enabled);
        EXPECT_TRUE(Submenu("Movimentos", "Centro de Custos").Enabled);
        EXPECT_TRUE(Submenu("Movimentos", "Local Físico").Enabled);
    }

    std::unique_ptr<TMenuTeste> FMenu;
    std::vector<Mostrado> FMostrados;
    std::function<void()> FAoMostrar;
    // What the presenter returns after FAoMostrar has run; true stands for a confirmed register.
    bool FConfirmar = true;
};

TEST_F(OvexSMenuTest, EachFlagSwitchesExactlyItsRow) {
    InserirCfgEmpresaPat(1);
    EmpresaAtiva("1");
    FMenu->Montar();
    EsperarLinhas({false, false, false});

    // Each case writes all three flags, so going from all on to all off also proves that a row is
    // switched off again, not merely on.
    const std::vector<std::vector<bool>> casos = {
        {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}, {false, false, false}};
    for (const auto& caso : casos) {
        Flags(1, caso[0], caso[1], caso[2]);
        FMenu->ConfigurarVisualMenu();
        SCOPED_TRACE(::testing::PrintToString(caso));
        EsperarLinhas(caso);
    }
}

TEST_F(OvexSMenuTest, ConfirmedConfigurationRefreshesTheMenuForTheActiveCompany) {
    InserirCfgEmpresaPat(1);
    EmpresaAtiva("1");
    FMenu->Montar();
    // The flags change while the register is being shown, after Montar has already configured the
    // menu. Only a refresh after the confirmation can make the locations row appear below.
    FAoMostrar = [this] { Flags(1, false, true, false); }; // the person switches locations on
    ExecutarCfgEmpresa();
    EXPECT_EQ(FMostrados, (std::vector<Mostrado>{{"TOvexDMCfgEmpresaPat", true}}));
    EsperarLinhas({false, true, false});
    EXPECT_TRUE(FMenu->FLimpezas.empty());
}

TEST_F(OvexSMenuTest, CompanyWithoutConfigurationCancelsTheSelectionAndRefreshesNothing) {
    InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}});
    EmpresaAtiva("1");
    FMenu->Montar();
    // A selection left over from company 1; it has to be gone after the refusal.
    Ctx().Singleton<TnSelecaoCompartilhada>().Set("CODIGOBEM", 15);
    EmpresaAtiva("2"); // chosen in the register, but it has no configuration

    // Handlers are tried in order, so EAbort comes first: a silent abort then fails the test
    // instead of reaching the comparison of the message.
    try {
        ExecutarCfgEmpresa();
        FAIL() << "a company without configuration was accepted";
    } catch (const EAbort&) {
        FAIL() << "the refusal must be shown, not silent";
    } catch (const kestro::Exception& e) {
        EXPECT_STREQ(e.what(), OvexSCancelamentoSelecaoEmpresa);
    }
    EXPECT_EQ(FMenu->FLimpezas, (std::vector<std::string>{"conexão", "menu"}));
    EXPECT_FALSE(Ctx().Singleton<TnSelecaoCompartilhada>().Has("CODIGOBEM"));
    // Company 1 had cost centres on, so this row proves that the menu still shows the old company,
    // and the line after it that the configuration object does too.
    EsperarLinhas({true, false, false});
    EXPECT_EQ(pack::ControlePat(Ctx()).GetCodigoEmpresa(), 1);
}

TEST_F(OvexSMenuTest, UnconfirmedConfigurationDoesNothing) {
    InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}});
    EmpresaAtiva("1");
    FMenu->Montar();
    EmpresaAtiva("2"); // no configuration: a check would refuse it
    FAoMostrar = [this] { Flags(1, false, true, false); };
    FConfirmar = false;
    EXPECT_NO_THROW(ExecutarCfgEmpresa());
    // The register was shown once, so what is missing below is due to the answer and not to the
    // action failing to run. The database now has locations on, yet the menu keeps the cost
    // centres of its last refresh.
    EXPECT_EQ(FMostrados.size(), 1u);
    EXPECT_TRUE(FMenu->FLimpezas.empty());
    EsperarLinhas({true, false, false});
}

TEST_F(OvexSMenuTest, OnlyTheConfigurationActionTakesTheModalPathWhateverItsCase) {
    // Refusing the register ends the action right after the showing, so this test needs no
    // configuration row. Company 1 is set because the configuration path shows nothing for company
    // 0.
    FConfirmar = false;
    EmpresaAtiva("1");
    struct Caso {
        const char* Nome;
        const char* Classe;
        Mostrado Esperado;
    };
    const std::vector<Caso> casos = {
        {"actTOvexDMCfgEmpresaPat", "TOvexDMCfgEmpresaPat", {"TOvexDMCfgEmpresaPat", true}},
        {"ACTTOVEXDMCFGEMPRESAPAT", "TOvexDMCfgEmpresaPat", {"TOvexDMCfgEmpresaPat", true}},
        {"acttovexdmcfgempresapat", "TOvexDMCfgEmpresaPat", {"TOvexDMCfgEmpresaPat", true}},
        // The name decides, not the class it names.
        {"actTOvexDMCfgEmpresaPat", "TOvexDMPatBem", {"TOvexDMCfgEmpresaPat", true}},
        {"actTOvexDMCfgOutro", "TOvexDMCfgOutro", {"TOvexDMCfgOutro", false}},
        {"actTOvexDMCfgEmpresaPat2", "TOvexDMCfgOutro", {"TOvexDMCfgOutro", false}},
        {"actTOvexDMPatBem", "TOvexDMPatBem", {"TOvexDMPatBem", false}},
    };
    for (const Caso& c : casos) {
        TnAction action;
        action.Name = c.Nome;
        action.ClassName = c.Classe;
        FMostrados.clear();
        FMenu->actShowForm(action);
        // The whole name must match apart from case: "actTOvexDMCfgEmpresaPat2" opens its own
        // class without the modal flag, while the exact name with class TOvexDMPatBem still opens
        // the configuration.
        EXPECT_EQ(FMostrados, (std::vector<Mostrado>{c.Esperado})) << c.Nome;
    }
}

TEST_F(OvexSMenuTest, ActiveCompanyThatIsNoNumberIsCompanyZero) {
    // The two rows differ on purpose: groups are on for company 0 and everything is off for
    // company 1, so {false, false, true} can only come from company 0.
    InserirCfgEmpresaPat(0, {{"USACONTROLEGRUPO", "1"}});
    InserirCfgEmpresaPat(1);
    FMenu->Montar();
    // "1x" must not be read as 1, and 99999999999 is beyond the 2147483647 of a 32-bit int; both
    // count as 0, like text with no digits.
    for (const char* texto : {"", "abc", "1x", "99999999999"}) {
        SCOPED_TRACE(texto);
        // Going back to company 1 first means that each text has to bring the menu to company 0 by
        // itself rather than inherit it from the pass before.
        EmpresaAtiva("1");
        FMenu->ConfigurarVisualMenu();
        EmpresaAtiva(texto);
        EXPECT_EQ(FMenu->EmpresaAtiva(), 0);
        FMenu->ConfigurarVisualMenu();
        EXPECT_EQ(pack::ControlePat(Ctx()).GetCodigoEmpresa(), 0);
        EsperarLinhas({false, false, true});
        // The configuration path never works on company 0: with no one to choose another, it says
        // what to do and shows nothing.
        FMostrados.clear();
        try {
            ExecutarCfgEmpresa();
            // Unlike FAIL, this does not return from the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "company 0 was configured";
        } catch (const kestro::Exception& e) {
            EXPECT_STREQ(e.what(), OvexSNenhumaEmpresaEmUso);
        }
        EXPECT_TRUE(FMostrados.empty());
        EXPECT_TRUE(FMenu->FLimpezas.empty());
    }
}

TEST_F(OvexSMenuTest, WithNoCompanyInUseTheCompanyIsChosenFirstAndItsOwnSaveIsNoRefusal) {
    FMenu->Montar();
    EmpresaAtiva("");
    int escolhas = 0;
    // Stands in for the company dialog: it sets the active company itself and reports with true
    // that one was chosen.
    FMenu->SetEscolhaEmpresa([&] {
        ++escolhas;
        EmpresaAtiva("1");
        return true;
    });
    // The person saves the row the register was opened ready to insert.
    FAoMostrar = [this] { InserirCfgEmpresaPat(1, {{"UTILLOCALFISICO", "1"}}); };
    // Company 1 has no row until the register is shown, so the check for a missing configuration
    // may only count after the register closes; made earlier, it would refuse this first save.
    EXPECT_NO_THROW(ExecutarCfgEmpresa());
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(FMostrados, (std::vector<Mostrado>{{"TOvexDMCfgEmpresaPat", true}}));
    EXPECT_TRUE(FMenu->FLimpezas.empty());
    EXPECT_EQ(pack::ControlePat(Ctx()).GetCodigoEmpresa(), 1);
    EsperarLinhas({false, true, false});

    // Giving up the choice configures nothing.
    EmpresaAtiva("");
    FMostrados.clear();
    FMenu->SetEscolhaEmpresa([] { return false; });
    // With false from the choice the active company stays empty, and the action ends in an
    // exception before any register is shown.
    EXPECT_THROW(ExecutarCfgEmpresa(), kestro::Exception);
    EXPECT_TRUE(FMostrados.empty());
}

TEST_F(OvexSMenuTest, TheMainWindowsCaptionIsTheMenusOwn) { EXPECT_EQ(FMenu->Caption(), "Kalvara - Dravik"); }

TEST_F(OvexSMenuTest, ToolbarGetsTheThreeButtons) {
    FMenu->Montar();
    const std::vector<ToolButton>& b = FMenu->ToolButtons();
    ASSERT_EQ(b.size(), 3u);
    // Class, caption, hint and "1" for a button of another module, all as text so that one
    // comparison covers the four fields.
    const std::vector<std::vector<std::string>> esperado = {
        {"TOvexDMPatBem", "Cadastro de Bens", "Bens", "0"},
        {"TOvexDPContabilizarBem", "Contabilização", "Contabilização", "0"},
        {"TMirtDPSparoAgenda", "Agenda Tributária", "Agenda Tributária", "1"},
    };
    for (std::size_t i = 0; i < b.size(); ++i)
        EXPECT_EQ((std::vector<std::string>{b[i].ClassName, b[i].Caption, b[i].Hint, b[i].OutroModulo ? "1" : "0"}),
                  esperado[i]);
}

TEST_F(OvexSMenuTest, CloseFreesTheAssetRegisterWhenOpenAndGoesOnWhenNot) {
    Ctx().CriarDM("TOvexDMPatBem");
    // A second open module, kept to show that closing the window frees the asset register alone.
    TnDataModule& cfg = Ctx().CriarDM("TOvexDMCfgEmpresaPat");
    ASSERT_NE(Ctx().FindGlobalDataModule("OvexDMPatBem"), nullptr);

    FMenu->FormClose();
    EXPECT_EQ(Ctx().FindGlobalDataModule("OvexDMPatBem"), nullptr);
    EXPECT_TRUE(Ctx().Classes().OpenInstances("TOvexDMPatBem").empty());
    EXPECT_EQ(Ctx().FindGlobalDataModule("TOvexDMCfgEmpresaPat"), &cfg); // only the asset register goes

    // The asset register is already gone, so this second call covers closing with nothing to free.
    EXPECT_NO_THROW(FMenu->FormClose());
}

TEST(OvexSMenuStatusBar, FreePanelTakesWhatTheOthersLeave) {
    struct Caso {
        std::vector<int> Larguras;
        int Barra;
        std::vector<int> Esperado;
    };
    // The third panel gets the bar's width less the other panels and 2 more: 800 - (100 + 150 +
    // 80) - 2 = 468. With three fixed panels of 300 the result would be negative, so it becomes 0.
    const std::vector<Caso> casos = {
        {{100, 150, 0, 80}, 800, {100, 150, 468, 80}},
        {{100, 150, 999, 80}, 800, {100, 150, 468, 80}}, // its old width does not count
        {{100, 150, 0}, 300, {100, 150, 48}},
        {{100, 150, 0, 80, 20}, 800, {100, 150, 448, 80, 20}},
        {{300, 300, 0, 300}, 800, {300, 300, 0, 300}}, // narrower than the fixed panels
        {{100, 150}, 800, {100, 150}},                 // no third panel to size
        {{}, 800, {}},
    };
    Context ctx;
    TOvexSMenu menu(ctx);
    for (const Caso& c : casos) {
        // The widths are changed in place, so the call works on a copy and the case stays intact
        // for the failure text.
        std::vector<int> larguras = c.Larguras;
        menu.nStatusBarResize(larguras, c.Barra);
        EXPECT_EQ(larguras, c.Esperado) << ::testing::PrintToString(c.Larguras) << " em " << c.Barra;
    }
}

TEST(OvexSSplash, NineModuleTitles) {
    const std::vector<std::string> itens = ovex::TOvexSSplash().GetListaSplashItens();
    ASSERT_EQ(itens.size(), 9u);
    for (const std::string& item : itens) EXPECT_FALSE(item.empty() || item.find(';') != std::string::npos) << item;
    // A set drops repeated titles, so nine entries here mean that all nine differ.
    EXPECT_EQ(std::set<std::string>(itens.begin(), itens.end()).size(), 9u);
}

class OvexJobCadastroTest : public ovex::test::PackFixture {};

TEST_F(OvexJobCadastroTest, TheProgramInstallsTheJobRegistrationAsTheAfterConversionHook) {
    // Emptied first, so that the rows found at the end can only come from the hook.
    Db().ExecutarSQLDireto("delete from JOBCADASTRO");
    Ctx().ExecutarDepoisConverter(); // nothing installed yet
    EXPECT_FALSE(Db().PegarTemRegistro("JOBCADASTRO", "NOMECLASSE", ""));

    kestro::program::AplicarInicializacoesUnidades(Ctx());
    Ctx().ExecutarDepoisConverter();
    for (const pack::JobCadastroPadrao& job : pack::TnInserirOuAtualizarJobCadastroPadrao::Jobs())
        EXPECT_EQ(Db().PegarValorCampo("JOBCADASTRO", "DESCRICAO", "NOMECLASSE = :N", {{"N", job.NomeClasse}})
                      .AsString(),
                  job.Descricao);
    // Together with the descriptions above, the equal count rules out extra rows and jobs
    // registered twice.
    EXPECT_EQ(Db().PegarValorCampo("JOBCADASTRO", "count(*)", "").AsInteger(),
              static_cast<std::int64_t>(pack::TnInserirOuAtualizarJobCadastroPadrao::Jobs().size()));
}

} // namespace
