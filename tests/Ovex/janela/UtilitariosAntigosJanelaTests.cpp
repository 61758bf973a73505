// The legacy utilities from the program's menu, as a person uses them: the item purge, the charge
// percentage grid, the legacy audit and the conversion to the current structure, each filled in
// its panel, its questions answered in their dialogs, the database checked afterwards. Pictures
// of the windows go to the build folder.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"
#include "kestro-qt/ArvoreMensagens.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/MsgTree.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::Date;
using kestro::test::Texto;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Takes day, month and year in the order the tests write dates, and turns them round for FromYMD:
// D(30, 6, 2025) is 30/06/2025.
Date D(int d, int m, int y) { return Date::FromYMD(y, m, d); }

// Each test first writes its own rows with Item, Partilha, Baixa and Encargos, then opens the main
// window and works the panel through Abrir, Preencher, Escolher and Clicar. The row helpers fix
// company 1, branch 1 and cost centre 5, which SetUp creates, so a test that needs others must
// write its rows with Inserir.
class UtilitariosAntigosJanela : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Indústria Exemplo"}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}});
        // 101 takes charges; 102 takes none.
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 101}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                               {"TIPOENCARGO", 2}, {"LIMITEENCARGO", 100}, {"CLASSIFCONTA", "1.2.1"},
                               {"DESCRCONTA", "MÁQUINAS"}});
        // Differs from account 101 in TIPOENCARGO, 1 instead of 2, besides its code, class and
        // description, so a test that uses both shows what that column changes.
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 102}, {"TIPOCONTA", 2}, {"CONTAIMOB", 1},
                               {"TIPOENCARGO", 1}, {"LIMITEENCARGO", 100}, {"CLASSIFCONTA", "1.2.2"},
                               {"DESCRCONTA", "TERRENOS"}});
        Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", 5}, {"TIPOCENTROCUSTO", 2},
                                {"CLASSIFCENTROCUSTO", "1"}, {"DESCRCENTROCUSTO", "Usinagem"}});
        // Cost centres count as in use from 01/01/2020, earlier than the date of each item in
        // these tests, all of 2024 or 2025.
        InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", D(1, 1, 2020)}});
        // The session is filled in by hand, with the same company, branch and user codes that the
        // row helpers write. External variables are kept as text, hence "1" and not 1.
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        g.SetExternalVar("gCodigoEstab", "1");
    }

    // Writes an object and its single accounting item under one number, so item 3 is object 3 and
    // also NUMEROITEM 3, with addition 0; the audit shows it as "3/0". The entries of colunas
    // replace or add columns in the PATRIMONIOOBJCTB row only; the object's row stays as built
    // here.
    void Item(std::int64_t item, std::int64_t conta, Date data, double valor, double acumulado = 0,
              const kestro::db::NamedParams& colunas = {}) {
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJ", item}, {"TIPOPATRIMONIO", 1},
                                  {"DATALCTOPAT", data}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor},
                                  {"DESCRPATRIMONIO", fmt::format("Torno {}", item)}});
        Inserir("PATRIMONIOOBJCTB",
                Substituir({{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", item}, {"CODIGOPATRIMONIOOBJ", item},
                            {"CODIGOESTAB", 1}, {"CONTACTB", conta}, {"NUMEROITEM", item}, {"NUMEROADICAO", 0},
                            {"DATALCTOPAT", data}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor},
                            {"PERCENTENCARGO", 12.0}, {"VALORENCARGOACUM", acumulado}, {"BAIXADO", "0"},
                            {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(data)}, {"ORIGEMDADO", 2}},
                           colunas));
    }
    // Gives the item a share in cost centre 5. The value is passed apart from the item's own, and
    // nothing here compares the two, so a test can make them agree or differ.
    void Partilha(std::int64_t item, Date data, double valor) {
        Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", item},
                                        {"CODIGOCENTROCUSTO", 5}, {"DATALCTOPAT", data}, {"QUANTIDADE", 1},
                                        {"VALORPATRIMONIO", valor}, {"CODIGOUSUARIO", 1},
                                        {"DATAHORAUSUARIO", kestro::DateTime(data)}});
    }
    // Writes off part of an item's value while its quantity stays whole (QUANTIDADEBAIXA 0): valor
    // 300 with baixado 100 leaves 200 in the account. SEQ is fixed at 1 and the account at 101, so
    // use it once per item and only for items of that account.
    void Baixa(std::int64_t item, Date data, double valor, double baixado) {
        Inserir("PATRIMONIOOBJBAIXA",
                {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", item}, {"SEQ", 1}, {"CODIGOESTAB", 1},
                 {"CONTACTB", 101}, {"TIPOBAIXA", 2}, {"DATABAIXA", data}, {"QUANTIDADE", 1},
                 {"VALORPATRIMONIO", valor}, {"QUANTIDADEBAIXA", 0}, {"VALORBAIXA", baixado}, {"CODIGOUSUARIO", 1},
                 {"DATAHORAUSUARIO", kestro::DateTime(data)}, {"ORIGEMDADO", 1}, {"BAIXA", 2}});
    }
    void Encargos(std::int64_t item, Date de, Date ate, double valor) {
        // One row for each calendar month, from the month of de up to ate, always covering the
        // full month. For 01/01/2025 to 31/01/2025 the first pass writes January; the next start,
        // 01/02/2025, is past ate and ends the loop.
        for (Date m = kestro::StartOfTheMonth(de); m <= ate; m = kestro::IncMonth(m, 1))
            Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", item}, {"CONTACTB", 101},
                                         {"DATAINICIAL", m}, {"DATAFINAL", kestro::EndOfTheMonth(m)},
                                         {"VALORENCARGO", valor}, {"VALORPATRIMONIO", 0.0}, {"QUANTIDADE", 1}});
    }
    // The condition goes into the query as SQL text, so it must be a complete where expression.
    std::int64_t Contar(const char* tabela, const std::string& condicao) {
        return Db().PegarValorCampo(tabela, "count(*)", condicao).AsInteger();
    }

    // Pending events are handled between the action and the look-up, because the result is
    // whichever process window is active at that moment.
    kestro::qt::JanelaProcesso& Abrir(const char* acao) {
        Acionar(acao);
        QApplication::processEvents();
        return ProcessoAtivo();
    }
    // A parameter as a person types it: a company or branch in its number box, the rest in a line.
    static void Preencher(kestro::qt::JanelaProcesso& j, const char* alias, const QString& texto) {
        // An ASSERT in a helper leaves only the helper; the test goes on after it. It also needs a
        // void return type, which is why these helpers return nothing.
        kestro::qt::EditorParametro* editor = j.Painel().Editor(alias);
        ASSERT_NE(editor, nullptr) << alias;
        if (auto* spin = qobject_cast<QSpinBox*>(editor->Controle())) {
            // setValue by itself does not emit editingFinished, which Qt sends when a person
            // leaves the box or presses Enter, so it is emitted by hand. Text that is not a number
            // becomes 0.
            spin->setValue(texto.toInt());
            emit spin->editingFinished();
            return;
        }
        DigitarParametro(j, alias, texto);
    }
    static void Escolher(kestro::qt::JanelaProcesso& j, const char* alias, const QString& opcao) {
        auto* combo = qobject_cast<QComboBox*>(j.Painel().Editor(alias)->Controle());
        ASSERT_NE(combo, nullptr) << alias;
        // findText wants the whole caption with the same case and gives -1 when there is none,
        // which the assertion below catches before the index is used.
        const int i = combo->findText(opcao);
        ASSERT_GE(i, 0) << Texto(opcao);
        // setCurrentIndex changes the selection but does not emit activated, the signal Qt keeps
        // for a choice made by the user; code that listens to it would miss the change without the
        // explicit emit.
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // The next question answered with the button of this caption (its text is in Mensagens()).
    void Responder(const QString& botao) {
        // Has to be called before the click that raises the question, since the click does not
        // return while the dialog waits. The caption is captured by value because the lambda runs
        // after this method has returned, when the caller's temporary string is gone.
        JanelaFixture::Responder([botao](QDialog& d) { EXPECT_TRUE(kestro::test::Clicar(d, botao)) << Texto(botao); });
    }
    // Checks that the button is enabled first, because click() on a disabled button silently does
    // nothing and the test would then fail far from the cause. The repeated event rounds let work
    // posted by one round run in the next.
    static void Clicar(kestro::qt::JanelaProcesso& j, const char* acao) {
        QPushButton* b = j.Botao(acao);
        ASSERT_NE(b, nullptr) << acao;
        ASSERT_TRUE(b->isEnabled()) << acao;
        b->click();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Flattens the message tree into lines, indenting two spaces per level, so an expected text
    // such as "  Itens deletados: 1" also checks that the line hangs under another. The cast is
    // unchecked: the window must hold a TnDMPowerParam module.
    static std::vector<std::string> Linhas(kestro::qt::JanelaProcesso& j) {
        std::vector<std::string> linhas;
        static_cast<kestro::TnDMPowerParam&>(j.Modulo()).GetMsgTree().Walk(
            [&](const kestro::TnMsgNode& n, int profundidade) {
                linhas.push_back(std::string(std::size_t(profundidade) * 2, ' ') + n.Texto());
            });
        return linhas;
    }
    // Finds the column by its visible title and returns the text as the grid shows it, so a rate
    // reads "15,00" and not 15. An unknown title throws, which fails the test instead of reading
    // some other column.
    static std::string Celula(const QTableView& grade, int linha, const char* titulo) {
        const QAbstractItemModel* m = grade.model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (Texto(m->headerData(c, Qt::Horizontal).toString()) == titulo) return Texto(m->index(linha, c).data().toString());
        throw std::logic_error(titulo);
    }
    // The same search by title as Celula, but it gives the column number, needed to build the
    // index of a cell to edit or click.
    static int Coluna(const QTableView& grade, const char* titulo) {
        const QAbstractItemModel* m = grade.model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (Texto(m->headerData(c, Qt::Horizontal).toString()) == titulo) return c;
        throw std::logic_error(titulo);
    }
    // Maximizes the given window inside the main window, then photographs the whole main window,
    // not just w. The folder is created first because save does not create it; a picture that
    // cannot be saved fails the test without stopping it.
    void Foto(QWidget& w, const char* nome) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget())) sub->showMaximized();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        EXPECT_TRUE(Janela().grab().save(QString(OVEX_SCREENSHOT_DIR) + "/utilitarios_" + nome + ".png"));
    }
};

