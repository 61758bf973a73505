// Runner classes of action kinds and the menu path of an action.
#include "kestro/app/ActionPowerInfo.h"
#include "kestro/app/Context.h"

#include <gtest/gtest.h>

namespace kestro::app {
namespace {

// The constant and the number 10 are the same key: what is stored under one is read back under the
// other. A kind with no runner gives an empty text.
TEST(ActionPowerInfo, RunnerOfAKindByClassName) {
    Context context;
    EXPECT_EQ(GetActionPowerInfo(context, ActionKindConsultaPersonalizada), "");
    SetActionPowerInfo(context, ActionKindConsultaPersonalizada, "TOvexDPConsultaPersonalizada");
    SetActionPowerInfo(context, 3, "TOutro");
    EXPECT_EQ(GetActionPowerInfo(context, 10), "TOvexDPConsultaPersonalizada");
    // A second call replaces the runner, and blanks around the name are trimmed.
    SetActionPowerInfo(context, 10, " TSubstituto ");
    EXPECT_EQ(GetActionPowerInfo(context, 10), "TSubstituto");
    // An empty name clears this kind alone; kind 3 keeps its runner.
    SetActionPowerInfo(context, 10, "");
    EXPECT_EQ(GetActionPowerInfo(context, 10), "");
    EXPECT_EQ(GetActionPowerInfo(context, 3), "TOutro");
    Context other; // each context has its own
    EXPECT_EQ(GetActionPowerInfo(other, 3), "");
}

// Category segments and caption are joined with " > ". The trailing backslash of the first
// category adds no empty step, and an action without a category gives just its caption.
TEST(GetMenuAction, PathOfTheActionWithoutOrderingNumbers) {
    Context context;
    TnAction& bem = context.Actions().Add("TOvexDMPatBem");
    bem.Category = "01 Cadastros\\Bem\\";
    bem.Caption = "Cadastro de Bens";
    TnAction& custo = context.Actions().Add("TOvexDPCustoAtribuido");
    custo.Category = "02 Movimentos\\10 Reavaliação";
    custo.Caption = "Custo Atribuído";
    TnAction& raiz = context.Actions().Add("TSemCategoria");
    raiz.Caption = "Sobre";

    EXPECT_EQ(GetMenuAction(context, "actTOvexDMPatBem"), "Cadastros > Bem > Cadastro de Bens");
    // The lookup ignores case, and the next line shows that "act" and the leading T may be left
    // out too.
    EXPECT_EQ(GetMenuAction(context, "acttovexdpcustoatribuido"), "Movimentos > Reavaliação > Custo Atribuído");
    EXPECT_EQ(GetMenuAction(context, "OvexDPCustoAtribuido"), "Movimentos > Reavaliação > Custo Atribuído");
    EXPECT_EQ(GetMenuAction(context, "actTSemCategoria"), "Sobre");
    // An unknown action is no error: the name handed in comes back unchanged.
    EXPECT_EQ(GetMenuAction(context, "actTNaoExiste"), "actTNaoExiste");
}

} // namespace
} // namespace kestro::app
