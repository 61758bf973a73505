// The monthly posting set up and corrected through the window alone, on a database whose company
// has an asset with a month's charge and nothing else of the posting: the standard history typed in
// its register, the rule table and its lines with the history picked in its lookup and the
// complement and value rule written in their editors, the run from the menu, the entries in the
// database; then the audit's findings opened for correction and the CST codes picked from their
// list. Pictures of the windows go to the build folder.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorHistorico.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/ModeloDataSet.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Date;
using kestro::TnAcaoCadastro;
using kestro::qt::JanelaRegistro;
using kestro::test::Clicar;
using kestro::test::Texto;
using testing::HasSubstr;

// Drives the posting, audit, copy and tax code windows through their widgets and checks the
// results in the database. SetUp stores a company, four accounts and one asset with a ready-made
// charge, and opens the main window last, when data and globals are in place. Dialogs are answered
// by handlers passed to Responder before the action that opens them, in the order the dialogs
// appear. The helpers reach a parameter's control or a field's button, and FBem holds the key of
// the seeded asset. Each test adds only the rows its own scenario needs.
class ContabilizacaoJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Indústria Exemplo"}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}});
        InserirCfgEmpresaPat(1);
        Conta(1231, "1.2.3.01", "MÁQUINAS E EQUIPAMENTOS");
        Conta(1232, "1.2.3.02", "MÓVEIS E UTENSÍLIOS");
        Conta(1239, "1.2.3.09", "(-) DEPRECIAÇÃO ACUMULADA");
        Conta(3311, "3.3.1.01", "DESPESAS DE DEPRECIAÇÃO");
        FBem = Bem(15, 1231);
        Encargo(FBem, 1231, 83.33);
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEstab", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        AbrirJanelaPrincipal();
    }

    // Derives CONTAIMOB from the account number by integer division: 1231 / 100 is 12, so the flag
    // is 1, while 3311 / 100 is 33 and gives 0. Account 1239, the accumulated depreciation, gets 1
    // as well by this rule.
    void Conta(std::int64_t conta, const char* classif, const char* descricao) {
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                               {"CONTACTB", conta},
                               {"CLASSIFCONTA", classif},
                               {"DESCRCONTA", descricao},
                               {"TIPOCONTA", 2},
                               {"CONTAIMOB", conta / 100 == 12 ? 1 : 0}});
    }
    // Stores the asset and its account row, with no depreciation setup and no charges; a test that
    // needs them inserts them itself. The result is the generated key, while numero is the number
    // shown to the user, as in "Bem 15/0".
    std::int64_t Bem(std::int64_t numero, std::int64_t conta) {
        const std::int64_t bem = Db().PegarProximaSequence("GEN_CODIGOBEM");
        const Date aquisicao = Date::FromYMD(2023, 1, 10);
        Inserir("PATBEM", {{"CODIGOBEM", bem},
                           {"CODIGOEMPRESA", 1},
                           {"NUMEROBEM", numero},
                           {"ADICAO", 0},
                           {"DATAAQUISICAO", aquisicao},
                           {"DATAINCORPORACAO", aquisicao},
                           {"QUANTIDADE", 1},
                           {"VALOR", 1000.0},
                           {"DESCRISAO", "Torno"}});
        Inserir("PATBEMCONTACONTABIL", {{"CODIGOBEMCONTACONTABIL", Db().PegarProximaSequence("GEN_CODIGOBEMCONTACONTABIL")},
                                        {"CODIGOEMPRESA", 1},
                                        {"CODIGOBEM", bem},
                                        {"CODIGOESTAB", 1},
                                        {"CONTACTB", conta},
                                        {"DATAINICIAL", aquisicao},
                                        {"QUANTIDADE", 1},
                                        {"VALOR", 1000.0}});
        return bem;
    }
    // Stores the charge of March 2024 directly, with the value given by the caller instead of one
    // calculated from a rate. The posting test runs on 03/2024 because this is the only month with
    // a charge.
    void Encargo(std::int64_t bem, std::int64_t conta, double valor) {
        Inserir("PATENCCONTACONTABIL", {{"CODIGOENCCONTACONTABIL", Db().PegarProximaSequence("GEN_CODIGOENCCONTACONTABIL")},
                                        {"CODIGOBEM", bem},
                                        {"CODIGOEMPRESA", 1},
                                        {"CODIGOESTAB", 1},
                                        {"CONTACTB", conta},
                                        {"DATAINICIAL", Date::FromYMD(2024, 3, 1)},
                                        {"DATAFINAL", Date::FromYMD(2024, 3, 31)},
                                        {"VALOR", valor},
                                        {"TIPOENCARGO", 1},
                                        {"TIPODEPRECIACAO", 1},
                                        {"TIPOCONFIGURACAO", 1}});
    }

    // Finds a parameter's control by alias, as the widget type the caller names. An unknown alias
    // throws with the alias as its message and a control of another type throws from the cast, so
    // the caller never gets a null pointer.
    template <class W> static W& Controle(kestro::qt::JanelaProcesso& janela, const char* alias) {
        kestro::qt::EditorParametro* editor = janela.Painel().Editor(alias);
        if (!editor) throw std::logic_error(alias);
        return dynamic_cast<W&>(*editor->Controle());
    }
    static void EscolherParametro(kestro::qt::JanelaProcesso& janela, const char* alias, const QString& caption) {
        auto& combo = Controle<QComboBox>(janela, alias);
        const int i = combo.findText(caption);
        // A failed assertion leaves only this helper; the calling test goes on with the old choice
        // and reports its own failures too.
        ASSERT_GE(i, 0) << Texto(caption);
        combo.setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand for whatever listens to it.
        emit combo.activated(i);
    }
    // The button beside a field's editor (its lookup or its editor of pieces).
    static QToolButton* BotaoDoCampo(JanelaRegistro& w, const char* campo) {
        kestro::qt::EditorCampo* editor = w.Editor(campo);
        // Null both when the field has no editor and when its editor has no button.
        return editor ? editor->findChild<QToolButton*>() : nullptr;
    }
    // Answers the editor of pieces: the text typed, then each piece (by the start of its caption)
    // inserted at the end, then OK.
    void EditarPecas(const QString& texto, QStringList pecas, QString* historico = nullptr) {
        // The handler runs later, when the dialog opens, so it captures copies of the text and the
        // pieces. For historico only the pointer is copied: the caller's string must still exist
        // when the button is clicked.
        Responder([=](QDialog& d) {
            auto* dialogo = dynamic_cast<kestro::qt::DialogoHistorico*>(&d);
            ASSERT_NE(dialogo, nullptr) << Texto(d.windowTitle());
            if (historico)
                if (auto* l = d.findChild<QLabel*>("lblHistorico")) *historico = l->text();
            // Replaces whatever the editor held, so a rule made of pieces alone starts from an
            // empty text.
            dialogo->Edicao().setText(texto);
            for (const QString& peca : pecas) {
                // Matches the start of the caption and takes the first hit. The space that ends
                // "VLRENC " in the calls keeps out longer names beginning with the same letters.
                const auto achados = dialogo->Itens().findItems(peca, Qt::MatchStartsWith);
                ASSERT_FALSE(achados.isEmpty()) << Texto(peca);
                dialogo->Itens().setCurrentItem(achados.front());
                d.findChild<QPushButton*>("btnInserir")->click();
            }
            // The file is named after the dialog's title, so a later editor with the same title
            // overwrites the earlier picture.
            Foto(d, "editor_" + Texto(d.windowTitle()));
            Clicar(d, "OK");
        });
    }
    static void Foto(QWidget& w, const std::string& nome) {
        QApplication::processEvents(); // the grids read their rows again
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        w.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + QString::fromStdString(nome) + ".png");
    }
    // Counts in the database and not in a window's data set, so a row typed but not yet saved is
    // not included.
    long long Contar(const char* tabela, const std::string& where = "") {
        return Db().PegarValorCampo(tabela, "count(*)", where).AsInteger();
    }

    std::int64_t FBem = 0;
};