// Items of 2025: item 1 with its share, percentage and CIAP reference, item 2 charged at its date,
// item 3 posted, and an object that lost its items before.
TEST_F(UtilitariosAntigosJanela, LimparItensPeloMenu) {
    Item(1, 101, D(10, 1, 2025), 100);
    Partilha(1, D(10, 1, 2025), 100);
    Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 1}, {"DATAINICIAL", D(1, 2, 2025)},
                                  {"DATAFINAL", D(31, 12, 2025)}, {"PERCENTUAL", 15.0}});
    // Points at item 1, which is going to be deleted. The test expects this reference to be
    // emptied at the end.
    Inserir("LCTOBEM", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOBEM", 1}, {"CODIGOPATRIMONIOOBJCTB", 1}});
    Item(2, 101, D(15, 1, 2025), 300);
    // A calculated charge for January 2025 is what keeps item 2 from being deleted.
    Encargos(2, D(1, 1, 2025), D(31, 1, 2025), 3);
    Item(3, 101, D(20, 1, 2025), 400);
    // No column of this accounting entry holds the item by itself; the only trace of item 3 is the
    // end of CHAVEORIGEM, whose digits also carry the entry's date, 31/01/2025.
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 900}, {"CODIGOESTAB", 1},
                        {"DATALCTOCTB", D(31, 1, 2025)}, {"CONTACTBDEB", 3611}, {"CONTACTBCRED", 101},
                        {"VALORLCTOCTB", 4.0}, {"CHAVEORIGEM", "PAT31012025E0000000003"}, {"CODIGOORIGLCTOCTB", "IM"}});
    // Written with Inserir and not with Item, which would also create the accounting item that
    // this object must lack.
    Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJ", 9}, {"TIPOPATRIMONIO", 1},
                              {"DATALCTOPAT", D(1, 1, 2025)}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", 1.0},
                              {"DESCRPATRIMONIO", "Sem itens"}});
    AbrirJanelaPrincipal();
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPLimparPatrimonioObjPat");
    Preencher(j, "pCodigoEmpresa", "1");
    Preencher(j, "pDataInicial", "01/01/2025");
    Preencher(j, "pDataFinal", "31/12/2025");
    Escolher(j, "pSituacao", "Ativos");
    Preencher(j, "pContaCtb", "101");
    Foto(j, "limpar_itens_painel");
    // Queued before the click, because the question opens while actExecutar is still running.
    Responder("Sim");
    Clicar(j, "actExecutar");
    EXPECT_TRUE(SemPassos());
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_THAT(Mensagens()[0], HasSubstr("Deseja realmente efetuar a limpeza dos itens desta empresa?"));
    // ElementsAre fixes the order too: the refusal of item 3 comes before that of item 2, and the
    // two totals are children of the success line.
    EXPECT_THAT(Linhas(j), ElementsAre("Não foi possível deletar o item: 3 pois já existem lançamentos contábeis deste item!",
                                       "Não foi possível deletar o item: 2 pois já existe apuração para este bem!",
                                       "Operação concluída com sucesso!", "  Itens deletados: 1",
                                       "  Objetos perdidos deletados: 1"));
    // Items 2 and 3 remain of three. Of the four objects 1, 2, 3 and 9, the first went with its
    // item and the last as a lost one, which leaves two as well.
    EXPECT_EQ(Contar("PATRIMONIOOBJCTB", "CODIGOEMPRESA = 1"), 2);
    EXPECT_EQ(Contar("PATRIMONIOOBJ", "CODIGOEMPRESA = 1"), 2);
    for (const char* t : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJPERC"}) EXPECT_EQ(Contar(t, "CODIGOEMPRESA = 1"), 0) << t;
    // The item is gone, so the entry must no longer name it.
    EXPECT_TRUE(Db().PegarValorCampo("LCTOBEM", "CODIGOPATRIMONIOOBJCTB", "CHAVELCTOBEM = 1").IsNull());
    Foto(j, "limpar_itens");
}

