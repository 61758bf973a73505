// Actions built by the registered classes, the menu tree and the main-menu model.
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/core/Exception.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kestro;
using namespace kestro::app;

namespace {

// One action to be built. A row may end at MenuIndex, since the remaining fields default to an
// enabled menu entry with no separator.
struct ActionSpec {
    const char* Class;
    int Module;
    const char* Category;
    const char* Caption;
    int MenuIndex = 0;
    bool CriarMenu = true;
    bool Separador = false;
};

// The shapes of category that occur: numbered and plain segments, trailing "\", separators,
// entries without a menu and second-module entries.
const std::vector<ActionSpec> Specs = {
    {"TTesteBem", 12, "01 Cadastros\\Bem", "Cadastro Bem", 2},
    {"TTesteBem", 4, "00 Consultas", "Cadastro Bem", 3, false},
    {"TTesteCredito", 12, "01 Cadastros\\Bem", "Créditos", 2},
    {"TTesteCIAP", 12, "01 Cadastros\\Bem\\", "Atualização CIAP", 100, true, true},
    {"TTesteGrupo", 12, "01 Cadastros\\30 Grupos\\", "Grupo/Família", 1},
    {"TTesteLookup", 12, "01 Cadastros\\00 Consultas", "Local Físico", 5, false},
    {"TTesteTransfGrupo", 12, "02 Movimentos\\30 Grupos", "Transferir Grupo", 1},
    {"TTesteBaixa", 12, "02 Movimentos\\07 Baixas\\", "Baixar Bem", 0, true, true},
    {"TTesteCfg", 12, "10 Configurações", "Configuração da Empresa", 1},
    {"TTesteCfg", 0, "10 Configurações", "Patrimonial", 20, false},
    {"TTesteAntigo", 12, "999 Antigo Patrimonial\\02 Movimentos\\01 Item", "Item", 1},
    {"TTestePat20", 12, "Pat 2.0", "Relação Geral", 10},
    {"TTesteConsulta", 12, "Consultas", "Consulta X", 0},
    {"TTesteConsulta", 12, "Consultas", "Consulta A", 0},
};

class TTesteForm : public TnDataModule {
public:
    using TnDataModule::TnDataModule;
};

// Registers each class once, though some have several rows in Specs, and gives it a generator that
// adds the rows of that class.
void RegistrarClasses(Context& ctx) {
    std::set<std::string> done;
    for (const ActionSpec& s : Specs) {
        // A second registration of the same name would throw. The rows skipped here are not lost,
        // because the generator goes through the whole table.
        if (!done.insert(s.Class).second) continue;
        ClassInfo info = MakeClassInfo<TTesteForm>(s.Class, ClassKind::Register);
        // A std::string makes the comparison in the generator one of text; two const char* would
        // be compared by address. The lambda keeps its own copy, as it runs long after this loop
        // has ended.
        const std::string cls = s.Class;
        info.GerarPrincAction = [cls](ActionList& list, const ModuleSet& modules, Context&) {
            for (const ActionSpec& spec : Specs) {
                // With the modules {12}, the class TTesteCfg gets its row for module 12 and skips
                // the one for module 0.
                if (spec.Class != cls || !ModuleSet{spec.Module}.Meets(modules)) continue;
                TnAction& a = list.Add(cls);
                a.Category = spec.Category;
                a.Caption = spec.Caption;
                a.MenuIndex = spec.MenuIndex;
                a.CriarMenu = spec.CriarMenu;
                a.MenuSeparador = spec.Separador;
            }
        };
        ctx.Classes().nRegisterClass(std::move(info));
    }
}

// Writes submenus first and then the node's own entries, two blanks deeper per level. That order
// comes from this function, so the expected text does not show how a front end would mix the two.
void Desenhar(const MenuNode& node, int depth, std::string& out) {
    const std::string indent(std::size_t(depth) * 2, ' ');
    for (const MenuNode& child : node.Filhos) {
        out += indent + child.Caption + (child.Enabled ? "" : " (desabilitado)") + "\n";
        Desenhar(child, depth + 1, out);
    }
    // Separators are told apart first, so that Action is read only for real entries.
    for (const MenuEntry& e : node.Itens) out += indent + (e.Separador() ? "---" : "- " + e.Action->Caption) + "\n";
}

std::string Desenhar(const MenuNode& root) {
    std::string out;
    Desenhar(root, 0, out);
    return out;
}

// Stands in for a front end: it counts the calls it gets and shows no window.
class TMenuTeste : public MenuModel {
public:
    using MenuModel::MenuModel;
    void ConfigurarVisualMenu() override {
        MenuModel::ConfigurarVisualMenu();
        ++FConfiguracoes;
    }
    void CriarBtnToolBar() override {
        MenuModel::CriarBtnToolBar();
        CriarToolButtonMain("TTesteBem", "Cadastro de Bens", false, "Bens");
        CriarToolButtonMain("TMirtDPSparoAgenda", "Agenda Tributária", true, "Agenda Tributária");
    }
    int FConfiguracoes = 0;
    int FMostrados = 0;

protected:
    // Answers yes to a modal form, as if the user had confirmed it, and no to any other.
    bool MostrarForm(TnDataModule&, bool modal) override {
        ++FMostrados;
        return modal;
    }
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { RegistrarClasses(ctx); }
    Context ctx;
};

// A number counts as order only when a blank and more text follow it: "2020" and "10" are whole
// captions, and "3D Modelos" has no blank after its digit. "00" is a real order of 0, not a
// missing one.
TEST(MenuSegments, NumberedAndPlainSegments) {
    struct Case { const char* segment; std::optional<int> order; const char* caption; };
    const Case cases[] = {
        {"01 Cadastros", 1, "Cadastros"},         {"999 Antigo Patrimonial", 999, "Antigo Patrimonial"},
        {"00 Consultas", 0, "Consultas"},         {" 115 CIAP ", 115, "CIAP"},
        {"Pat 2.0", std::nullopt, "Pat 2.0"},     {"2020", std::nullopt, "2020"},
        {"10", std::nullopt, "10"},               {"3D Modelos", std::nullopt, "3D Modelos"},
    };
    for (const Case& c : cases) {
        SegmentoMenu s = LerSegmento(c.segment);
        EXPECT_EQ(s.Ordem, c.order) << c.segment;
        EXPECT_EQ(s.Caption, c.caption) << c.segment;
    }
    // The trailing backslash does not produce an empty last segment.
    EXPECT_EQ(SegmentosCategoria("01 Movimentos\\07 Baixas\\"),
              (std::vector<std::string>{"01 Movimentos", "07 Baixas"}));
    EXPECT_TRUE(SegmentosCategoria("").empty());
}

// Four categories end up in two top menus. "Cadastros", "01 Cadastros" and "cadastros" become one,
// which takes its spelling from the first and its order 1 from the second.
TEST(MenuSegments, CaptionsEqualWithoutTheirNumbersAreOneMenu) {
    ActionList actions;
    const char* specs[][2] = {{"Cadastros", "Filiais"},
                              {"01 Cadastros\\40 Grupos", "Grupo"},
                              {"cadastros\\Grupos", "Família"},
                              {"02 Movimentos", "Baixa"}};
    for (const auto& [category, caption] : specs) {
        TnAction& a = actions.Add("TTeste");
        a.Category = category;
        a.Caption = caption;
    }
    const MenuNode root = MontarMenu(actions);
    ASSERT_EQ(root.Filhos.size(), 2u);
    // The number one of them gives orders the merged menu.
    EXPECT_EQ(root.Filhos[0].Caption, "Cadastros");
    EXPECT_EQ(root.Filhos[0].Ordem, 1);
    EXPECT_EQ(root.Filhos[1].Caption, "Movimentos");
    const MenuNode& cadastros = root.Filhos[0];
    ASSERT_EQ(cadastros.Filhos.size(), 1u);
    EXPECT_EQ(cadastros.Filhos[0].Caption, "Grupos");
    // "40 Grupos" and "Grupos" merge in the same way one level down, so Grupo and Família share
    // that submenu.
    EXPECT_EQ(cadastros.Filhos[0].Itens.size(), 2u);
    ASSERT_EQ(cadastros.Itens.size(), 1u);
    EXPECT_EQ(cadastros.Itens[0].Action->Caption, "Filiais");
}

TEST(Modules, AClassModuleSetMeetsTheSetHandedIn) {
    // Two sets meet when they have at least one module in common. An empty set meets nothing, so a
    // class gets no actions if no modules are handed in.
    struct Case { ModuleSet own; ModuleSet handed; bool meets; };
    const Case cases[] = {
        {{12}, {12}, true},           {{12}, {4}, false},         {{12}, {0, 4, 12}, true},
        {{1, 2, 4, 6, 7, 12}, {6}, true}, {{4, 12}, {0}, false},  {{12}, {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.own.Meets(c.handed), c.meets);
}

TEST_F(MenuTest, TreeFollowsTheNumbersThenTheTextAndHidesEntriesWithoutMenu) {
    TMenuTeste menu(ctx);
    menu.Montar();
    // Numbered menus come first in number order, then plain ones by text, which puts "30 Grupos"
    // ahead of "Bem". Entries go by MenuIndex and then text, so Consulta A precedes Consulta X.
    // Baixar Bem asks for a separator too, but gets none as the first entry of its menu. The menu
    // "00 Consultas" under Cadastros is absent, since its one entry is hidden.
    EXPECT_EQ(Desenhar(menu.Menu()),
              "Cadastros\n"
              "  Grupos\n"
              "    - Grupo/Família\n"
              "  Bem\n"
              "    - Cadastro Bem\n"
              "    - Créditos\n"
              "    ---\n"
              "    - Atualização CIAP\n"
              "Movimentos\n"
              "  Baixas\n"
              "    - Baixar Bem\n"
              "  Grupos\n"
              "    - Transferir Grupo\n"
              "Configurações\n"
              "  - Configuração da Empresa\n"
              "Antigo Patrimonial\n"
              "  Movimentos\n"
              "    Item\n"
              "      - Item\n"
              "Consultas\n"
              "  - Consulta A\n"
              "  - Consulta X\n"
              "Pat 2.0\n"
              "  - Relação Geral\n");
    // Hidden entries still exist and run by name.
    TnAction* lookup = ctx.Actions().FindByName("actTTesteLookup");
    ASSERT_NE(lookup, nullptr);
    EXPECT_FALSE(lookup->CriarMenu);
    EXPECT_EQ(ctx.Actions().Count(), 12u); // the module-0 and module-4 entries are not built for {12}
}

TEST_F(MenuTest, ActionsAreBuiltPerModuleSetHandedIn) {
    // Of all the rows, only the second one of TTesteBem is for module 4. It is built as an action,
    // but its CriarMenu is false, so the menu stays empty.
    ctx.SetModulos({4});
    ctx.GerarActions();
    ASSERT_EQ(ctx.Actions().Count(), 1u);
    EXPECT_EQ(ctx.Actions()[0].Category, "00 Consultas");
    EXPECT_TRUE(MontarMenu(ctx.Actions()).Filhos.empty());

    ctx.SetModulos({0, 12});
    ctx.GerarActions();
    // Both rows of the class are built now, under the same name. A name therefore does not
    // identify a single action, and AllByClass is needed to reach the second one.
    auto cfg = ctx.Actions().AllByClass("TesteCfg");
    ASSERT_EQ(cfg.size(), 2u);
    EXPECT_EQ(cfg[0]->Name, "actTTesteCfg");
    EXPECT_EQ(cfg[1]->Name, "actTTesteCfg");
    EXPECT_EQ(cfg[1]->Caption, "Patrimonial");
    EXPECT_TRUE(cfg[0]->ControlaDireito()); // rights govern an action unless its class says otherwise
}

TEST_F(MenuTest, EnablingActionsByClassAndMenusByCaption) {
    TMenuTeste menu(ctx);
    menu.Montar();
    menu.EdEnabledAction("ttestebem", false);
    // The last argument names the parent menu, which keeps the Grupos under Movimentos enabled.
    menu.EdEnabledMenu("grupos", false, "Cadastros");
    EXPECT_FALSE(ctx.Actions().FindByClass("TTesteBem")->Enabled);
    EXPECT_TRUE(ctx.Actions().FindByClass("TTesteCredito")->Enabled);
    const MenuNode& root = menu.Menu();
    EXPECT_FALSE(root.Filho("Cadastros")->Filho("Grupos")->Enabled);
    EXPECT_TRUE(root.Filho("Cadastros")->Filho("Bem")->Enabled);
    EXPECT_TRUE(root.Filho("Movimentos")->Filho("Grupos")->Enabled); // same caption, other parent

    // A rebuild keeps the menu's state; enabling again restores it.
    ctx.Actions().Clear();
    EXPECT_TRUE(menu.Menu().Filhos.empty());
    menu.Montar();
    EXPECT_FALSE(menu.Menu().Filho("Cadastros")->Filho("Grupos")->Enabled);
    menu.EdEnabledMenu("Grupos", true, "cadastros");
    EXPECT_TRUE(menu.Menu().Filho("Cadastros")->Filho("Grupos")->Enabled);
    // One call for each of the two Montar calls; enabling or disabling does not add any.
    EXPECT_EQ(menu.FConfiguracoes, 2);
}

TEST_F(MenuTest, RunningAnActionOpensItsClassUnlessDisabledOrHandledByItself) {
    TMenuTeste menu(ctx);
    menu.Montar();
    TnAction& bem = *ctx.Actions().FindByName("ACTTTESTEBEM");
    // A disabled action is ignored without an error, and its class is not even created.
    bem.Enabled = false;
    menu.ExecutarAction(bem);
    EXPECT_EQ(ctx.FindGlobalDataModule("TTesteBem"), nullptr);

    bem.Enabled = true;
    menu.ExecutarAction(bem);
    TnDataModule* dm = ctx.FindGlobalDataModule("TTesteBem");
    ASSERT_NE(dm, nullptr);
    // The instance knows which action opened it, so the action list must not be rebuilt while that
    // pointer is still in use.
    EXPECT_EQ(dm->GetAction(), &bem);
    EXPECT_EQ(menu.FMostrados, 1);

    int own = 0;
    TnAction& credito = *ctx.Actions().FindByClass("TTesteCredito");
    // An action with its own handler runs that instead of opening its class. The sum becomes 2,
    // the MenuIndex of Créditos, and no instance of TTesteCredito appears.
    credito.OnExecute = [&](TnAction& a) { own += a.MenuIndex; };
    menu.ExecutarAction(credito);
    EXPECT_EQ(own, 2);
    EXPECT_EQ(ctx.FindGlobalDataModule("TTesteCredito"), nullptr);

    // The class opened is the one named here, not the action's own. The true comes from
    // MostrarForm, which answers yes to modal forms.
    EXPECT_TRUE(menu.ShowFormModal(&credito, "TTesteCfg"));
    EXPECT_NE(ctx.FindGlobalDataModule("TTesteCfg"), nullptr);
    EXPECT_THROW(menu.ShowFormModal(nullptr, "TInexistente"), Exception);
}

TEST_F(MenuTest, ToolbarButtonsAndTheBareModel) {
    TMenuTeste menu(ctx);
    menu.Montar();
    menu.Montar(); // rebuilding does not add the buttons twice
    // The second button names a class that is not registered, which is accepted: adding a button
    // does not create the class.
    ASSERT_EQ(menu.ToolButtons().size(), 2u);
    EXPECT_EQ(menu.ToolButtons()[0].Caption, "Cadastro de Bens");
    EXPECT_EQ(menu.ToolButtons()[0].Hint, "Bens");
    EXPECT_FALSE(menu.ToolButtons()[0].OutroModulo);
    EXPECT_TRUE(menu.ToolButtons()[1].OutroModulo);

    // Without a front end a modal form is never shown, hence never confirmed.
    MenuModel bare(ctx);
    EXPECT_FALSE(bare.ShowFormModal(nullptr, "TTesteGrupo"));
    // The instance is created although no form could be shown, so a false answer does not mean
    // that nothing was opened.
    EXPECT_NE(ctx.FindGlobalDataModule("TTesteGrupo"), nullptr);
    EXPECT_TRUE(bare.ToolButtons().empty());
}

} // namespace
