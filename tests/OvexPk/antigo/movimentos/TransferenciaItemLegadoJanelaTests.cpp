// The legacy item's movements in the program's window: a partial transfer from the item register's
// button with its distribution dialogs typed row by row, a multiple transfer through its grid and
// its cancellation from the register, and a write-off's cancellation from the menu with the
// write-off picker; each checked in the database.
#include "OvexPk/antigo/movimentos/MovimentoLegadoFixture.h"
#include "kestro-qt/QtTestApp.h"

#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaPrincipal.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/JanelaRegistro.h"
#include "kestro-qt/PainelParametros.h"
#include "kestro-qt/QtUserInterface.h"

#include "kestro/app/Context.h"
#include "kestro/app/MenuModel.h"
#include "kestro/db/Database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace ovex::test {
namespace {

using kestro::test::AppQt;
using kestro::test::Texto;
namespace qt = kestro::qt;

QMenu* Submenu(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* a : actions)
        if (a->menu() && a->text() == caption) return a->menu();
    return nullptr;
}

void Fotografar(QWidget& w, const QString& nome) {
    QDir().mkpath(OVEX_SCREENSHOT_DIR);
    w.resize(1024, 700);
    QApplication::processEvents();
    w.grab().save(QString(OVEX_SCREENSHOT_DIR) + "/" + nome + ".png");
}

// A parameter typed as a person does: the company or branch in its number box, the rest in a line.
void Preencher(qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    QWidget* controle = j.Painel().Editor(alias)->Controle();
    if (auto* spin = dynamic_cast<QSpinBox*>(controle)) {
        spin->setValue(texto.toInt());
        emit spin->editingFinished();
        return;
    }
    auto* edit = dynamic_cast<QLineEdit*>(controle);
    ASSERT_NE(edit, nullptr) << alias;
    edit->setText(texto);
    emit edit->editingFinished();
}