// Items 1, 2 and 4 listed for 2025 at 15 %; item 2's span of mid-2024 to mid-2025 refuses the new
// one, and with it the whole save; marked "Não" in its cell and item 4's rate typed, the others are
// written; then every row marked to delete from the grid's pop-up menu takes them away again.
TEST_F(UtilitariosAntigosJanela, PercentuaisDeEncargoPelaGrade) {
    Item(1, 101, D(10, 1, 2024), 1200);
    Item(2, 101, D(15, 1, 2024), 2400);
    // This span and the one the test asks for, 01/01/2025 to 31/12/2025, share January to June
    // 2025; that overlap causes the refusal.
    Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", 2}, {"DATAINICIAL", D(1, 7, 2024)},
                                  {"DATAFINAL", D(30, 6, 2025)}, {"PERCENTUAL", 20.0}});
    // Replaces the "0" that Item writes in BAIXADO. Items already written off stay out of the
    // grid, so it has three rows and not four.
    Item(3, 101, D(15, 1, 2024), 500, 0, {{"BAIXADO", "1"}});
    Item(4, 102, D(20, 1, 2024), 900);
    // Reads the rates from the database rather than the grid, to tell what was saved from what is
    // only shown. The ordering keeps the comparison stable, and the rate is printed with a point,
    // 20.00, where the grid shows a comma.
    const auto percentuais = [this] {
        std::vector<std::string> linhas;
        const auto ds = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, DATAINICIAL, DATAFINAL, PERCENTUAL from "
                                         "PATRIMONIOOBJPERC where CODIGOEMPRESA = 1 order by 1, 2");
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& v = ds->Row(std::size_t(r));
            linhas.push_back(fmt::format("{} {} {} {:.2f}", v[0].AsInteger(), v[1].AsDate().FormatBr(),
                                         v[2].AsDate().FormatBr(), v[3].AsFloat()));
        }
        return linhas;
    };
    AbrirJanelaPrincipal();
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPAjustarPorcEncargo");
    // Two accounts in one field, separated by a semicolon; without 102, item 4 would not be
    // listed.
    Preencher(j, "pContaContabil", "101;102");
    Preencher(j, "pDataInicial", "01/01/2025");
    Preencher(j, "pDataFinal", "31/12/2025");
    Preencher(j, "pPercentual", "15");
    Clicar(j, "actExecutar");
    QTableView* grade = j.Grade();
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 3);
    // The rows follow the item number: row 0 is item 1, row 1 is item 2 and row 2 is item 4. The
    // rest of the test relies on these positions.
    EXPECT_EQ(Celula(*grade, 0, "Gerar"), "Sim");
    EXPECT_EQ(Celula(*grade, 1, "Item"), "2");
    EXPECT_EQ(Celula(*grade, 2, "Descrição"), "1.2.2 . TERRENOS");
    EXPECT_EQ(Celula(*grade, 2, "Percentual"), "15,00");
    Foto(j, "percentuais_grade");

    Clicar(j, "actGravar");
    EXPECT_THAT(Linhas(j), ElementsAre("Erro ao tentar gravar o lançamento !\r\nItem 2: O período informado sobrepõe o "
                                       "percentual de 01/07/2024 a 30/06/2025 do item."));
    // Only the old rate is there: item 1, which had no conflict of its own, was not written
    // either.
    EXPECT_THAT(percentuais(), ElementsAre("2 01/07/2024 30/06/2025 20.00"));
    // The refused save keeps the grid as the person left it, to be corrected.
    ASSERT_EQ(grade->model()->rowCount(), 3);
    EXPECT_EQ(Celula(*grade, 1, "Gerar"), "Sim");
    EXPECT_EQ(Celula(*grade, 1, "Percentual"), "15,00");
    Foto(j, "percentuais_recusa");

    // The refusal is in front; the person goes back to the grid and picks "Não" in item 2's cell.
    auto* abas = j.findChild<QTabWidget*>();
    ASSERT_NE(abas, nullptr);
    EXPECT_EQ(abas->currentWidget(), static_cast<QWidget*>(&j.Arvore()));
    // The tab page is the grid's parent, not the grid itself, so indexOf is asked for the parent.
    abas->setCurrentIndex(abas->indexOf(grade->parentWidget()));
    const QModelIndex celula = grade->model()->index(1, Coluna(*grade, "Gerar"));
    grade->setCurrentIndex(celula);
    // Opens the cell's editor as a person would. The view creates it as a child of its viewport,
    // so that is where the combo box is looked for once the events have run.
    grade->edit(celula);
    QApplication::processEvents();
    auto* escolha = grade->viewport()->findChild<QComboBox*>();
    ASSERT_NE(escolha, nullptr);
    std::vector<std::string> opcoes;
    for (int i = 0; i < escolha->count(); ++i) opcoes.push_back(Texto(escolha->itemText(i)));
    EXPECT_THAT(opcoes, ElementsAre("Sim", "Não", "Excluir"));
    Foto(j, "percentuais_escolha");
    // Index 1 is "Não", as the list just checked shows. The signal is emitted by hand for the same
    // reason as in Escolher.
    escolha->setCurrentIndex(1);
    emit escolha->activated(1);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(Celula(*grade, 1, "Gerar"), "Não");
    // Item 4's rate typed in its cell.
    const QModelIndex taxa = grade->model()->index(2, Coluna(*grade, "Percentual"));
    grade->setCurrentIndex(taxa);
    grade->edit(taxa);
    QApplication::processEvents();
    auto* digitada = grade->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(digitada, nullptr);
    // Selects the current text so that the typing replaces it; otherwise "12,5" would be added to
    // the rate already there. Return then closes the editor and hands the value to the grid, which
    // shows it as "12,50".
    digitada->selectAll();
    QTest::keyClicks(digitada, "12,5");
    QTest::keyClick(digitada, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(Celula(*grade, 2, "Percentual"), "12,50");
    Clicar(j, "actGravar");
    EXPECT_TRUE(SemPassos());
    // Item 1 gets the 15 % of the panel and item 4 the rate typed in its cell, while item 2 keeps
    // its old span: two rows included, as the message says.
    EXPECT_THAT(percentuais(), ElementsAre("1 01/01/2025 31/12/2025 15.00", "2 01/07/2024 30/06/2025 20.00",
                                           "4 01/01/2025 31/12/2025 12.50"));
    EXPECT_THAT(Linhas(j), Contains("Quantidade de lançamentos de encargos incluidos: 2"));
    Foto(j, "percentuais_gravados");

    // The grid's pop-up menu: every row marked to delete, then saved.
    std::vector<std::string> menu;
    // Finds a menu entry by its caption and throws if there is none, so the result can be used
    // without a null check.
    const auto entrada = [&](const char* caption) {
        for (QAction* a : grade->actions())
            if (Texto(a->text()) == caption) return a;
        throw std::logic_error(caption);
    };
    for (QAction* a : grade->actions()) menu.push_back(a->isSeparator() ? "-" : Texto(a->text()));
    EXPECT_THAT(menu, ElementsAre("Gravar os Lançamentos", "Cancelar os Lançamentos", "-", "Marcar Todos Para Excluir",
                                  "Marcar Todos Para Sim (incluir/alterar)", "Marcar Todos Para Não"));
    // With this policy Qt builds the pop-up menu from the widget's own actions, so the list
    // checked above is the menu a person sees.
    EXPECT_EQ(grade->contextMenuPolicy(), Qt::ActionsContextMenu);
    entrada("Marcar Todos Para Excluir")->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(Celula(*grade, 0, "Gerar"), "Excluir");
    EXPECT_EQ(Celula(*grade, 2, "Gerar"), "Excluir");
    // trigger() does nothing on a disabled action, so this is asserted first.
    ASSERT_TRUE(entrada("Gravar os Lançamentos")->isEnabled());
    entrada("Gravar os Lançamentos")->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Item 2 was marked to delete as well, yet its span from 01/07/2024 stays: only the two rows
    // saved for 2025 are removed, and the count says 2.
    EXPECT_THAT(percentuais(), ElementsAre("2 01/07/2024 30/06/2025 20.00"));
    EXPECT_THAT(Linhas(j), Contains("Quantidade de lançamentos de encargos excluidos: 2"));
}

