// The main roads of locations, groups, account replacement and attributed cost in the program's
// windows, offscreen, as a person would: fields typed, buttons clicked, questions answered, and
// the database checked afterwards. Each road keeps a picture of its window.
#include "OvexPkPb/bens/BemFixture.h"
#include "QtTestApp.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/config/UtilCFGPat.h"

#include "kestro-qt/Apresentador.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/DMPowerParamTab.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace ovex::test {
namespace {

using kestro::Value;
using kestro::test::Clicar;
using kestro::test::Texto;
namespace kqt = kestro::qt;

// Each test opens the real window of a data module with Abrir, works its widgets with Digitar and
// button clicks, and checks the tables with SQL. Message boxes raised on the way are answered by
// the responder set in SetUp, which keeps their texts in Mensagens. FUltimo gives access to the
// module behind the window opened last.
class PlanosJanela : public BemFixture {
protected:
    void SetUp() override {
        BemFixture::SetUp();
        // Qt needs its application object before the first widget is made, so this comes ahead of
        // any window.
        kestro::test::AppQt();
        Ctx().SetUI(&Qui);
        Qui.SetContext(&Ctx());
        Ctx().GetGlobals().SetUsuario(1, "ANA");
        // Runs when a dialog comes up, so a click that raises a question can finish without a
        // person. It reads FResposta at that moment, which lets a test change the answer between
        // two actions. A box with no such button gets OK instead, and dialogs other than message
        // boxes are left alone.
        Qui.SetResponder([this](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
                Mensagens << box->text();
                if (!Clicar(d, FResposta)) Clicar(d, "OK");
            }
        });
    }
    void TearDown() override {
        // The windows work on data modules created from Ctx(), so they are shut and destroyed
        // before the base fixture is taken down.
        for (auto& j : FJanelas) j->Encerrar();
        FJanelas.clear();
        BemFixture::TearDown();
    }
    // Creates the module, wraps it in its window and returns the window as the type the test
    // expects. FJanelas owns the window, so the reference holds until TearDown. Opening more
    // windows may move the pointers in the vector but not the windows themselves.
    template <class W> W& Abrir(const std::string& className) {
        kestro::TnDataModule& dm = Ctx().CriarDM(className);
        FUltimo = &dm;
        FJanelas.push_back(kqt::CriarJanelaModulo(dm, Qui));
        auto* w = dynamic_cast<W*>(FJanelas.back().get());
        EXPECT_NE(w, nullptr) << className;
        w->resize(1024, 700);
        w->show();
        QApplication::processEvents();
        return *w;
    }
    void Foto(QWidget& w, const char* nome) {
        const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        // Lets pending layout and paint events run first, so the picture shows the state after the
        // last action.
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(dir + "/" + nome));
    }
    // Enters text in a register field as a person would, by the kind of control behind it. The
    // ASSERT macros return from this helper alone, so after a failed one the test itself goes on.
    static void Digitar(kqt::JanelaRegistro& w, const char* field, const QString& text) {
        kqt::EditorCampo* editor = w.Editor(field);
        ASSERT_NE(editor, nullptr) << field;
        ASSERT_TRUE(editor->isEnabled()) << field;
        if (auto* combo = dynamic_cast<QComboBox*>(editor->Controle())) {
            // findText gives -1 when the list lacks the text, which the assertion catches before
            // an index is set.
            const int index = combo->findText(text);
            ASSERT_GE(index, 0) << Texto(text);
            combo->setCurrentIndex(index);
            // Setting the index in code does not emit activated, which Qt keeps for a choice made
            // by the user, so it is emitted by hand.
            emit combo->activated(index);
            return;
        }
        if (auto* memo = dynamic_cast<QPlainTextEdit*>(editor->Controle())) {
            memo->setPlainText(text);
            // A QPlainTextEdit has no editingFinished signal, so the editor's confirm callback is
            // called directly.
            editor->AoConfirmar(*editor);
            return;
        }
        auto& edit = dynamic_cast<QLineEdit&>(*editor->Controle());
        edit.setText(text);
        // setText emits neither textEdited nor editingFinished. Both are sent here to stand for
        // the typing and for leaving the field.
        emit edit.textEdited(text);
        emit edit.editingFinished();
    }
    // The process panel's version handles line edits alone: a parameter with another control fails
    // the assertion. It does not check whether the editor is enabled.
    static void Digitar(kqt::JanelaProcesso& j, const char* alias, const QString& texto) {
        auto* edit = dynamic_cast<QLineEdit*>(j.Painel().Editor(alias)->Controle());
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    }
    // Reads the first column of the window's message tree. The iterator goes down into child items
    // too, parents before children, so nested messages are included.
    static std::vector<std::string> Linhas(kqt::JanelaProcesso& j) {
        std::vector<std::string> out;
        for (QTreeWidgetItemIterator it(j.findChild<QTreeWidget*>()); *it; ++it) out.push_back(Texto((*it)->text(0)));
        return out;
    }
    void MascarasLocal(const std::string& m) {
        kestro::db::NamedParams row{{"CODIGOEMPRESA", 1}};
        for (int n = 1; n <= 9; ++n) row.push_back({"MASCGRUPO" + std::to_string(n), m});
        Inserir("CFGLOCALFISICO", row);
    }

    kqt::QtUserInterface Qui;
    QStringList Mensagens;
    // The caption of the button to click in the next message boxes. It stays in force until a test
    // changes it.
    QString FResposta = QStringLiteral("Sim");
    std::vector<std::unique_ptr<kqt::JanelaModulo>> FJanelas;
    // Does not own the module. Each Abrir moves it, so a test must cast it before opening the next
    // window.
    kestro::TnDataModule* FUltimo = nullptr;
};