// The stages build on each other: the history saved first is the one the lines pick, the lines are
// the rules the posting applies, and the posting works on the charge from SetUp. This is why a
// failed save stops the test at once.
TEST_F(ContabilizacaoJanela, HistoricoTabelaELinhasEscolhidosNosEditoresEContabilizacaoPeloMenu) {
    // The standard history, in its register beside the chart of accounts.
    Acionar("actTRuloDMHistoricoCtb");
    JanelaRegistro& historicos = RegistroAtivo();
    ASSERT_TRUE(historicos.Executar(TnAcaoCadastro::Inserir));
    Digitar(historicos, "CODIGOHISTCTB", "10");
    Digitar(historicos, "DESCRHISTCTB", "DEPRECIAÇÃO DO MÊS");
    ASSERT_TRUE(historicos.Executar(TnAcaoCadastro::Gravar)) << Texto(historicos.Erro("CODIGOHISTCTB"));
    // Read back with a query, so the check covers what was stored and not only what the register
    // displays.
    EXPECT_EQ(Db().PegarValorCampo("HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = 10").AsString(),
              "DEPRECIAÇÃO DO MÊS");

    // The rule table of the machines' account; its lines are typed, not copied.
    Acionar("actTOvexDMPATTABELACTB");
    JanelaRegistro& tabela = RegistroAtivo();
    ASSERT_TRUE(tabela.Executar(TnAcaoCadastro::Inserir));
    Digitar(tabela, "CONTACTB", "1231");
    Digitar(tabela, "DESCRISAO", "Máquinas");
    // The answer is registered before the save, because the question comes up while Executar is
    // still running.
    Responder([](QDialog& d) { Clicar(d, "Não"); }); // "Deseja duplicar os lançamentos de outra tabela...?"
    ASSERT_TRUE(tabela.Executar(TnAcaoCadastro::Gravar)) << Texto(tabela.Erro("CONTACTB"));
    EXPECT_TRUE(SemPassos());
    JanelaRegistro* linhas = tabela.Detalhe("Lançamentos");
    ASSERT_NE(linhas, nullptr);
    // Brings the lines' page to the front, as a user would before typing in it.
    tabela.Paginas()->setCurrentWidget(linhas);

    // The debit line: a history that does not exist is refused beside its field, nothing stored.
    ASSERT_TRUE(linhas->Executar(TnAcaoCadastro::Inserir));
    Digitar(*linhas, "CONTACTBLCTO", "3311");
    // Only history 10 exists at this point, so 99 has to be refused.
    Digitar(*linhas, "CODIGOHISTCTB", "99");
    EditarPecas("Depreciação ", {"Período (Mês/Ano)"});
    BotaoDoCampo(*linhas, "COMPLHISTCTB")->click();
    // The rule is a single piece with no typed text around it, which is stored as "VLRENC".
    EditarPecas("", {"VLRENC "});
    BotaoDoCampo(*linhas, "REGRAVALORLCTOCTB")->click();
    // The refused save leaves the new line open with what was typed. The steps below correct only
    // the history and save again without another insert, and the query further down still finds
    // the complement and the rule written here.
    EXPECT_FALSE(linhas->Executar(TnAcaoCadastro::Gravar));
    EXPECT_EQ(Texto(linhas->Erro("CODIGOHISTCTB")), "Campo \"Histórico\": o código 99 não está cadastrado.");
    EXPECT_EQ(Contar("PATTABELACTBLCTO"), 0);

    // ... picked in its lookup instead; the line takes the next number.
    Responder([](QDialog& d) {
        // The lookup must list exactly one row, the history typed at the start of this test, so
        // row 0 is the right one to select.
        JanelaRegistro* lookup = RegistroEm(d);
        ASSERT_NE(lookup, nullptr);
        ASSERT_EQ(lookup->Grade()->model()->rowCount(), 1);
        lookup->Grade()->selectRow(0);
        Foto(d, "lookup_historicos");
        d.findChild<QPushButton*>("btnSelecionar")->click();
    });
    ASSERT_NE(BotaoDoCampo(*linhas, "CODIGOHISTCTB"), nullptr);
    BotaoDoCampo(*linhas, "CODIGOHISTCTB")->click();
    // The lookup hands the code back to the field's own editor, where it replaces the refused 99.
    EXPECT_EQ(Texto(qobject_cast<QLineEdit*>(linhas->Editor("CODIGOHISTCTB")->Controle())->text()), "10");
    Foto(Janela(), "tabela_contabil_linha_nova");
    ASSERT_TRUE(linhas->Executar(TnAcaoCadastro::Gravar)) << Texto(linhas->Erro("REGRAVALORLCTOCTB"))
                                                          << Texto(linhas->Erro("SEQ"));
    EXPECT_TRUE(SemPassos());

    // The credit line: the complement's editor shows the standard history it completes.
    ASSERT_TRUE(linhas->Executar(TnAcaoCadastro::Inserir));
    // The debit line was saved without touching NATUREZA; the credit has to be chosen, and it is
    // stored as -1.
    Escolher(*linhas, "NATUREZA", "Crédito");
    Digitar(*linhas, "CONTACTBLCTO", "1239");
    Digitar(*linhas, "CODIGOHISTCTB", "10");
    QString historico;
    // The pieces go in one after the other with nothing between them: "Depreciação " is followed
    // by [COMPET] and then [NUMEROBEM]. The posted text further down shows the effect.
    EditarPecas("Depreciação ", {"Período (Mês/Ano)", "Número do Bem"}, &historico);
    BotaoDoCampo(*linhas, "COMPLHISTCTB")->click();
    // The string is filled in while the dialog is answered, so it can be read only after the
    // click.
    EXPECT_EQ(Texto(historico), "Histórico padrão: DEPRECIAÇÃO DO MÊS");
    EditarPecas("", {"VLRENC "});
    BotaoDoCampo(*linhas, "REGRAVALORLCTOCTB")->click();
    ASSERT_TRUE(linhas->Executar(TnAcaoCadastro::Gravar)) << Texto(linhas->Erro("REGRAVALORLCTOCTB"));
    EXPECT_TRUE(SemPassos());
    // Ordered by SEQ so that the first record is the debit line and the second the credit line.
    const auto regras = Db().ExecutarSQL("select SEQ, NATUREZA, CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, "
                                         "REGRAVALORLCTOCTB from PATTABELACTBLCTO order by SEQ");
    ASSERT_EQ(regras->RecordCount(), 2);
    regras->First();
    EXPECT_EQ(regras->FieldByName("SEQ").AsInteger(), 1);
    EXPECT_EQ(regras->FieldByName("COMPLHISTCTB").AsString(), "Depreciação [COMPET]");
    EXPECT_EQ(regras->FieldByName("REGRAVALORLCTOCTB").AsString(), "VLRENC");
    regras->Next();
    EXPECT_EQ(regras->FieldByName("SEQ").AsInteger(), 2);
    EXPECT_EQ(regras->FieldByName("NATUREZA").AsInteger(), -1);
    EXPECT_EQ(regras->FieldByName("COMPLHISTCTB").AsString(), "Depreciação [COMPET][NUMEROBEM]");
    Foto(Janela(), "tabela_contabil_linhas");

    // The month posted from the menu, into the suite's entry tables.
    Acionar("actTOvexDPContabilizarBem");
    kestro::qt::JanelaProcesso& run = ProcessoAtivo();
    auto& empresa = Controle<QSpinBox>(run, "pCodigoEmpresa");
    empresa.setValue(1);
    // setValue alone does not emit editingFinished, so the signal is sent by hand, as when a user
    // leaves the box after typing.
    emit empresa.editingFinished();
    DigitarParametro(run, "pDataInicial", "03/2024");
    DigitarParametro(run, "pDataFinal", "03/2024");
    EscolherParametro(run, "pTipoContabilizar", "Integração Contábil");
    Controle<QListWidget>(run, "pTipoLancamento").item(1)->setCheckState(Qt::Checked); // Fiscal
    // The branch is picked in the company's branches.
    QStringList filiais;
    // Collects the branch names under the "Apelido" caption instead of at a fixed column. If that
    // column were absent the list would stay empty and the comparison after the click would fail.
    // The captures by reference hold because the click that opens the lookup happens within this
    // same test.
    Responder([&](QDialog& d) {
        JanelaRegistro* lookup = RegistroEm(d);
        ASSERT_NE(lookup, nullptr);
        const QAbstractItemModel* m = lookup->Grade()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == "Apelido")
                for (int r = 0; r < m->rowCount(); ++r) filiais << m->index(r, c).data().toString();
        lookup->Grade()->selectAll();
        d.findChild<QPushButton*>("btnSelecionar")->click();
    });
    run.Painel().Editor("pCodigoEstab")->findChild<QToolButton*>()->click();
    EXPECT_EQ(filiais, QStringList{"Matriz"});
    Foto(run, "contabilizacao_do_banco_novo");
    ASSERT_TRUE(run.ExecutarAcao("actExecutar"));
    EXPECT_TRUE(SemPassos());
    // Descending order of the debit account puts the entry that debits 3311 first and the one that
    // credits 1239 second.
    const auto lctos = Db().ExecutarSQL("select CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB "
                                        "from LCTOCTB order by CONTACTBDEB desc");
    ASSERT_EQ(lctos->RecordCount(), 2);
    lctos->First();
    EXPECT_EQ(lctos->FieldByName("CONTACTBDEB").AsInteger(), 3311);
    EXPECT_EQ(lctos->FieldByName("CODIGOHISTCTB").AsInteger(), 10);
    EXPECT_EQ(lctos->FieldByName("COMPLHIST").AsString(), "Depreciação 03/2024");
    // The rule VLRENC yields the charge stored in SetUp, 83.33, on both sides of the posting.
    EXPECT_DOUBLE_EQ(lctos->FieldByName("VALORLCTOCTB").AsFloat(), 83.33);
    lctos->Next();
    EXPECT_EQ(lctos->FieldByName("CONTACTBCRED").AsInteger(), 1239);
    // [COMPET] became 03/2024 and [NUMEROBEM] became 15, the asset's number. With no separator
    // between the pieces the two run together as "03/202415".
    EXPECT_EQ(lctos->FieldByName("COMPLHIST").AsString(), "Depreciação 03/202415");
    EXPECT_DOUBLE_EQ(lctos->FieldByName("VALORLCTOCTB").AsFloat(), 83.33);
    EXPECT_EQ(Contar("PATPERIODOCONTABILIZADO"), 1);
    Foto(run, "contabilizacao_do_banco_novo_resultado");
}