// Item 1 agrees with its share; item 2's 100.00 written off were never taken from its share; item
// 3 has none. "Executar Todas" lists them under their titles, drawn across the row; a double click
// on a finding opens that item in its register.
TEST_F(UtilitariosAntigosJanela, AuditoriaPeloMenuEAchadoAbreOItem) {
    Item(1, 101, D(10, 1, 2025), 100);
    Partilha(1, D(10, 1, 2025), 100);
    Item(2, 101, D(15, 1, 2025), 300);
    Partilha(2, D(15, 1, 2025), 300);
    // Leaves 300 - 100 = 200 in the account against a share still at 300, the two amounts quoted
    // in the finding.
    Baixa(2, D(30, 6, 2025), 300, 100);
    Item(3, 101, D(20, 1, 2025), 400);
    AbrirJanelaPrincipal();
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPAuditoriaPat");
    Escolher(j, "pAuditoria", "Executar Todas");
    Preencher(j, "pCodigoEmpresa", "1");
    Preencher(j, "pCodigoEstab", "1");
    Preencher(j, "pDataInicial", "01/01/2025");
    Preencher(j, "pDataFinal", "31/12/2025");
    Foto(j, "auditoria_painel");
    Clicar(j, "actExecutar");
    QTableView* grade = j.Grade();
    ASSERT_NE(grade, nullptr);
    std::vector<std::string> achados;
    // The expected list shows how a title row differs from a finding: its text sits in the item
    // column and its description is empty.
    for (int r = 0; r < grade->model()->rowCount(); ++r)
        achados.push_back(Celula(*grade, r, "Codigo Item") + " | " + Celula(*grade, r, "Descrição Auditoria"));
    EXPECT_THAT(achados,
                ElementsAre("Itens sem Centro de Custo | ",
                            "3 | Item não possui nenhum Centro de Custo vinculado! Conta: 101,  Item/Adição: 3/0",
                            "Valores Conta Contábil X Centro de Custo diferentes | ",
                            "2 | Item possui diferenças entre o valor de Conta Contábil (200,00) e Centro de Custo "
                            "(300,00)! Conta: 101,  Item/Adição: 2/0"));
    Foto(j, "auditoria");

    // Row 3 is the finding on item 2, since rows 0 and 2 are titles and row 1 is the finding on
    // item 3.
    const QModelIndex achado = grade->model()->index(3, Coluna(*grade, "Descrição Auditoria"));
    grade->setCurrentIndex(achado);
    // The click goes to the viewport, which receives a view's mouse events and whose coordinates
    // visualRect uses.
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(achado).center());
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    auto* sub = Janela().Area().activeSubWindow();
    // The cast gives null when the active window is of another kind, so the assertion also covers
    // a double click that opened nothing.
    auto* registro = sub ? dynamic_cast<kestro::qt::JanelaRegistro*>(sub->widget()) : nullptr;
    ASSERT_NE(registro, nullptr);
    EXPECT_EQ(dynamic_cast<kestro::TnDMClientDataSet&>(registro->Modulo()).nClientDataSet().FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger(), 2);
    Foto(*registro, "auditoria_item");
    // The audit only reads.
    EXPECT_EQ(Contar("PATRIMONIOOBJCCUSTO", "CODIGOEMPRESA = 1"), 2);
}

