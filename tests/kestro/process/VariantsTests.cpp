// The grid, tab and internal variants of the process base.
#include "ProcessFixture.h"

#include "kestro/process/DMPowerParamGrid.h"
#include "kestro/process/DMPowerParamInterno.h"
#include "kestro/process/DMPowerParamTab.h"

namespace kestro::test {
namespace {

// A tab process that counts its checks and lets the test supply the save, so saving can be watched
// apart from running.
class TTesteTab : public TnDMPowerParamTab {
public:
    using TnDMPowerParamTab::TnDMPowerParamTab;
    int Validacoes = 0;
    std::function<void()> AoGravar;

    void ValidarDado() override {
        ++Validacoes;
        TnDMPowerParamTab::ValidarDado();
    }

protected:
    void CriarParametros() override {
        // The company is required and no test here fills it, so a save that repeated the run's
        // checks would fail.
        npqPowerParam().AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                                  .Required = true});
        CriarTab("Bens", "cdsBens");
    }
    void actGravarExecute() override {
        if (AoGravar) AoGravar();
    }
};

// A grid process whose run does what the test says.
class TTesteGrade : public TnDMPowerParamGrid {
public:
    using TnDMPowerParamGrid::TnDMPowerParamGrid;
    std::function<void(TTesteGrade&)> Trabalho;
    void Executar() override {
        // The base call goes first so that its checks can stop the run before the test's work
        // fills the grid.
        TnDMPowerParamGrid::Executar();
        if (Trabalho) Trabalho(*this);
    }
};

class VariantesTest : public ProcessoTest {
protected:
    void SetUp() override {
        // The base SetUp must come first: it binds the context to the database, and the two
        // variants are then registered beside the plain process.
        ProcessoTest::SetUp();
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TTesteTab>("TTesteTab", app::ClassKind::Process));
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TTesteGrade>("TTesteGrade", app::ClassKind::Process));
    }
    TnPtr<TTesteTab> NovoTab() {
        return TnPtr<TTesteTab>(static_cast<TTesteTab*>(CriarProcessoNovo(Ctx, "TTesteTab").release()));
    }
};

TEST_F(VariantesTest, GravarSavesInTransactionWithoutTheChecksAndOnlyWithPendingChanges) {
    auto p = NovoTab();
    p->AoGravar = [this] { InserirEmpresa(1); };
    // A disabled action returns false and does not call the save, so the empty tree and the
    // unchanged count go together.
    EXPECT_FALSE(p->ExecutarAction("actGravar")); // nothing pending: disabled
    EXPECT_EQ(Empresas(), 0);

    p->SetTemAlteracao(true); // the required company is empty: the run's checks are not repeated
    EXPECT_TRUE(p->ActionCancelar());
    EXPECT_TRUE(p->ExecutarAction("actGravar"));
    EXPECT_EQ(p->Validacoes, 0);
    EXPECT_EQ(Empresas(), 1);
    // A successful save clears the pending flag, which in turn disables the save action until
    // something changes again.
    EXPECT_FALSE(p->TemAlteracao());
    EXPECT_FALSE(p->ActionGravar());

    // A failed save keeps the changes pending and writes nothing.
    p->AoGravar = [this] {
        InserirEmpresa(2);
        throw Exception("Falha ao gravar");
    };
    p->SetTemAlteracao(true);
    // The exception is turned into false and an error line. Company 2 is rolled back, and the flag
    // stays set so that the person can try again.
    EXPECT_FALSE(p->Gravar());
    EXPECT_TRUE(p->TemAlteracao());
    EXPECT_EQ(Empresas(), 1);
    EXPECT_EQ(Linhas(p->GetMsgTree()), (std::vector<std::string>{"ERRO: Falha ao gravar"}));
}