TEST_F(PlanosJanela, LocaisFisicosPelaJanelaEReMascaraPeloProcesso) {
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILLOCALFISICO = '1' where CODIGOEMPRESA = 1");
    // The masks, typed once: the first is copied to the other groups.
    auto& cfg = Abrir<kqt::JanelaRegistro>("TOvexDMCfgLocalFisico");
    ASSERT_TRUE(cfg.Executar(kestro::TnAcaoCadastro::Inserir));
    Digitar(cfg, "MASCGRUPO1", "9.9.99");
    kqt::EditorCampo* m1 = cfg.Editor("MASCGRUPO1");
    // No real Tab key moves the focus here, so the event for leaving the field is built by hand.
    // sendEvent delivers it at once and does not take ownership, so it can live on the stack.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(m1->Controle(), &out);
    ASSERT_TRUE(cfg.Executar(kestro::TnAcaoCadastro::Gravar)) << Texto(cfg.Erro("MASCGRUPO1"));
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO7", "CODIGOEMPRESA = 1").AsString(), "9.9.99");
    Foto(cfg, "cfg_local_fisico.png");

    auto& w = Abrir<kqt::JanelaRegistro>("TOvexDMLocalFisico");
    // Parents come first, because a node needs its title saved before it. The classifications are
    // typed as bare digits, and the mask 9.9.99 cuts 11 into 1.1 and 1105 into 1.1.05.
    const std::vector<std::tuple<QString, QString, QString>> locais = {
        {"Sintético", "1", "Matriz"}, {"Sintético", "11", "Galpão A"}, {"Analítico", "1105", "Doca 5"}};
    for (const auto& [tipo, classif, descr] : locais) {
        ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Inserir));
        Digitar(w, "TIPOLOCALFISICO", tipo);
        Digitar(w, "CLASSIFLOCALFISICO", classif);
        Digitar(w, "DESCRLOCALFISICO", descr);
        ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Gravar)) << Texto(w.Erro("CLASSIFLOCALFISICO"));
    }
    // A node with no title above is refused beside its field, and nothing is written.
    ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Inserir));
    Digitar(w, "TIPOLOCALFISICO", "Analítico");
    // The text fits the mask, but 1.2 was not saved, so the missing title is what gets it refused.
    Digitar(w, "CLASSIFLOCALFISICO", "1.2.01");
    Digitar(w, "DESCRLOCALFISICO", "Sem galpão");
    EXPECT_FALSE(w.Executar(kestro::TnAcaoCadastro::Gravar));
    EXPECT_EQ(Texto(w.Erro("CLASSIFLOCALFISICO")), "Falta conta título nivel anterior!");
    Foto(w, "local_fisico.png");
    // The refused row is still pending in the register, and it has to be dropped before the tree
    // is used to move to another record.
    ASSERT_TRUE(w.Executar(kestro::TnAcaoCadastro::Cancelar));
    EXPECT_EQ(Contar("LOCALFISICO"), 3);
    // The tree beside the grid: the room under its building, and a node moves the register.
    QTreeWidget* arvore = w.Arvore();
    ASSERT_NE(arvore, nullptr);
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = arvore->topLevelItem(0);
    EXPECT_EQ(Texto(raiz->text(0)), "1 - Matriz");
    ASSERT_EQ(raiz->childCount(), 1);
    ASSERT_EQ(raiz->child(0)->childCount(), 1);
    QTreeWidgetItem* doca = raiz->child(0)->child(0);
    EXPECT_EQ(Texto(doca->text(0)), "1.1.05 - Doca 5");
    // Selecting the root first makes the next selection a real change. Qt signals no change when
    // the item is already the current one, and the register would then have nothing to follow.
    arvore->setCurrentItem(raiz);
    arvore->setCurrentItem(doca);
    // FUltimo still points to the location register, since no window was opened after it.
    auto& local = dynamic_cast<kestro::TnDMClientDataSet&>(*FUltimo);
    EXPECT_EQ(local.nClientDataSet().FieldByName("DESCRLOCALFISICO").AsString(), "Doca 5");
    EXPECT_EQ(Contar("LOCALFISICO", "CLASSIFLOCALFISICO = '1.1.05' and TIPOLOCALFISICO = 2"), 1);

    // The re-mask: new masks typed on the panel, run, the question answered.
    auto& p = Abrir<kqt::JanelaProcesso>("TOvexDPAlterarClassifPlanoLocalFisico");
    EXPECT_EQ(Texto(p.windowTitle()), "Alterar Estrutura do Plano de Contas do Local Físico");
    Digitar(p, "pNewMascGrupo1", "9.99.999");
    ASSERT_NE(p.Botao("actExecutar"), nullptr);
    p.Botao("actExecutar")->click();
    QApplication::processEvents();
    ASSERT_FALSE(Mensagens.isEmpty());
    // The question came up during the click and was answered with the default Sim, so the run is
    // already over when the text is checked.
    EXPECT_TRUE(Mensagens.back().startsWith(QString::fromUtf8("ATENÇÃO: Antes de executar esta rotina")));
    const auto linhas = Linhas(p);
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "Foram alteradas 3 contas no plano de contas do Local Físico."),
              linhas.end())
        << testing::PrintToString(linhas);
    Foto(p, "remascara_local_fisico.png");
    // The three rows under the new mask: 1 keeps its text, 1.1 becomes 1.01 and 1.1.05 becomes
    // 1.01.005.
    EXPECT_EQ(Contar("LOCALFISICO", "CLASSIFLOCALFISICO in ('1', '1.01', '1.01.005')"), 3);
    EXPECT_EQ(Ler("CFGLOCALFISICO", "MASCGRUPO1", "CODIGOEMPRESA = 1").AsString(), "9.99.999");
}

