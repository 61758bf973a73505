// The message tree and plain list, the progress model and the stopwatch of a process.
#include "ProcessFixture.h"

#include "kestro/core/Clock.h"

namespace kestro::test {
namespace {

TEST(MsgTree, NodesHangUnderTheirParentsAndErrorsAreFoundAtAnyDepth) {
    TnMsgTree tree;
    TnMsgNode* empresa = tree.Add(ntMsgConfirmacao, "Empresa 1 - A");
    // Add returns the node so that later lines can hang under it. The pointers stay usable while
    // further nodes are added.
    TnMsgNode* mes = tree.Add(ntMsgInformacao, "Apurando 01/01/2024 e 31/01/2024", empresa);
    tree.Add(ntMsgInconsistencia, "Bem sem conta", mes);
    tree.Add(ntMsgAviso, "Empresa 2 - B");
    // An inconsistency and a warning do not count as errors; only the ntMsgErro line added next
    // changes the answer.
    EXPECT_FALSE(tree.TemErro());
    tree.Add(ntMsgErro, "Falhou", mes);
    tree.SetarIconErro(empresa);
    EXPECT_TRUE(tree.TemErro());
    EXPECT_TRUE(empresa->IconErro());
    EXPECT_EQ(mes->Parent(), empresa);
    EXPECT_EQ(mes->Depth(), 1);
    EXPECT_EQ(tree.Count(), 5u);
    // The lines follow the tree, not the order of the calls: "Falhou" was added after "Empresa 2 -
    // B" but is listed before it, under its parent. The error icon on the company leaves its "OK"
    // text alone.
    EXPECT_EQ(Linhas(tree),
              (std::vector<std::string>{"OK: Empresa 1 - A", "  INFO: Apurando 01/01/2024 e 31/01/2024",
                                        "    INCONSISTÊNCIA: Bem sem conta", "    ERRO: Falhou",
                                        "AVISO: Empresa 2 - B"}));

    TnMsgTree other;
    // A parent has to belong to the tree that receives the line. Tried before Clear, while the
    // node is still in its own tree.
    EXPECT_THROW(other.Add(ntMsgInformacao, "x", empresa), Exception);
    EXPECT_THROW(tree.Add(TnTipoMensagem(3), "tipo 3 não existe"), Exception);
    tree.Clear();
    EXPECT_FALSE(tree.TemErro());
    EXPECT_TRUE(tree.IsEmpty());
}

TEST_F(ProcessoTest, ChildProcessWritesIntoItsCallersTree) {
    // Declared before the child, so it is destroyed after it; the child is given a pointer to this
    // process's tree.
    auto pai = Novo();
    auto filho = Novo();
    TnMsgNode* titulo = pai->MsgTree(ntMsgConfirmacao, "Empresa 1");
    filho->SetMsgTreeLista(&pai->GetMsgTree());
    filho->MsgTree(ntMsgInformacao, "linha do filho", titulo);
    // The child's framework run writes its error there too, and leaves the caller's lines alone.
    EXPECT_FALSE(filho->ExecutarPeloFramework());
    // The required company was not filled in, so the run fails, and its error is added as a root
    // rather than under the title.
    EXPECT_EQ(Linhas(pai->GetMsgTree()), (std::vector<std::string>{"OK: Empresa 1", "  INFO: linha do filho",
                                                                   "ERRO: Informe o campo \"Empresa\""}));
    EXPECT_TRUE(pai->TemErro());
    // Only the tree is shared: the plain list is still the child's own.
    filho->Msg(1, "aviso na lista");
    EXPECT_EQ(filho->GetMsgLista().Linhas().size(), 1u);
    EXPECT_THROW(filho->Msg(7, "tipo inválido"), Exception);
}

TEST(Progresso, ObserverIsToldAtAThrottledPace) {
    TnFraProgresso progresso;
    int avisos = 0;
    progresso.SetObserver([&](const TnFraProgresso&) { ++avisos; });
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(1'000'000);
    // Reset here so that notices sent while showing and configuring the bar do not count towards
    // the steps.
    avisos = 0;
    for (int i = 0; i < 1'000'000; ++i)
        progresso.IncProgressoTotal();
    // Throttling affects the notices only; each of the million steps is still counted in the
    // position.
    EXPECT_EQ(progresso.PosicaoTotal(), 1'000'000);
    EXPECT_GE(avisos, 100);  // enough for the bar to move and the interface to breathe
    EXPECT_LE(avisos, 5000); // far from one per row

    // A short bar tells every step.
    progresso.ConfigurarProgressoTotal(3);
    avisos = 0;
    for (int i = 0; i < 3; ++i)
        progresso.IncProgressoTotal();
    EXPECT_EQ(avisos, 3);
}

TEST_F(ProcessoTest, ProgressCancelButtonReachesTheProcess) {
    auto p = Novo();
    std::vector<std::string> vistos;
    // Set before the progress is first asked for, and must still be told of its texts.
    p->SetProgressoObserver([&](const TnFraProgresso& f) { vistos.push_back(f.TextoTotal()); });
    TnFraProgresso& progresso = p->GetProgresso();
    EXPECT_FALSE(progresso.Visivel());
    progresso.MostrarTexto("Recalculando encargos...");
    EXPECT_TRUE(progresso.Visivel());
    EXPECT_EQ(progresso.Visual(), TnProgressoVisual::npvSimples);
    EXPECT_EQ(vistos.back(), "Recalculando encargos...");
    EXPECT_FALSE(p->Cancelado());
    progresso.SolicitarCancelamento();
    // The request only raises a flag that the process reads through Cancelado; nothing is
    // interrupted by it.
    EXPECT_TRUE(p->Cancelado());
    p->ProgressoDestruir();
    EXPECT_FALSE(p->TemProgresso());
}

TEST_F(ProcessoTest, StopwatchGivesTheElapsedTimeOnTheFrameworksClock) {
    FixedClock clock(DateTime(Date::FromYMD(2024, 1, 31), 23, 59, 58));
    Ctx.SetClock(clock);
    auto p = Novo();
    p->TempoInicio();
    // Five seconds that cross midnight and the end of a month, so subtracting times of day alone
    // would go wrong.
    clock.Set(DateTime(Date::FromYMD(2024, 2, 1), 0, 0, 3));
    EXPECT_EQ(p->TempoFinal(), "00:00:05");
    clock.Set(DateTime(Date::FromYMD(2024, 2, 2), 3, 25, 8));
    // Still measured from TempoInicio, as the first reading did not restart the count: 24 hours to
    // 23:59:58 on 1 February plus 3:25:10. The hours go past 24 instead of starting again at zero.
    EXPECT_EQ(p->TempoFinal(), "27:25:10");
    // The clock is a local of this test, so the context must let go of it before the test returns.
    Ctx.ResetClock();
}

} // namespace
} // namespace kestro::test