TEST_F(ContabilizacaoJanela, AchadosDaAuditoriaAbremOBemComCtrlEnterEATabelaComDuploClique) {
    // A previous balance that differs from the accumulated charge (the asset), an account without
    // rule table and one whose table has no lines (the posting rules).
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Db().PegarProximaSequence("GEN_CODIGOCFGBEM")},
                          {"CODIGOEMPRESA", 1},
                          {"CODIGOBEM", FBem},
                          {"TIPODEPRECIACAO", 1},
                          {"DATAINICIAL", Date::FromYMD(2023, 1, 10)},
                          {"ENCARGOACUMULADO", 500.0}});
    // Gives account 1232 an asset, so that its rule table without lines has something to be missed
    // for. The key is not needed, as this asset is never opened.
    Bem(40, 1232);
    Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1232}, {"DESCRISAO", "Móveis"}});
    Acionar("actTOvexDPAuditoriaPatrimonial");
    kestro::qt::JanelaProcesso& auditoria = ProcessoAtivo();
    auto& empresa = Controle<QSpinBox>(auditoria, "pCodigoEmpresa");
    empresa.setValue(1);
    emit empresa.editingFinished();
    auto& lista = Controle<QListWidget>(auditoria, "pAuditoria");
    // Ticks the whole list, so the test does not depend on the order of the audits.
    for (int i = 0; i < lista.count(); ++i) lista.item(i)->setCheckState(Qt::Checked);
    ASSERT_TRUE(auditoria.ExecutarAcao("actExecutar"));
    // One tab per audit, titled by its set; each set's title row across its grid, bold on light
    // green, its findings below it.
    auto* tabs = auditoria.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList abas;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) abas << tabs->tabText(i);
    EXPECT_TRUE(abas.contains("Saldos Anteriores"));
    EXPECT_TRUE(abas.contains("Contas Contábeis dos Lançamentos"));
    auto* saldos = auditoria.findChild<kestro::qt::GradeDados*>("cxGridSaldosAnteriores");
    auto* contas = auditoria.findChild<kestro::qt::GradeDados*>("cxGridContasContabeisdosLancamentos");
    ASSERT_NE(saldos, nullptr);
    ASSERT_NE(contas, nullptr);
    const QAbstractItemModel& modelo = *saldos->model();
    // The title row and one finding. Row 0 is therefore never a problem that can be opened, and
    // the findings start at row 1.
    ASSERT_EQ(modelo.rowCount(), 2);
    EXPECT_THAT(Texto(modelo.index(0, 0).data().toString()), HasSubstr("Saldos anteriores divergentes"));
    EXPECT_EQ(saldos->columnSpan(0, 0), modelo.columnCount());
    EXPECT_TRUE(modelo.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(modelo.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor("#e2efda"));
    EXPECT_EQ(Texto(modelo.index(1, 0).data().toString()), "Configuração Bem");
    // "15/0" is the asset's NUMEROBEM and ADICAO, followed by its description.
    EXPECT_THAT(Texto(modelo.index(1, 1).data().toString()), HasSubstr("Bem 15/0 - Torno"));
    const QAbstractItemModel& achados = *contas->model();
    // The title and two findings: account 1231, which has no rule table at all, and account 1232,
    // whose table has no lines.
    ASSERT_EQ(achados.rowCount(), 3);
    EXPECT_EQ(Texto(achados.index(0, 0).data().toString()), "Contas contábeis dos lançamentos");
    EXPECT_EQ(Texto(achados.index(1, 1).data().toString()),
              "Conta 1231 (1.2.3.01 - MÁQUINAS E EQUIPAMENTOS) sem tabela contábil patrimonial.");
    EXPECT_THAT(Texto(achados.index(2, 1).data().toString()), HasSubstr("Conta 1232 "));
    ASSERT_NE(auditoria.Botao("nActAbrirCadastro"), nullptr);
    // The page is chosen by its caption, since its position depends on which audits have a tab.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Saldos Anteriores") tabs->setCurrentIndex(i);
    Foto(Janela(), "auditoria_agrupada");

    // Ctrl+Enter on the asset's finding opens the asset register on that asset.
    saldos->setFocus();
    // Row 1 is the asset's finding; the key event is then sent to the grid, which acts on its
    // current row.
    saldos->setCurrentIndex(modelo.index(1, 1));
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(saldos, &ctrlEnter);
    JanelaRegistro& bem = RegistroAtivo();
    EXPECT_TRUE(kestro::SameText(bem.Modulo().ClassName(), "TOvexDMPATBEM"));
    // Compared with the generated key, which shows that the register stands on this very asset and
    // not merely on some record.
    EXPECT_EQ(bem.Form().Cadastro().nClientDataSet().FieldByName("CODIGOBEM").AsInteger(), FBem);
    Foto(Janela(), "auditoria_abre_bem");

    // A double click on the account's finding opens the rule tables on that account.
    Janela().Area().setActiveSubWindow(Janela().Area().subWindowList().front());
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Contas Contábeis dos Lançamentos") tabs->setCurrentIndex(i);
    // Lets the newly shown page lay itself out before the position of a cell is asked for.
    QApplication::processEvents();
    // Row 2 is account 1232, whose table exists and can be shown; account 1231 in row 1 has no
    // table to open.
    const QRect celula = contas->visualRect(achados.index(2, 1));
    QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(celula.center()), contas->viewport()->mapToGlobal(QPointF(celula.center())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(contas->viewport(), &duplo);
    JanelaRegistro& tabela = RegistroAtivo();
    EXPECT_TRUE(kestro::SameText(tabela.Modulo().ClassName(), "TOvexDMPATTABELACTB"));
    EXPECT_EQ(tabela.Form().Cadastro().nClientDataSet().FieldByName("CONTACTB").AsInteger(), 1232);
    Foto(Janela(), "auditoria_abre_tabela");

    // "Abrir" on a title row says what to pick.
    Janela().Area().setActiveSubWindow(Janela().Area().subWindowList().front());
    // Row 0 is the title and has no record behind it, so the button is expected to answer with a
    // message, which the handler below closes.
    contas->setCurrentIndex(achados.index(0, 0));
    Responder([](QDialog& d) { Clicar(d, "OK"); });
    auditoria.Botao("nActAbrirCadastro")->click();
    EXPECT_TRUE(SemPassos());
    EXPECT_THAT(Mensagens().back(), HasSubstr("Escolha um dos problemas listados abaixo do título"));
}

TEST_F(ContabilizacaoJanela, LinhasCopiadasDeUmaTabelaEscolhidaEntreAsDaEmpresa) {
    Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", 10}, {"DESCRHISTCTB", "DEPRECIAÇÃO"}});
    Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1231}, {"DESCRISAO", "Máquinas"}});
    Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1232}, {"DESCRISAO", "Móveis"}});
    // Two lines on account 1231, a debit of 3311 and a credit of 1239. Table 1232 starts with
    // none, so the two lines counted there later can only come from the copy.
    for (int seq : {1, 2})
        Inserir("PATTABELACTBLCTO", {{"CODIGOEMPRESA", 1},
                                     {"CONTACTB", 1231},
                                     {"SEQ", seq},
                                     {"TIPOLANCAMENTO", "LF"},
                                     {"NATUREZA", seq == 1 ? 1 : -1},
                                     {"CONTACTBLCTO", seq == 1 ? 3311 : 1239},
                                     {"CODIGOHISTCTB", 10},
                                     {"COMPLHISTCTB", "Depreciação [COMPET]"},
                                     {"REGRAVALORLCTOCTB", "VLRENC"}});
    // A second company with a table on account 1239, a number the first company has as an account
    // but not as a rule table. It must stay out of the lookup and be refused when typed.
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Outra"}});
    Inserir("PATTABELACTB", {{"CODIGOEMPRESA", 2}, {"CONTACTB", 1239}, {"DESCRISAO", "Outra empresa"}});

    // From the table that has no lines, its button opens the copy with the table filled in.
    Acionar("actTOvexDMPATTABELACTB");
    JanelaRegistro& tabelas = RegistroAtivo();
    // The second row is expected to be table 1232, the one without lines; the assertion that
    // follows confirms it before anything is copied.
    tabelas.Grade()->selectRow(1);
    ASSERT_EQ(tabelas.Form().Cadastro().nClientDataSet().FieldByName("CONTACTB").AsInteger(), 1232);
    ASSERT_NE(tabelas.BotaoExtra("actDuplicarConfiguracoes"), nullptr);
    // The copy opens over the register, titled by its menu caption, with the table filled in.
    QString titulo;
    QStringList contas;
    // Two dialogs are answered here, one inside the other. This handler takes the copy window and,
    // by clicking the lookup button, opens the second one, which the next handler answers.
    // Swapping the two registrations would give each dialog the wrong answer.
    Responder([&](QDialog& d) {
        titulo = d.windowTitle();
        kestro::qt::JanelaProcesso* copia = nullptr;
        // Searches the dialog's descendants for the process window, since the handler receives
        // only the dialog around it.
        for (QWidget* w : d.findChildren<QWidget*>())
            if (auto* p = dynamic_cast<kestro::qt::JanelaProcesso*>(w)) copia = p;
        ASSERT_NE(copia, nullptr);
        kestro::qt::EditorParametro* origem = copia->Painel().Editor("pCodigoTabelaOrigem");
        ASSERT_NE(origem, nullptr);
        ASSERT_TRUE(origem->TemLookup());
        origem->findChild<QToolButton*>()->click(); // answered below: the company's own tables
        // Row 0 of the lookup, picked by the handler below, is table 1231.
        EXPECT_EQ(Texto(qobject_cast<QLineEdit*>(origem->Controle())->text()), "1231");
        Foto(d, "duplicar_configuracoes");
        ASSERT_TRUE(copia->ExecutarAcao("actExecutar"));
        EXPECT_EQ(Contar("PATTABELACTBLCTO", "CODIGOEMPRESA = 1 and CONTACTB = 1232"), 2);

        // A table the company does not have is refused beside its parameter, nothing replaced.
        DigitarParametro(*copia, "pCodigoTabelaOrigem", "1239");
        copia->ExecutarAcao("actExecutar");
        EXPECT_EQ(Texto(copia->Painel().Erro("pCodigoTabelaOrigem")),
                  "Campo \"Tabela Origem\": o código 1239 não está cadastrado.");
        // Still the two lines from the first run: the refused one neither removed nor added a
        // line.
        EXPECT_EQ(Contar("PATTABELACTBLCTO", "CODIGOEMPRESA = 1 and CONTACTB = 1232"), 2);
        // The dialog is still open after the run and the refusal, so it is closed here for the
        // button's click to end.
        d.reject();
    });
    Responder([&](QDialog& d) {
        JanelaRegistro* lookup = RegistroEm(d);
        ASSERT_NE(lookup, nullptr);
        const QAbstractItemModel* m = lookup->Grade()->model();
        // Column 1 of the lookup holds the account. The texts are gathered here and compared at
        // the end of the test, where the table of the other company must be absent.
        for (int r = 0; r < m->rowCount(); ++r) contas << m->index(r, 1).data().toString();
        lookup->Grade()->selectRow(0);
        d.findChild<QPushButton*>("btnSelecionar")->click();
    });
    tabelas.BotaoExtra("actDuplicarConfiguracoes")->click();
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(Texto(titulo), "Duplicar Configurações Tabela Contábil Patrimonial");
    EXPECT_EQ(contas, (QStringList{"1231", "1232"}));
}

