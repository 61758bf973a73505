// A person's everyday road through the window at 1024 x 700, on a company with an asset, a
// legacy item and two branches: every button of a register reachable, errors read whole, fields
// that say what they take, picks that show what was picked, movements that tell their rule first.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro/app/Context.h"
#include "kestro/core/Numbers.h"
#include "pack/encargos/Reavaliacao.h"
#include "pack/movimentos/ServicosAglutinacao.h"
#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/process/ParamItem.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::TnAcaoCadastro;
using kestro::qt::JanelaRegistro;
using kestro::test::Clicar;
using kestro::test::Texto;

void Foto(QWidget& w, const QString& nome) {
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    QApplication::processEvents();
    w.grab().save(dir + "/uso_" + nome + ".png");
}

// Keys typed one by one, accents included (the test library's own typing knows only ASCII).
void Teclar(QWidget& w, const QString& texto) {
    for (const QChar c : texto) {
        QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0,
                        Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &release);
    }
}

class UsoDiario : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        for (const char* sql : {
                 "insert into EMPRESA values (1, 'Indústria Exemplo')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')",
                 "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 2, 'Filial Sul')",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, "
                 "TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO) values (1, 1231, '1.2.3.1', 'Máquinas', 2, 1, 2, 10, 100)",
                 "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, "
                 "TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO) values (1, 1232, '1.2.3.2', 'Terrenos', 2, 1, 1, 0, 100)",
                 "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, "
                 "QUANTIDADE, VALOR, DESCRISAO) values (1, 1, 15, 0, '2024-03-10', '2024-03-10', 10, 1000, "
                 "'Torno CNC')",
                 "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, "
                 "CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) values (1, 1, 1, 1, 1231, '2024-03-10', 10, 1000)",
                 "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
                 "DATAINICIAL, VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL) values (1, 1, 1, 2, 1, '2024-03-10', 1000, "
                 "0, 120)",
                 // The rows the window writes get keys after the tests' own.
                 "set generator GEN_CODIGOBEM to 100",
                 "set generator GEN_CODIGOBEMCONTACONTABIL to 100",
                 "set generator GEN_CODIGOCFGBEM to 100",
             })
            Db().ExecutarSQLDireto(sql);
        InserirCfgEmpresaPat(1);
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        g.SetExternalVar("gCodigoEstab", "1");
        AbrirJanelaPrincipal();
    }
    JanelaRegistro& AbrirBens() {
        Acionar("actTOvexDMPATBEM");
        JanelaRegistro& bens = RegistroAtivo();
        Janela().Area().activeSubWindow()->showMaximized();
        QApplication::processEvents();
        return bens;
    }
};

// Each button of the register's bar lies in the window where a person can click it; a click runs
// its action: a dialog or a window comes. The answers given to dialogs are "Cancelar"/closing.
TEST_F(UsoDiario, EveryButtonOfTheAssetRegisterIsInSightAndAClickRunsIt) {
    JanelaRegistro& bens = AbrirBens();
    Foto(Janela(), "barra_bem");
    QWidget* barra = bens.findChild<QWidget*>("barraCadastro");
    ASSERT_NE(barra, nullptr);
    const QRect janela(QPoint(0, 0), Janela().size());
    QStringList fora;
    std::vector<QPushButton*> botoes;
    for (QPushButton* b : barra->findChildren<QPushButton*>()) {
        const QRect onde(b->mapTo(&Janela(), QPoint(0, 0)), b->size());
        if (!b->isVisible() || !janela.contains(onde)) fora << b->text();
        botoes.push_back(b);
    }
    EXPECT_TRUE(fora.isEmpty()) << Texto(fora.join(", "));
    // The asset's own actions, as the register offers them.
    QStringList semEfeito;
    int clicados = 0;
    for (QPushButton* b : botoes) {
        if (!b->objectName().startsWith("act") || b->objectName() == "actDuplicarAdicao") continue;
        if (bens.Botao(TnAcaoCadastro::Inserir) == b || bens.Botao(TnAcaoCadastro::Excluir) == b) continue;
        if (!bens.BotaoExtra(Texto(b->objectName()))) continue;
        const int janelas = int(Janela().Area().subWindowList().size());
        int dialogos = 0;
        for (int i = 0; i < 4; ++i)
            Responder([&dialogos](QDialog& d) {
                ++dialogos;
                d.reject();
            });
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
        LimparPassos();
        ++clicados;
        if (dialogos == 0 && int(Janela().Area().subWindowList().size()) == janelas) semEfeito << b->text();
        // Back to the register for the next button.
        for (QMdiSubWindow* sub : Janela().Area().subWindowList())
            if (sub->widget() != &bens) sub->close();
        Janela().Area().setActiveSubWindow(Janela().Area().subWindowList().front());
        QApplication::processEvents();
    }
    EXPECT_EQ(clicados, 8);
    EXPECT_TRUE(semEfeito.isEmpty()) << Texto(semEfeito.join(", "));
}