TEST_F(PlanosJanela, GrupoComDetalhesEValoresNaPaginaDoBem) {
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set USACONTROLEGRUPO = '1' where CODIGOEMPRESA = 1");
    kestro::db::NamedParams row{{"CODIGOEMPRESA", 1}};
    // The nine group masks must be stored before the group register is used. With 9.99, the typed
    // 101 is saved as 1.01, which the next query looks for.
    for (int n = 1; n <= 9; ++n) row.push_back({"MASCGRUPO" + std::to_string(n), "9.99"});
    Inserir("PATCFGGRUPO", row);
    auto& g = Abrir<kqt::JanelaRegistro>("TOvexDMPatGrupo");
    for (const auto& [tipo, classif, descr] : std::vector<std::tuple<QString, QString, QString>>{
             {"Sintético", "1", "Máquinas"}, {"Analítico", "101", "Tornos"}}) {
        ASSERT_TRUE(g.Executar(kestro::TnAcaoCadastro::Inserir));
        Digitar(g, "TIPO", tipo);
        Digitar(g, "CLASSIFICACAO", classif);
        Digitar(g, "DESCRICAO", descr);
        ASSERT_TRUE(g.Executar(kestro::TnAcaoCadastro::Gravar)) << Texto(g.Erro("CLASSIFICACAO"));
    }
    // The register numbered the group itself, so its key is read back for the detail count and for
    // the asset below.
    const long long grupo = Ler("PATGRUPO", "CODIGOGRUPO", "CLASSIFICACAO = '1.01'").AsInteger();
    // The extra field, on the group's detail page.
    kqt::JanelaRegistro* detalhes = g.Detalhe("TOvexDMPatGrupoDetalhe");
    ASSERT_NE(detalhes, nullptr);
    g.Paginas()->setCurrentWidget(detalhes);
    ASSERT_TRUE(detalhes->Executar(kestro::TnAcaoCadastro::Inserir));
    Digitar(*detalhes, "DESCRICAO", "Voltagem");
    Digitar(*detalhes, "TIPODETALHE", "Lista Valores");
    // The allowed values are one text separated by semicolons. The asset's page later checks what
    // is typed against this list and names the values in its error.
    Digitar(*detalhes, "VALORES", "110;220;380");
    ASSERT_TRUE(detalhes->Executar(kestro::TnAcaoCadastro::Gravar)) << Texto(detalhes->Erro("VALORES"));
    Foto(g, "grupo_detalhes.png");
    ASSERT_NE(g.Arvore(), nullptr);
    ASSERT_EQ(g.Arvore()->topLevelItemCount(), 1);
    EXPECT_EQ(Texto(g.Arvore()->topLevelItem(0)->child(0)->text(0)), "1.01 - Tornos");
    ASSERT_EQ(Contar("PATGRUPODETALHE", "CODIGOGRUPO = " + std::to_string(grupo)), 1);

    // The asset of that group carries its value on its register's group page.
    InserirBem(30, 1, 1, 0, {{"CODIGOGRUPO", Value(grupo)}});
    pack::ControlePat(Ctx()).SetCodigoEmpresa(1);
    auto& b = Abrir<kqt::JanelaRegistro>("TOvexDMPATBEM");
    kqt::JanelaRegistro* pagina = b.Detalhe("TOvexDMPatBemGrupoDetalhe");
    ASSERT_NE(pagina, nullptr);
    b.Paginas()->setCurrentWidget(pagina);
    QApplication::processEvents();
    // The page is edited, not inserted into: it already offers a row for the group's field, though
    // the test wrote no value for the asset.
    ASSERT_TRUE(pagina->Executar(kestro::TnAcaoCadastro::Editar));
    Digitar(*pagina, "VALOR", "440");
    EXPECT_FALSE(pagina->Executar(kestro::TnAcaoCadastro::Gravar));
    EXPECT_NE(Texto(pagina->Erro("VALOR")).find("um destes valores: 110; 220; 380"), std::string::npos)
        << Texto(pagina->Erro("VALOR"));
    // The refused 440 leaves the page in edit mode, so the new value is typed over it without
    // another Editar.
    Digitar(*pagina, "VALOR", "220");
    ASSERT_TRUE(pagina->Executar(kestro::TnAcaoCadastro::Gravar)) << Texto(pagina->Erro("VALOR"));
    Foto(b, "bem_pagina_grupo.png");
    EXPECT_EQ(Ler("PATBEMGRUPODETALHE", "VALOR", "CODIGOBEM = 30").AsString(), "220");
}