// The notice depends on both the rows and the messages: an information line does not hold it back,
// but a warning does, since it already explains the empty grid.
TEST_F(VariantesTest, AGridRunWithNoRowsAndNothingWrongSaysNoRecordWasFound) {
    TnPtr<TTesteGrade> p(static_cast<TTesteGrade*>(CriarProcessoNovo(Ctx, "TTesteGrade").release()));
    struct Caso {
        const char* Nome;
        int Linhas;
        TnTipoMensagem Mensagem; // ntMsgConfirmacao: none
        std::vector<std::string> Esperado;
    } casos[] = {
        {"nada", 0, ntMsgConfirmacao, {"INFO: Nenhum registro encontrado"}},
        {"só o título", 0, ntMsgInformacao, {"INFO: Empresa 1", "INFO: Nenhum registro encontrado"}},
        {"um aviso", 0, ntMsgAviso, {"AVISO: Empresa 1"}},
        {"linhas", 2, ntMsgConfirmacao, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // One process serves all four cases, so each run must begin with a cleared message tree,
        // and the work creates the data set anew.
        p->Trabalho = [&c](TTesteGrade& g) {
            TnClientDataSet& ds = g.nClientDataSet();
            ds.CreateDataSet({{.Name = "CODIGO", .Type = TnFieldType::Integer}});
            for (int i = 0; i < c.Linhas; ++i) {
                ds.Append();
                ds.FieldByName("CODIGO").SetAsInteger(i);
                ds.Post();
            }
            // ntMsgConfirmacao serves here as the mark for "write no message".
            if (c.Mensagem != ntMsgConfirmacao) g.MsgTree(c.Mensagem, "Empresa 1");
        };
        EXPECT_TRUE(p->ExecutarPeloFramework());
        EXPECT_EQ(Linhas(p->GetMsgTree()), c.Esperado);
    }
}

TEST_F(VariantesTest, TabsAndGridAppearOnTheForm) {
    auto p = NovoTab();
    ui::FormModel& form = p->CriarForm();
    // Names follow the order of creation: Bens, made with the parameters, is tab1, and this one
    // becomes tab2.
    p->CriarTab("Contas"); // after the form: it appears at once
    std::vector<std::string> pages;
    for (const ui::FormControl* page : form.Pages())
        pages.push_back(page->FName + "=" + page->FCaption);
    EXPECT_EQ(pages, (std::vector<std::string>{"tab1=Bens", "tab2=Contas"}));
    // An assertion rather than an expectation, because the next line indexes the first control.
    ASSERT_EQ(form.ControlsOn("tab1").size(), 1u);
    EXPECT_EQ(form.ControlsOn("tab1")[0]->FBinding, "cdsBens");
    EXPECT_EQ(form.Find("dbgPrincipal")->FBinding, "nClientDataSet");
    EXPECT_EQ(form.Find("btnGravar")->FBinding, "actGravar");
}

TEST_F(VariantesTest, GridTotalsTheVisibleRowsWithoutMovingTheCursor) {
    auto p = NovoTab();
    TnClientDataSet& ds = p->nClientDataSet();
    ds.CreateDataSet({{.Name = "CODIGO", .Type = TnFieldType::Integer}, {.Name = "VALOR", .Type = TnFieldType::Float}});
    // The second row has a null value, and the fourth is the one the filter hides.
    for (auto [codigo, valor] : std::vector<std::pair<int, Value>>{{1, 10.5}, {2, Value()}, {3, 4.25}, {4, 100.0}}) {
        ds.Append();
        ds.FieldByName("CODIGO").SetAsInteger(codigo);
        ds.FieldByName("VALOR").SetValue(valor);
        ds.Post();
    }
    ds.SetFilter([](const TnRecord& r) { return r[0].AsInteger() < 4; });
    ds.SetFiltered(true);
    ds.Last();
    // Rows 1 to 3 are visible: 10.5 + nothing for the null + 4.25 = 14.75. The hidden 100 is left
    // out, and the field name is matched without regard to case.
    EXPECT_DOUBLE_EQ(p->Total("valor"), 14.75);
    // The cursor was on the last visible row, code 3, and must be back there after the total has
    // walked the rows.
    EXPECT_EQ(ds.FieldByName("CODIGO").AsInteger(), 3);
    EXPECT_THROW(p->Total("NAOEXISTE"), EnField);
}

TEST(ProcessoInterno, KeepsItsResultsInNamedDataSets) {
    app::Context ctx;
    // Built directly on a bare context: neither the class registry nor a database is needed for
    // its named data sets.
    TnDMPowerParamInterno p(ctx);
    TnClientDataSet& cds = p.CriarDataSet("cdsEncargo");
    // Comparing addresses shows that the lookup returns the very object that was created, not a
    // copy.
    EXPECT_EQ(&p.DataSet("CDSENCARGO"), &cds);
    // FindDataSet answers an unknown name with a null pointer, while DataSet throws for the same
    // name.
    EXPECT_EQ(p.FindDataSet("cdsOutro"), nullptr);
    EXPECT_THROW(p.CriarDataSet("cdsencargo"), Exception);
    EXPECT_THROW(p.DataSet("cdsOutro"), Exception);
}

} // namespace
} // namespace kestro::test