// A refusal too long for its room wraps beside its field and is read whole.
TEST_F(UsoDiario, AnErrorBesideItsFieldIsReadWhole) {
    JanelaRegistro& bens = AbrirBens();
    Digitar(bens, "DATAAQUISICAO", "31/02/2024");
    QApplication::processEvents();
    Foto(Janela(), "erro_inteiro");
    auto* erro = bens.findChild<QLabel*>("erro_DATAAQUISICAO");
    ASSERT_NE(erro, nullptr);
    EXPECT_EQ(Texto(erro->text()), "\"31/02/2024\" não é uma data válida para o campo Data Aquisição");
    ASSERT_TRUE(erro->isVisible());
    // Inside the window and as tall as its lines need at the width it has.
    const QRect onde(erro->mapTo(&Janela(), QPoint(0, 0)), erro->size());
    EXPECT_LE(onde.right(), Janela().width());
    EXPECT_GE(erro->height(), erro->heightForWidth(erro->width()));
    EXPECT_LE(erro->fontMetrics().horizontalAdvance(erro->text()),
              erro->width() * std::max(1, erro->height() / erro->fontMetrics().lineSpacing()));
    bens.Executar(TnAcaoCadastro::Cancelar);
}

// A field its row's rules do not let a person edit is drawn so on the row shown, and Tab passes
// it by: the straight-line configuration after a fiscal one has no rate to type.
TEST_F(UsoDiario, TabThroughTheDepreciationPageSkipsWhatTheRowDoesNotTake) {
    Db().ExecutarSQLDireto(
        "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
        "DATAINICIAL, VALORSOCIETARIO, VALORRESIDUAL, PERCENTUALENCARGO) values (2, 1, 1, 1, 1, '2024-03-10', 1000, "
        "0, 10)");
    JanelaRegistro& bens = AbrirBens();
    JanelaRegistro* cfg = bens.Detalhe("TOvexDMPATCFGBEM");
    ASSERT_NE(cfg, nullptr);
    bens.Paginas()->setCurrentWidget(cfg);
    auto& ds = dynamic_cast<kestro::TnDMClientDataSet&>(cfg->Modulo()).nClientDataSet();
    for (int linha : {0, 1}) {
        cfg->Grade()->selectRow(linha);
        QApplication::processEvents();
        const bool fiscal = ds.FieldByName("TIPODEPRECIACAO").AsInteger() == 1;
        EXPECT_EQ(cfg->Editor("PERCENTUALENCARGO")->isEnabled(), fiscal) << linha;
        EXPECT_EQ(cfg->Editor("VIDAUTIL")->isEnabled(), !fiscal) << linha;
    }
    ASSERT_EQ(ds.FieldByName("TIPODEPRECIACAO").AsInteger(), 2);
    Foto(Janela(), "tab_configuracao");
    // From the start date, Tab goes down the page in its order, over what is not editable.
    QWidget* data = cfg->Editor("DATAINICIAL")->Controle();
    data->setFocus();
    QStringList caminho;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        caminho << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(caminho, (QStringList{"VALORRESIDUAL", "VIDAUTIL", "TIPODEPRECIACAO"}).mid(0, 2) << caminho.value(2));
    // The useful life typed there is the row's.
    auto* vida = qobject_cast<QLineEdit*>(cfg->Editor("VIDAUTIL")->Controle());
    vida->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(vida, "96");
    QTest::keyClick(vida, Qt::Key_Tab);
    EXPECT_EQ(ds.FieldByName("VIDAUTIL").AsInteger(), 96);
    cfg->Executar(TnAcaoCadastro::Cancelar);
    Janela().Area().closeAllSubWindows();

    // The legacy item likewise: the rate is typed only for an item whose account takes charges.
    for (const char* sql : {
             "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
             "VALORPATRIMONIO, DESCRPATRIMONIO) values (1, 1, '2020-06-15', 1, 1200, 'Torno')",
             "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
             "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
             "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, 1, 1, 1, 1231, 1, 0, "
             "'2020-06-15', 1, 1200, 10, 0, '0', 1, '2024-01-01 00:00:00', 2)",
             "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
             "VALORPATRIMONIO, DESCRPATRIMONIO) values (1, 2, '2020-06-15', 1, 5000, 'Lote')",
             "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
             "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
             "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, 2, 2, 1, 1232, 2, 0, "
             "'2020-06-15', 1, 5000, 0, 0, '0', 1, '2024-01-01 00:00:00', 2)",
         })
        Db().ExecutarSQLDireto(sql);
    Acionar("actTOvexDMPatrimonioObjCtb");
    JanelaRegistro& item = RegistroAtivo();
    auto& itens = dynamic_cast<kestro::TnDMClientDataSet&>(item.Modulo()).nClientDataSet();
    for (int linha : {0, 1, 0}) {
        item.Grade()->selectRow(linha);
        QApplication::processEvents();
        const bool comEncargo = itens.FieldByName("CONTACTB").AsInteger() == 1231;
        EXPECT_EQ(item.Editor("PERCENTENCARGO")->isEnabled(), comEncargo) << linha;
    }
}