TEST_F(PlanosJanela, TrocaDeContasPelaJanela) {
    // A small chart with an old branch, 1 and 1101, and a new one, 2 with 2101 and 2102. The
    // descriptions of 1101 and 2101 differ in case alone, and 2101 is the account the grid goes on
    // to propose.
    for (auto [conta, classif, descr, tipo] : std::vector<std::tuple<long long, const char*, const char*, int>>{
             {1, "1", "ATIVO", 1}, {1101, "1.1", "MÁQUINAS", 2}, {2, "2", "NOVO", 1}, {2101, "2.1", "Máquinas", 2},
             {2102, "2.2", "Tornos", 2}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(conta)}, {"CLASSIFCONTA", classif},
                               {"DESCRCONTA", descr}, {"TIPOCONTA", tipo}});
    InserirBem(40, 1, 1, 0);
    // Puts the asset on account 1101, so the replacement has a real use to move.
    InserirAlocacao(41, 40, 1, 10, 1000, {{"CONTACTB", Value(1101LL)}});
    auto& p = Abrir<kqt::JanelaProcesso>("TOvexDPTrocarContaCtbPatrimonio");
    Digitar(p, "pGrupo", "1");
    p.Botao("actExecutar")->click();
    QApplication::processEvents();
    QTableView* grade = p.Grade();
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 2);
    // The proposal is there; the person confirms it in its cell, which enables "Gravar".
    QAbstractItemModel* m = grade->model();
    // The column is found by its heading, so the test doesn't depend on the order of the grid. If
    // the heading is missing, -1 remains and the assertion stops the test.
    int coluna = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8("Conta Contábil")) coluna = c;
    ASSERT_GE(coluna, 0);
    EXPECT_EQ(m->data(m->index(1, coluna)).toString(), QStringLiteral("2101"));
    auto& troca = dynamic_cast<kestro::TnDMPowerParamTab&>(*FUltimo);
    // A proposal alone does not allow saving. The action becomes available once a cell has been
    // set, as the check after the edit shows.
    EXPECT_FALSE(troca.ActionGravar());
    // Picks 2102 in place of the proposed 2101, so the final count shows that the person's choice
    // was written and not the proposal.
    ASSERT_TRUE(m->setData(m->index(1, coluna), QStringLiteral("2102"), Qt::EditRole));
    QApplication::processEvents();
    Foto(p, "troca_contas.png");
    FResposta = QStringLiteral("Não"); // keep the rest of the group
    ASSERT_TRUE(troca.ActionGravar());
    ASSERT_TRUE(p.ExecutarAcao("actGravar")) << testing::PrintToString(Linhas(p));
    QApplication::processEvents();
    EXPECT_EQ(Contar("PATBEMCONTACONTABIL", "CONTACTB = 2102"), 1);
    EXPECT_EQ(Contar("PLANOESPEC", "CONTACTB = 1101"), 0);
    ASSERT_GE(Mensagens.size(), 2);
    // The success text is second from last, because one more box comes after it.
    EXPECT_EQ(Texto(Mensagens[Mensagens.size() - 2]), "Foram realizadas 2 alterações com sucesso!");
}