// One item of 2024 whose legacy calculation closed on 31/12/2024: a later year is refused by its
// calculated months; 2024 asks the irreversible question, "Não" writes nothing, "Sim" converts
// the item into an asset with its history; a second run is refused.
TEST_F(UtilitariosAntigosJanela, ConversaoPeloMenuComAPerguntaIrreversivel) {
    Item(1, 101, D(10, 1, 2024), 1200, 120);
    Partilha(1, D(10, 1, 2024), 1200);
    // Only December 2024 is on record as closed. That is enough to convert 2024, but 2025 goes
    // past it.
    Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", 1}, {"DATAINICIAL", D(1, 12, 2024)}, {"DATAFINAL", D(31, 12, 2024)},
                                  {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(D(31, 12, 2024))}});
    AbrirJanelaPrincipal();
    kestro::qt::JanelaProcesso& j = Abrir("actTOvexDPConverterEstrutura");
    Preencher(j, "pCodigoEmpresa", "1");
    Escolher(j, "pPeriodoConversao", "2025");
    Clicar(j, "actExecutar");
    EXPECT_THAT(Linhas(j), Contains(HasSubstr("É necessário que a apuração do sistema anterior esteja efetuada até a "
                                              "data da conversão!")));
    // The refusal comes before the irreversible question, so no dialog was shown.
    EXPECT_TRUE(Mensagens().empty());

    Escolher(j, "pPeriodoConversao", "2024");
    Foto(j, "conversao_painel");
    Responder("Não");
    Clicar(j, "actExecutar");
    ASSERT_EQ(Mensagens().size(), 1u);
    EXPECT_EQ(Mensagens()[0], "Este processo é irreversível, salvo backup. Tem certeza que deseja executar o mesmo?");
    EXPECT_THAT(Linhas(j), Contains(HasSubstr("Cancelado pelo usuário!")));
    EXPECT_EQ(Contar("PATBEM", "CODIGOEMPRESA = 1"), 0);

    // Uses the base method instead of the caption shortcut, because the dialog must be
    // photographed before the click on "Sim" closes it.
    JanelaFixture::Responder([](QDialog& d) {
        QDir().mkpath(OVEX_SCREENSHOT_DIR);
        d.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/utilitarios_conversao_pergunta.png");
        EXPECT_TRUE(kestro::test::Clicar(d, "Sim"));
    });
    Clicar(j, "actExecutar");
    EXPECT_TRUE(SemPassos());
    // This is the whole tree, without the lines of the refused and cancelled runs: each run starts
    // with an empty one.
    EXPECT_THAT(Linhas(j), ElementsAre("Total de itens processados: 1", "Convertido com sucesso"));
    EXPECT_EQ(Contar("PATBEM", "CODIGOEMPRESA = 1"), 1);
    EXPECT_EQ(Contar("PATHISTORICOCONVERSAO", "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = 1"), 1);
    // The account receives the full cost of 1200; the 120 of accumulated charges is not subtracted
    // from it.
    EXPECT_EQ(Db().PegarValorCampo("PATBEMCONTACONTABIL", "sum(VALOR)", "CODIGOEMPRESA = 1").AsFloat(), 1200.0);
    Foto(j, "conversao");

    Clicar(j, "actExecutar");
    EXPECT_THAT(Linhas(j), Contains("A empresa selecionada já foi convertida."));
    // Still a single asset: the refused second run added nothing.
    EXPECT_EQ(Contar("PATBEM", "CODIGOEMPRESA = 1"), 1);
}

} // namespace
} // namespace ovex::test