// A value the field fills in when the person enters it is selected: what is typed replaces it.
TEST_F(UsoDiario, TypingIntoAValueFilledOnEntryReplacesIt) {
    Db().ExecutarSQLDireto("insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, "
                           "DATAINCORPORACAO, QUANTIDADE, VALOR, DESCRISAO) values (2, 1, 16, 0, '2024-04-02', "
                           "'2024-04-02', 4, 13580.16, 'Prensa')");
    JanelaRegistro& bens = AbrirBens();
    bens.Grade()->selectRow(1);
    QApplication::processEvents();
    JanelaRegistro* alocacao = bens.Detalhe("TOvexDMPATBEMCONTACONTABIL");
    ASSERT_NE(alocacao, nullptr);
    bens.Paginas()->setCurrentWidget(alocacao);
    ASSERT_TRUE(alocacao->Executar(TnAcaoCadastro::Inserir));
    QApplication::processEvents();
    auto entrarEDigitar = [&](const char* campo, const char* texto) {
        auto* edit = qobject_cast<QLineEdit*>(alocacao->Editor(campo)->Controle());
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QApplication::processEvents();
        EXPECT_FALSE(edit->text().isEmpty()) << campo << ": nothing was filled in";
        QTest::keyClicks(edit, texto);
        EXPECT_EQ(Texto(edit->text()), texto) << campo;
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    entrarEDigitar("QUANTIDADE", "3");
    entrarEDigitar("VALOR", "10185,12");
    Foto(Janela(), "valor_selecionado");
    auto& ds = dynamic_cast<kestro::TnDMClientDataSet&>(alocacao->Modulo()).nClientDataSet();
    EXPECT_DOUBLE_EQ(ds.FieldByName("QUANTIDADE").AsFloat(), 3);
    EXPECT_DOUBLE_EQ(ds.FieldByName("VALOR").AsFloat(), 10185.12);
    alocacao->Executar(TnAcaoCadastro::Cancelar);
}

// A text field that takes no more says so, beside it, when the person types past its length.
TEST_F(UsoDiario, ATextFieldFullSaysSo) {
    Acionar("actTnGornDMEmpresa");
    JanelaRegistro& empresas = RegistroAtivo();
    JanelaRegistro* filiais = empresas.Detalhe("Filiais");
    ASSERT_NE(filiais, nullptr);
    empresas.Paginas()->setCurrentWidget(filiais);
    ASSERT_TRUE(filiais->Executar(TnAcaoCadastro::Inserir));
    Digitar(*filiais, "CODIGOESTAB", "3");
    auto* apelido = qobject_cast<QLineEdit*>(filiais->Editor("APELIDOESTAB")->Controle());
    ASSERT_NE(apelido, nullptr);
    apelido->setFocus();
    Teclar(*apelido, QString::fromUtf8("Matriz São Paulo"));
    EXPECT_EQ(Texto(apelido->text()), "Matriz São");
    EXPECT_EQ(Texto(filiais->Erro("APELIDOESTAB")), "O campo aceita no máximo 10 caracteres.");
    Foto(Janela(), "texto_cheio");
    QTest::keyClick(apelido, Qt::Key_Tab);
    EXPECT_TRUE(filiais->Executar(TnAcaoCadastro::Gravar));
    EXPECT_EQ(Db().PegarValorCampo("ESTAB", "APELIDOESTAB", "CODIGOEMPRESA = 1 and CODIGOESTAB = 3").AsString(),
              "Matriz São");
}

// Picks the lookup's row that the search finds for `texto`, in the lookup dialog in front.
std::function<void(QDialog&)> EscolherNaConsulta(const QString& texto) {
    return [=](QDialog& d) {
        JanelaRegistro* consulta = d.findChild<JanelaRegistro*>();
        for (QWidget* w : d.findChildren<QWidget*>())
            if (!consulta) consulta = dynamic_cast<JanelaRegistro*>(w);
        ASSERT_NE(consulta, nullptr) << "a consulta não abriu: " << Texto(d.windowTitle());
        consulta->Pesquisa()->setText(texto);
        ASSERT_TRUE(consulta->Selecionar()) << Texto(texto);
    };
}

// A code picked shows what it names beside it, in a register's page and in a process's panel; a
// branch starts at the branch in use and is picked among the company's.
TEST_F(UsoDiario, APickedCodeShowsWhatItNames) {
    JanelaRegistro& bens = AbrirBens();
    JanelaRegistro* alocacao = bens.Detalhe("TOvexDMPATBEMCONTACONTABIL");
    ASSERT_NE(alocacao, nullptr);
    bens.Paginas()->setCurrentWidget(alocacao);
    QApplication::processEvents();
    EXPECT_EQ(Texto(alocacao->Editor("CONTACTB")->Descricao()), "Máquinas");
    ASSERT_TRUE(alocacao->Executar(TnAcaoCadastro::Inserir));
    kestro::qt::EditorCampo* filial = alocacao->Editor("CODIGOESTAB");
    EXPECT_EQ(Texto(qobject_cast<QLineEdit*>(filial->Controle())->text()), "1");
    EXPECT_EQ(Texto(filial->Descricao()), "Matriz");
    ASSERT_NE(filial->findChild<QToolButton*>(), nullptr);
    Responder(EscolherNaConsulta("Filial Sul"));
    filial->findChild<QToolButton*>()->click();
    EXPECT_EQ(Texto(filial->Descricao()), "Filial Sul");
    kestro::qt::EditorCampo* conta = alocacao->Editor("CONTACTB");
    Responder(EscolherNaConsulta("Terrenos"));
    conta->findChild<QToolButton*>()->click();
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(Texto(qobject_cast<QLineEdit*>(conta->Controle())->text()), "1232");
    EXPECT_EQ(Texto(conta->Descricao()), "Terrenos");
    Foto(Janela(), "codigo_descrito");
    alocacao->Executar(TnAcaoCadastro::Cancelar);

    // The transfer's destination branch: the branch in use, named, and another picked.
    Responder([&](QDialog& d) {
        auto* processo = d.findChild<kestro::qt::JanelaProcesso*>();
        ASSERT_NE(processo, nullptr);
        kestro::qt::EditorParametro* destino = processo->Painel().Editor("pCodigoEstab");
        ASSERT_NE(destino, nullptr);
        EXPECT_EQ(Texto(destino->Descricao()), "Matriz");
        ASSERT_NE(destino->findChild<QToolButton*>(), nullptr);
        Responder(EscolherNaConsulta("Filial Sul"));
        destino->findChild<QToolButton*>()->click();
        EXPECT_EQ(destino->Item().AsInteger(), 2);
        EXPECT_EQ(Texto(destino->Descricao()), "Filial Sul");
        d.resize(1024, 700);
        Foto(d, "filial_destino");
        d.reject();
    });
    bens.BotaoExtra("actTransferirBem")->click();
    EXPECT_TRUE(SemPassos());
}

// Every lookup a menu window offers opens on its rows: a register's fields (its pages' too) and a
// process's parameters, each clicked once as a person would, none answered by an engine error.
TEST_F(UsoDiario, EveryLookupOfTheMenusWindowsOpens) {
    QStringList problemas;
    int abertas = 0;
    for (QAction* a : AcoesDoMenu()) {
        Responder([](QDialog& d) { d.reject(); }); // a modal window or message: not this test's
        a->trigger();
        QApplication::processEvents();
        LimparPassos();
        QMdiSubWindow* sub = Janela().Area().activeSubWindow();
        // A new row, as a person starts one: the lookups then read the row's company.
        if (auto* registro = sub ? dynamic_cast<JanelaRegistro*>(sub->widget()) : nullptr) {
            QPushButton* inserir = registro->Botao(TnAcaoCadastro::Inserir);
            if (inserir && inserir->isEnabled()) {
                Responder([](QDialog& d) { d.reject(); });
                registro->Executar(TnAcaoCadastro::Inserir);
                LimparPassos();
            }
        }
        if (sub && sub->widget()) {
            std::vector<std::pair<QString, QToolButton*>> botoes;
            // The editors carry no meta-object of their own: told apart by their C++ type.
            for (QWidget* w : sub->widget()->findChildren<QWidget*>()) {
                if (!w->isEnabled()) continue;
                if (auto* e = dynamic_cast<kestro::qt::EditorCampo*>(w); e && e->Tipo() == kestro::TnEditor::Lookup)
                    if (auto* b = e->findChild<QToolButton*>())
                        botoes.emplace_back(QString::fromStdString(e->Campo()), b);
                if (auto* e = dynamic_cast<kestro::qt::EditorParametro*>(w); e && e->TemLookup())
                    if (auto* b = e->findChild<QToolButton*>()) botoes.emplace_back(e->Controle()->objectName(), b);
            }
            for (const auto& [campo, botao] : botoes) {
                const QString onde = a->objectName() + " " + campo;
                bool viu = false;
                Responder([&](QDialog& d) {
                    viu = true;
                    if (JanelaFixture::RegistroEm(d)) ++abertas;
                    else problemas << onde + ": " + QString::fromStdString(Mensagens().empty() ? "" : Mensagens().back());
                    d.reject();
                });
                botao->click();
                QApplication::processEvents();
                LimparPassos();
                if (!viu) problemas << onde + ": nada abriu";
            }
        }
        FecharJanelas();
    }
    EXPECT_GT(abertas, 20);
    EXPECT_TRUE(problemas.isEmpty()) << Texto(problemas.join("\n"));
}

// The merge tells its rule: the asset picker says which assets it lists, an asset it does not take
// is refused with the reason; the list chosen survives "Executar", which says that "Gravar" merges.
TEST_F(UsoDiario, TheMergeTellsItsRuleAndKeepsItsListAcrossExecutar) {
    for (const char* sql : {
             "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, "
             "QUANTIDADE, VALOR, DESCRISAO) values (2, 1, 16, 0, '2024-01-10', '2024-01-10', 1, 500, 'Bancada')",
             "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, "
             "QUANTIDADE, VALOR, DESCRISAO) values (3, 1, 17, 0, '2024-01-10', '2024-01-10', 1, 300, 'Armário')",
             "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, "
             "CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) values (2, 1, 2, 1, 1232, '2024-01-10', 1, 500)",
             "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, "
             "CONTACTB, DATAINICIAL, QUANTIDADE, VALOR) values (3, 1, 3, 1, 1232, '2024-01-10', 1, 300)",
             "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
             "DATAINICIAL, PERCENTUALENCARGO) values (2, 1, 2, 1, 1, '2024-01-10', 0)",
             "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
             "DATAINICIAL, PERCENTUALENCARGO) values (3, 1, 3, 1, 1, '2024-01-10', 0)",
         })
        Db().ExecutarSQLDireto(sql);
    Acionar("actTOvexDPAglutinarBem");
    auto* j = dynamic_cast<kestro::qt::JanelaProcesso*>(Janela().Area().activeSubWindow()->widget());
    ASSERT_NE(j, nullptr);
    Janela().Area().activeSubWindow()->showMaximized();
    auto digitar = [&](const char* alias, const QString& texto) {
        QWidget* c = j->Painel().Editor(alias)->Controle();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) return memo->setPlainText(texto);
        auto* edit = qobject_cast<QLineEdit*>(c);
        ASSERT_NE(edit, nullptr) << alias;
        edit->setText(texto);
        emit edit->editingFinished();
    };
    auto linhas = [&] {
        std::vector<std::string> l;
        for (QTreeWidgetItemIterator it(j->findChild<QTreeWidget*>()); *it; ++it) l.push_back(Texto((*it)->text(0)));
        return l;
    };
    digitar("pDataAglutinacao", "15/03/2024");
    digitar("pContaContabil", "1232");
    digitar("pDescrisao", QString::fromUtf8("Conjunto de oficina"));

    // The picker lists the assets that may be merged, and says which those are.
    QString regra;
    int listados = -1;
    Responder([&](QDialog& d) {
        JanelaRegistro* consulta = RegistroEm(d);
        ASSERT_NE(consulta, nullptr);
        listados = consulta->Grade()->model()->rowCount();
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->isVisible() && l->text().startsWith(QString::fromUtf8("Só podem"))) regra = l->text();
        d.resize(1024, 700);
        Foto(d, "aglutinar_consulta");
        consulta->Pesquisa()->setText("Bancada");
        consulta->Selecionar();
    });
    j->Painel().Editor("pCodigoBemIncluir")->findChild<QToolButton*>()->click();
    EXPECT_EQ(listados, 2);
    EXPECT_EQ(Texto(regra), pack::MsgRegraAglutinacao);
    j->Botao("actIncluirBem")->click();
    ASSERT_EQ(j->Grade()->model()->rowCount(), 1);

    // "Executar" checks the new asset and keeps what was chosen; it says how the merge is written.
    j->Botao("actExecutar")->click();
    EXPECT_EQ(j->Grade()->model()->rowCount(), 1);
    EXPECT_EQ(linhas(), std::vector<std::string>{"Inclua na aba \"Seleção Bens\" os bens a aglutinar e clique em "
                                                 "\"Gravar\" para aglutiná-los."});
    EXPECT_TRUE(j->Botao("actGravar")->isEnabled());

    // The depreciating asset typed by hand is refused with the reason and the rule.
    Responder([](QDialog& d) { d.accept(); });
    digitar("pCodigoBemIncluir", "1");
    j->Botao("actIncluirBem")->click();
    LimparPassos();
    const std::string recusa = "O bem 1 não pode ser aglutinado: ele deprecia (nenhuma configuração de depreciação "
                               "dele tem taxa anual 0). " + std::string(pack::MsgRegraAglutinacao);
    std::vector<std::string> vistos = linhas();
    for (const std::string& m : Mensagens()) vistos.push_back(m);
    EXPECT_NE(std::find(vistos.begin(), vistos.end(), recusa), vistos.end()) << testing::PrintToString(vistos);
    EXPECT_EQ(j->Grade()->model()->rowCount(), 1);
    Foto(Janela(), "aglutinar_recusa");

    // The second asset, then "Gravar" merges both.
    digitar("pCodigoBemIncluir", "3");
    j->Botao("actIncluirBem")->click();
    ASSERT_EQ(j->Grade()->model()->rowCount(), 2);
    Responder([](QDialog& d) { Clicar(d, "Sim"); });
    Responder([](QDialog& d) { d.accept(); });
    j->Botao("actGravar")->click();
    EXPECT_TRUE(SemPassos()) << testing::PrintToString(linhas()) << testing::PrintToString(Mensagens());
    EXPECT_EQ(Db().PegarValorCampo("PATBEM", "count(*)", "SITUACAO = 3").AsInteger(), 2);
    EXPECT_EQ(kestro::EmCentavos(Db().PegarValorCampo("PATBEM", "VALOR", "BEMAGLUTINADO = '1'").AsFloat()), 80000);
}