TEST_F(PlanosJanela, CustoAtribuidoAlteradoCanceladoEConsultado) {
    InserirBem(50, 1, 1, 0, {{"VALOR", 12000.0}, {"QUANTIDADE", 1.0}, {"DATAAQUISICAO", D(2024, 1, 10)}});
    InserirAlocacao(51, 50, 1, 1, 12000, {{"DATAINICIAL", D(2024, 1, 10)}, {"VALORSOCIETARIO", 12000.0}});
    Inserir("PATCFGBEM", {{"CODIGOCFGBEM", Value(52LL)}, {"CODIGOEMPRESA", 1}, {"CODIGOBEM", Value(50LL)},
                          {"TIPODEPRECIACAO", 2}, {"TIPOCONFIGURACAO", 1}, {"DATAINICIAL", D(2024, 2, 1)},
                          {"VALORSOCIETARIO", 12000.0}, {"VALORRESIDUAL", 0.0}, {"VIDAUTIL", 60}});
    // The charges are worked out from the asset, allocation and configuration rows, so those must
    // all be in place. The count taken next is the baseline that cancelling has to restore.
    pack::TOvexServicos::RegerarEncargos(Ctx(), 50, kestro::Date());
    const long long encargos = Contar("PATENCCONTACONTABIL", "CODIGOBEM = 50");

    auto& p = Abrir<kqt::JanelaProcesso>("TOvexDPCustoAtribuido");
    EXPECT_EQ(Texto(p.windowTitle()), "Alterar Valor Residual");
    Digitar(p, "pCodigoBem", "50");
    // The date is typed as a month and the new configuration starts on its first day, 2025-01-01.
    // The amount below uses the Brazilian form, so 1.000,00 is stored as 1000.
    Digitar(p, "pDataReavaliacao", "01/2025");
    Digitar(p, "pValorResidual", "1.000,00");
    Digitar(p, "pVidaUtil", "36");
    EXPECT_FALSE(p.Painel().Editor("pProducaoMensal")->isEnabled()); // straight line: no production
    p.Botao("actExecutar")->click();
    QApplication::processEvents();
    // Compares the whole message list, so an extra warning beside the success line would fail the
    // test too.
    EXPECT_EQ(Linhas(p), std::vector<std::string>{"Operação realizada com Sucesso"});
    Foto(p, "custo_atribuido.png");
    // The record's key is made by the process, and the cancelling window needs it typed, so it is
    // read from the table.
    const long long registro = Ler("PATREAVALIACAO", "CODIGOREAVALIACAO", "CODIGOCFGBEM = 52").AsInteger();
    EXPECT_EQ(Contar("PATCFGBEM", "CODIGOBEM = 50 and DATAINICIAL = '2025-01-01' and VALORRESIDUAL = 1000"), 1);

    auto& q = Abrir<kqt::JanelaProcesso>("TOvexDPConsultaCustoAtribuido");
    // The period takes in the whole of 2025, and so the change dated January. As it is the one
    // record made, the grid must show a single row.
    Digitar(q, "pDataInicial", "01/01/2025");
    Digitar(q, "pDataFinal", "31/12/2025");
    q.Botao("actExecutar")->click();
    QApplication::processEvents();
    QTableView* grade = q.Grade();
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->model()->rowCount(), 1) << testing::PrintToString(Linhas(q));
    Foto(q, "consulta_custo_atribuido.png");

    auto& c = Abrir<kqt::JanelaProcesso>("TOvexDPCancelarCustoAtribuido");
    Digitar(c, "pCodigoBem", "50");
    Digitar(c, "pCodigoReavaliacao", QString::number(registro));
    c.Botao("actExecutar")->click();
    QApplication::processEvents();
    EXPECT_EQ(Linhas(c), std::vector<std::string>{"Cancelado com Sucesso"});
    Foto(c, "cancelar_custo_atribuido.png");
    EXPECT_EQ(Contar("PATREAVALIACAO"), 0);
    // One configuration is open again after cancelling, still with depreciation type 2, so the
    // asset is not left without one or with two.
    EXPECT_EQ(Contar("PATCFGBEM", "CODIGOBEM = 50 and DATAFINAL is null and TIPODEPRECIACAO = 2"), 1);
    // Compares the number of charge rows with the baseline, not their amounts.
    EXPECT_EQ(Contar("PATENCCONTACONTABIL", "CODIGOBEM = 50"), encargos);
}

} // namespace
} // namespace ovex::test