TEST_F(ContabilizacaoJanela, CstPisCofinsEscolhidoNaListaDaJanela) {
    // The loop number serves as both instalment and month, giving one credit for each of January,
    // February and March 2024, all with code 50 for both taxes.
    for (int parcela = 1; parcela <= 3; ++parcela)
        Inserir("PATCREDITODACON", {{"CODIGOBEM", FBem},
                                    {"CODIGOESTAB", 1},
                                    {"PARCELA", parcela},
                                    {"PERIODO", Date::FromYMD(2024, parcela, 1)},
                                    {"QUOTAMENSAL", 100.0},
                                    {"VALORPIS", 1.65},
                                    {"VALORCOFINS", 7.6},
                                    {"CDSITUATRIBUTPIS", 50},
                                    {"CDSITUATRIBUTCOFINS", 50}});
    Acionar("actTOvexDPAlterarCstPisCofins");
    kestro::qt::JanelaProcesso& cst = ProcessoAtivo();
    // February to March covers two of the three credits, so January shows whether the period is
    // respected.
    DigitarParametro(cst, "pPeriodoInicial", "02/2024");
    DigitarParametro(cst, "pPeriodoFinal", "03/2024");
    EscolherParametro(cst, "pAlterar", "CST Cofins");
    auto& atual = Controle<QComboBox>(cst, "pCstAtual");
    // Every code of the list is offered by its caption; nobody types a code by heart.
    EXPECT_GT(atual.count(), 20);
    const auto escolher = [&](const char* alias, const char* codigo) {
        auto& combo = Controle<QComboBox>(cst, alias);
        // Looks the code up in the item's data and not in its caption. A missing code gives -1,
        // and index 0 is refused as well, so the code must come after the first entry of the list.
        const int i = combo.findData(QString::fromUtf8(codigo));
        ASSERT_GT(i, 0) << codigo;
        EXPECT_THAT(Texto(combo.itemText(i)), HasSubstr(codigo));
        combo.setCurrentIndex(i);
        emit combo.activated(i);
    };
    escolher("pCstAtual", "50");
    escolher("pCstNova", "53");
    Foto(cst, "cst_pis_cofins_lista");
    // Registered before the run, which asks for confirmation before it changes the codes.
    Responder([](QDialog& d) { Clicar(d, "Sim"); });
    ASSERT_TRUE(cst.ExecutarAcao("actExecutar"));
    EXPECT_TRUE(SemPassos());
    // Two credits changed, February and March. The next check finds code 50 for PIS on all three,
    // so choosing "CST Cofins" left the other tax alone.
    EXPECT_EQ(Contar("PATCREDITODACON", "CDSITUATRIBUTCOFINS = 53"), 2);
    EXPECT_EQ(Contar("PATCREDITODACON", "CDSITUATRIBUTPIS = 50"), 3);
}

} // namespace
} // namespace ovex::test