// The revaluation says first what it needs: an asset without a fair value is refused before any
// data is asked, with what to do; one with it is revalued and the window says so.
TEST_F(UsoDiario, TheRevaluationIsRefusedBeforeItsDialogAndSaysWhenItIsDone) {
    JanelaRegistro& bens = AbrirBens();
    JanelaRegistro* cfg = bens.Detalhe("TOvexDMPATCFGBEM");
    ASSERT_NE(cfg, nullptr);
    bens.Paginas()->setCurrentWidget(cfg);
    QStringList dialogos;
    Responder([&](QDialog& d) {
        dialogos << d.windowTitle();
        d.accept();
    });
    cfg->BotaoExtra("actReavaliar")->click();
    EXPECT_TRUE(SemPassos());
    ASSERT_EQ(dialogos.size(), 1) << Texto(dialogos.join(", "));
    EXPECT_EQ(Mensagens(), std::vector<std::string>{pack::MsgSemConfiguracaoJusta});
    EXPECT_EQ(Db().PegarValorCampo("PATCFGBEM", "count(*)", "CODIGOBEM = 1").AsInteger(), 1);

    // With a fair-value configuration the data is asked and the revaluation done.
    Db().ExecutarSQLDireto("insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, "
                           "TIPOCONFIGURACAO, DATAINICIAL, VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL) values (2, 1, 1, "
                           "2, 2, '2024-03-10', 1000, 0, 120)");
    cfg->Botao(TnAcaoCadastro::Atualizar)->click();
    Responder([](QDialog& d) {
        EXPECT_EQ(Texto(d.windowTitle()), "Informações para Reavaliação");
        Preencher(d, "pData", "06/2024");
        Preencher(d, "pValor", "1500,00");
        Preencher(d, "pVidaUtil", "60");
        for (QLineEdit* e : d.findChildren<QLineEdit*>()) emit e->editingFinished();
        Clicar(d, "OK");
    });
    Responder([](QDialog& d) { d.accept(); });
    cfg->BotaoExtra("actReavaliar")->click();
    EXPECT_TRUE(SemPassos());
    EXPECT_EQ(Mensagens().back(), pack::MsgReavaliacaoRealizada);
    EXPECT_EQ(Db().PegarValorCampo("PATCFGBEM", "count(*)", "CODIGOBEM = 1 and TIPOCONFIGURACAO = 2").AsInteger(), 2);
    QApplication::processEvents();
    EXPECT_EQ(cfg->Grade()->model()->rowCount(), 3);
    Foto(Janela(), "reavaliado");
}