void Escolher(qt::JanelaProcesso& j, const char* alias, const QString& texto) {
    auto* combo = dynamic_cast<QComboBox*>(j.Painel().Editor(alias)->Controle());
    ASSERT_NE(combo, nullptr) << alias;
    const int i = combo->findText(texto);
    ASSERT_GE(i, 0) << Texto(texto);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// A field of a register window: entered (its suggestion offered), then typed when a text is given.
void Campo(qt::JanelaRegistro& j, const char* campo, const QString& texto = {}) {
    qt::EditorCampo* editor = j.Editor(campo);
    ASSERT_NE(editor, nullptr) << campo;
    QFocusEvent entrar(QEvent::FocusIn);
    QApplication::sendEvent(editor->Controle(), &entrar);
    if (texto.isNull()) return;
    auto* edit = dynamic_cast<QLineEdit*>(editor->Controle());
    ASSERT_NE(edit, nullptr) << campo;
    edit->setText(texto);
    emit edit->editingFinished();
}

// One row of a dialog's grid: "Inserir", the destination typed, the quantity and value taken as
// offered or typed, "Gravar"; the click that may close the dialog is let through.
void NovaLinha(qt::JanelaRegistro& j, const char* destino, const QString& codigo, const QString& quantidade = {},
           const QString& valor = {}) {
    j.Botao(kestro::TnAcaoCadastro::Inserir)->click();
    Campo(j, destino, codigo);
    Campo(j, "QUANTIDADE", quantidade);
    Campo(j, "VALORPATRIMONIO", valor);
    j.Botao(kestro::TnAcaoCadastro::Gravar)->click();
    QApplication::processEvents();
}

// The window a dialog shows (the front end's windows declare no meta-object of their own, so
// Qt's own typed search would take any widget).
template <class T> T* Dentro(QDialog& d) {
    for (QWidget* w : d.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

std::vector<std::string> LinhasDe(qt::JanelaProcesso& p) {
    std::vector<std::string> linhas;
    for (QTreeWidget* arvore : p.findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(arvore); *it; ++it) linhas.push_back(Texto((*it)->text(0)));
    return linhas;
}

std::string Celula(qt::GradeDados* grade, int linha, int coluna) {
    if (!grade) return "(sem grade)";
    return Texto(grade->model()->index(linha, coluna).data().toString());
}

class TransferenciaItemLegadoJanela : public MovimentoLegadoFixture {
protected:
    void SetUp() override {
        MovimentoLegadoFixture::SetUp();
        AppQt();
        Ctx().SetUI(&Qui);
        Menu = std::make_unique<kestro::app::MenuModel>(Ctx());
        Menu->Montar();
        Janela = std::make_unique<qt::JanelaPrincipal>(Ctx(), *Menu, Qui, "PAT - Dravik");
        Janela->resize(1024, 700);
        Janela->show();
    }
    void TearDown() override {
        Qui.SetResponder({});
        Janela.reset();
        Menu.reset();
        MovimentoLegadoFixture::TearDown();
    }

    // Every dialog goes to its handler: questions are answered "Sim" and kept; a process window
    // is filled, run and its lines kept; a register dialog (a distribution, a picker) goes to
    // `registro`.
    void Responder(std::function<void(qt::JanelaProcesso&)> processo,
                   std::function<void(qt::JanelaRegistro&, QDialog&)> registro) {
        Qui.SetResponder([this, processo, registro](QDialog& d) {
            if (auto* box = dynamic_cast<QMessageBox*>(&d)) {
                Perguntas.push_back(Texto(box->text()));
                if (!kestro::test::Clicar(d, "Sim")) kestro::test::Clicar(d, "OK");
                return;
            }
            if (auto* p = Dentro<qt::JanelaProcesso>(d)) {
                processo(*p);
                p->Botao("actExecutar")->click();
                Linhas = LinhasDe(*p);
                d.reject();
                return;
            }
            auto* r = Dentro<qt::JanelaRegistro>(d);
            ASSERT_NE(r, nullptr) << Texto(d.windowTitle());
            Janelas.push_back(Texto(d.windowTitle()));
            registro(*r, d);
        });
    }
    qt::JanelaRegistro& CadastroDeItens() {
        kestro::TnDataModule& cadastro = Ctx().CriarDM("TOvexDMPatrimonioObjCtb");
        EXPECT_TRUE(Ctx().Apresentar(cadastro, false));
        auto* j = dynamic_cast<qt::JanelaRegistro*>(Janela->Area().subWindowList().at(0)->widget());
        EXPECT_NE(j, nullptr);
        return *j;
    }

    std::unique_ptr<kestro::app::MenuModel> Menu;
    std::unique_ptr<qt::JanelaPrincipal> Janela;
    qt::QtUserInterface Qui;
    std::vector<std::string> Perguntas, Janelas;
};

TEST_F(TransferenciaItemLegadoJanela, APartialTransferFromTheItemRegisterWithItsDistributions) {
    ItemComHistorico();
    qt::JanelaRegistro& itens = CadastroDeItens();
    int distribuicao = 0;
    Responder(
        [](qt::JanelaProcesso& p) {
            EXPECT_EQ(Texto(p.windowTitle()), "Transferir Item por Conta Contábil");
            Escolher(p, "pTipoTransf", "Parcial");
            Preencher(p, "pDataTransf", "15/03/2024");
            Preencher(p, "pCodigoEstab", "1");
            Preencher(p, "pContaCtb", "1233");
            Preencher(p, "pQuantidade", "3");
            Preencher(p, "pValorPatrimonio", "300,00");
            Fotografar(*p.parentWidget(), "transferir_item_conta");
        },
        [&](qt::JanelaRegistro& r, QDialog& d) {
            ++distribuicao;
            if (distribuicao == 1) {
                // The item the rows are for, what the source had, and what is left.
                EXPECT_EQ(Celula(r.GradeAuxiliar("dbgOrigem"), 0, 0), "5");
                EXPECT_EQ(Celula(r.GradeAuxiliar("dbgResumo"), 0, 0), "3");
                Fotografar(d, "distribuicao_centro_custo");
            }
            if (Texto(d.windowTitle()) == "Distribuição por Centro de Custo") {
                // Two thirds to centre 5, the rest to 7 as the cells offer it.
                const bool parte = distribuicao == 1;
                NovaLinha(r, "CODIGOCENTROCUSTO", "5", parte ? "2" : "4", parte ? "200,00" : "400,00");
                NovaLinha(r, "CODIGOCENTROCUSTO", "7");
            } else {
                NovaLinha(r, "CODIGOLOCALFISICO", "8");
            }
            EXPECT_FALSE(d.isVisible()) << "nothing left: the dialog confirms itself";
        });
    itens.BotaoExtra("actTransferirItem")->click();
    QApplication::processEvents();
    EXPECT_EQ(Janelas, (std::vector<std::string>{"Distribuição por Centro de Custo", "Distribuição por Local Físico",
                                                 "Distribuição por Centro de Custo", "Distribuição por Local Físico"}));
    ASSERT_FALSE(Linhas.empty());
    EXPECT_EQ(Linhas[0], "Item baixado e transferido: 1 - Objeto 1");

    auto criados = Db().ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, CONTACTB, QUANTIDADE, VALORPATRIMONIO from "
                                    "PATRIMONIOOBJCTB where CODIGOPATRIMONIOOBJCTBORI = 1 and TIPOENTRADA = 3 order by 1");
    ASSERT_EQ(criados->RecordCount(), 2);
    EXPECT_EQ(criados->Row(0)[1].AsInteger(), 1233);
    EXPECT_EQ(criados->Row(0)[2].AsInteger(), 3);
    EXPECT_EQ(criados->Row(1)[1].AsInteger(), 1231);
    EXPECT_DOUBLE_EQ(criados->Row(1)[3].AsFloat(), 600.0);
    const std::string parte = std::to_string(criados->Row(0)[0].AsInteger());
    EXPECT_DOUBLE_EQ(Ler("PATRIMONIOOBJCCUSTO", "VALORPATRIMONIO", "CODIGOPATRIMONIOOBJCTB = " + parte +
                                                                       " and CODIGOCENTROCUSTO = 7")
                         .AsFloat(),
                     100.0);
    EXPECT_EQ(Ler("PATRIMONIOOBJLFISICO", "QUANTIDADE", "CODIGOPATRIMONIOOBJCTB = " + parte).AsInteger(), 3);
    EXPECT_EQ(Ler("PATRIMONIOOBJCTB", "BAIXADO", "CODIGOPATRIMONIOOBJCTB = 1").AsString(), "1");
}

TEST_F(TransferenciaItemLegadoJanela, AMultipleTransferThroughItsGridAndItsCancellationFromTheRegister) {
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    const std::string antes = Foto();
    QMenu* antigo = Submenu(Janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    ASSERT_NE(antigo, nullptr);
    QMenu* transferencias = Submenu(Submenu(antigo->actions(), "Movimentos")->actions(), QString::fromUtf8("Transferências"));
    ASSERT_NE(transferencias, nullptr);
    QAction* transferir = nullptr;
    bool cancelar = false;
    for (QAction* a : transferencias->actions()) {
        if (a->text() == QString::fromUtf8("Item por Conta Contábil")) transferir = a;
        cancelar = cancelar || a->text() == QString::fromUtf8("Cancelar Transferência do Item por Conta Contábil");
    }
    ASSERT_NE(transferir, nullptr);
    EXPECT_TRUE(cancelar);
    std::string resto;
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "the menu opens the process in its own window"; },
        [&](qt::JanelaRegistro& r, QDialog& d) {
            EXPECT_EQ(Texto(d.windowTitle()), "Transferências Múltiplas - Conta Contábil");
            EXPECT_EQ(r.BotaoExtra("actDeletar")->text(), "Deletar");
            NovaLinha(r, "CONTACTB", "1233", "4", "400,00");
            resto = Celula(r.GradeAuxiliar("dbgResumo"), 0, 0) + " " + Celula(r.GradeAuxiliar("dbgResumo"), 0, 1);
            NovaLinha(r, "CONTACTB", "1234", "5", "450,00");
            Fotografar(d, "transferencias_multiplas");
            r.BotaoExtra("actClicarOK")->click();
            QApplication::processEvents();
        });
    transferir->trigger();
    QApplication::processEvents();
    auto* p = dynamic_cast<qt::JanelaProcesso*>(Janela->Area().subWindowList().back()->widget());
    ASSERT_NE(p, nullptr);
    Preencher(*p, "pCodigoPatrimonioObjCtb", "1");
    Escolher(*p, "pTipoTransf", QString::fromUtf8("Parcial Múltiplos"));
    Preencher(*p, "pDataTransf", "15/03/2024");
    Preencher(*p, "pCodigoEstab", "1");
    // The multiple kind takes its accounts and parts from its grid.
    EXPECT_FALSE(p->Painel().Editor("pContaCtb")->isEnabled());
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    Linhas = LinhasDe(*p);
    Janela->Area().subWindowList().back()->close();
    QApplication::processEvents();
    EXPECT_EQ(resto, "6 600,00");
    auto criados = Db().ExecutarSQL("select CONTACTB, QUANTIDADE, VALORPATRIMONIO from PATRIMONIOOBJCTB where "
                                    "CODIGOPATRIMONIOOBJCTBORI = 1 order by CONTACTB");
    ASSERT_EQ(criados->RecordCount(), 3) << testing::PrintToString(Linhas);
    EXPECT_EQ(criados->Row(0)[0].AsInteger(), 1231); // the rest, in the source's account
    EXPECT_EQ(criados->Row(0)[1].AsInteger(), 1);
    EXPECT_DOUBLE_EQ(criados->Row(0)[2].AsFloat(), 150.0);
    EXPECT_DOUBLE_EQ(criados->Row(2)[2].AsFloat(), 450.0);

    // From the item register: the transfer of the current item is cancelled, after its question.
    qt::JanelaRegistro& itens = CadastroDeItens();
    Linhas.clear();
    Responder([](qt::JanelaProcesso& p) { Fotografar(*p.parentWidget(), "cancelar_transferencia_item"); },
              [](qt::JanelaRegistro&, QDialog&) { ADD_FAILURE() << "no dialog expected"; });
    itens.BotaoExtra("actCancelarTransfItem")->click();
    QApplication::processEvents();
    EXPECT_EQ(Perguntas.back(), "Deseja realmente realizar o cancelamento da transferência do item Objeto 1");
    EXPECT_EQ(Linhas, (std::vector<std::string>{"A transferência do item número lançamento: 1 foi cancelada com sucesso!"}));
    EXPECT_EQ(Foto(), antes);
}

TEST_F(TransferenciaItemLegadoJanela, AWriteOffIsCancelledFromTheMenuWithItsPicker) {
    InserirItem(1, 1, D(2024, 2, 1), 10, 1000.0);
    const std::string antes = Foto();
    ASSERT_EQ(Executar("TOvexDPBaixarPatObjCtb", {{"pCodigoPatrimonioObjCtb", "1"}, {"pTipoBaixa", "1"},
                                                  {"pDataBaixa", "20/04/2024"}}),
              "");
    QMenu* antigo = Submenu(Janela->menuBar()->actions(), QString::fromUtf8("Antigo Patrimonial"));
    QMenu* baixas = Submenu(Submenu(antigo->actions(), "Movimentos")->actions(), "Baixas");
    ASSERT_NE(baixas, nullptr);
    QAction* cancelar = nullptr;
    for (QAction* a : baixas->actions())
        if (a->text() == "Cancelar Baixa do Item") cancelar = a;
    ASSERT_NE(cancelar, nullptr);
    std::string sugerida;
    Responder([](qt::JanelaProcesso&) { ADD_FAILURE() << "the menu opens the process in its own window"; },
        [](qt::JanelaRegistro& r, QDialog& d) {
            EXPECT_EQ(Texto(d.windowTitle()), "Baixas");
            ASSERT_EQ(r.Grade()->model()->rowCount(), 1);
            r.Grade()->selectRow(0);
            Fotografar(d, "baixas_do_item");
            d.findChild<QPushButton*>("btnSelecionar")->click();
        });
    cancelar->trigger();
    QApplication::processEvents();
    auto* p = dynamic_cast<qt::JanelaProcesso*>(Janela->Area().subWindowList().back()->widget());
    ASSERT_NE(p, nullptr);
    Preencher(*p, "pCodigoPatrimonioObjCtb", "1");
    // Leaving the item proposes its latest write-off's date; the picker gives it too.
    auto* data = dynamic_cast<QLineEdit*>(p->Painel().Editor("pDataBaixa")->Controle());
    sugerida = Texto(data->text());
    data->clear();
    emit data->editingFinished();
    p->Botao("actEscolherBaixa")->click();
    QApplication::processEvents();
    EXPECT_EQ(Texto(data->text()), "20/04/2024");
    Fotografar(*Janela, "cancelar_baixa_item");
    p->Botao("actExecutar")->click();
    QApplication::processEvents();
    Linhas = LinhasDe(*p);
    EXPECT_EQ(sugerida, "20/04/2024");
    EXPECT_EQ(Janelas, (std::vector<std::string>{"Baixas"}));
    EXPECT_EQ(Perguntas.back(), "Deseja realmente realizar o cancelamento da baixa do item: Objeto 1");
    EXPECT_EQ(Linhas, (std::vector<std::string>{"A baixa do item número lançamento: 1 foi cancelada com sucesso!"}));
    EXPECT_EQ(Foto(), antes);
}

} // namespace
} // namespace ovex::test