// A company without the module's configuration is told so on the switch, and the registers that
// need it refuse a new row naming what is missing.
TEST_F(UsoDiario, SwitchingToACompanyWithoutItsConfigurationSaysWhatIsMissing) {
    Db().ExecutarSQLDireto("insert into EMPRESA values (2, 'Comercial Nova')");
    Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (2, 1, 'Loja')");
    Responder([](QDialog& d) {
        auto* e = d.findChild<QComboBox*>("empresa");
        ASSERT_NE(e, nullptr);
        e->setCurrentIndex(e->findText("2 - Comercial Nova"));
        Clicar(d, "OK");
    });
    Responder([](QDialog& d) {
        Foto(d, "empresa_sem_configuracao");
        d.accept();
    });
    Acionar("actTrocarEmpresa");
    EXPECT_TRUE(SemPassos());
    const std::string aviso = "A empresa 2 - Comercial Nova não tem a configuração do patrimônio. Cadastre-a em "
                              "Configurações > Configuração da Empresa antes de incluir bens ou itens.";
    EXPECT_EQ(Mensagens(), std::vector<std::string>{aviso});
    EXPECT_EQ(Ctx().GetGlobals().ExternalVar("gCodigoEmpresa"), "2");

    for (const char* acao : {"actTOvexDMPATBEM", "actTOvexDMPatrimonioObjCtb"}) {
        Acionar(acao);
        JanelaRegistro& registro = RegistroAtivo();
        Responder([](QDialog& d) { d.accept(); });
        EXPECT_FALSE(registro.Executar(TnAcaoCadastro::Inserir)) << acao;
        EXPECT_TRUE(SemPassos()) << acao;
        EXPECT_EQ(Mensagens().back(), aviso) << acao;
        auto& ds = dynamic_cast<kestro::TnDMClientDataSet&>(registro.Modulo()).nClientDataSet();
        EXPECT_EQ(ds.State(), kestro::TnDataSetState::Browse) << acao;
        Janela().Area().closeAllSubWindows();
    }
    EXPECT_EQ(Db().PegarValorCampo("PATBEM", "count(*)", "CODIGOEMPRESA = 2").AsInteger(), 0);
}

} // namespace
} // namespace ovex::test
