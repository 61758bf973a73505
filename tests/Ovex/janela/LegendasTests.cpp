// Every menu action's window, opened at 1024 x 700 as a person would open it, shows captions: no
// parameter alias ("pCodigoEmpresa"), no field name in capitals ("CODIGOBEM"), no stray "&", no
// class name in a message, and nothing wider or taller than the window outside a scroll area.
// A picture of each window is kept under the build folder for a person to look at.
#include "janela/JanelaFixture.h"

#include "QtTestApp.h"

#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/core/Text.h"
#include "kestro/process/ParamItem.h"
#include "kestro/data/RegisterForm.h"
#include "kestro-qt/EditorCampo.h"
#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaProcesso.h"
#include "kestro-qt/PainelParametros.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSizeGrip>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace ovex::test {
namespace {

using kestro::test::Texto;

// Capitals a person reads as words, not as field names.
const std::set<QString>& Siglas() {
    static const std::set<QString> siglas{"CNPJ", "CPF", "PIS", "COFINS", "CIAP", "DACON", "ICMS", "IPI", "UF",
                                          "CSLL", "IRPJ", "SPED", "NCM", "CFOP", "ECD", "ECF", "EFD", "OK", "CST"};
    return siglas;
}

// What is wrong with a text shown to a person; empty when nothing is.
QString Defeito(const QString& text) {
    static const QRegularExpression alias(QStringLiteral("\\bp[A-Z][A-Za-z0-9]+\\b"));
    static const QRegularExpression maiusculas(QStringLiteral("\\b[A-Z][A-Z0-9_]{3,}\\b"));
    static const QRegularExpression classe(QStringLiteral("\\bT[A-Z][a-z]+[A-Z]{2}[A-Za-z]+\\b"));
    if (text.contains('&') && !text.contains(QStringLiteral("&&"))) return QStringLiteral("\"&\" solto");
    if (auto m = alias.match(text); m.hasMatch()) return QStringLiteral("apelido ") + m.captured();
    if (auto m = classe.match(text); m.hasMatch()) return QStringLiteral("nome de classe ") + m.captured();
    for (auto it = maiusculas.globalMatch(text); it.hasNext();) {
        const QString word = it.next().captured();
        if (!Siglas().count(word)) return QStringLiteral("nome de campo ") + word;
    }
    return {};
}

bool DentroDeRolagem(const QWidget* w, const QWidget* raiz) {
    for (const QWidget* p = w->parentWidget(); p && p != raiz; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// The visible texts of a window and what overflows the room it has.
QStringList Problemas(QWidget& raiz, QSize espaco) {
    QStringList problems;
    // Buttons and tabs draw "&x" as an underlined shortcut letter: only a lone "&" shows.
    static const QRegularExpression atalho(QStringLiteral("&(?=[^&\\s])"));
    auto check = [&](const QString& where, QString text) {
        if (where == "botão" || where == "aba") text.remove(atalho);
        const QString d = Defeito(text);
        if (!d.isEmpty()) problems << where + ": " + d + " em \"" + text + "\"";
    };
    for (QWidget* w : raiz.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&raiz)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) check(QStringLiteral("rótulo"), l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) check(QStringLiteral("botão"), b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w)) check(QStringLiteral("grupo"), g->title());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) check(QStringLiteral("aba"), t->tabText(i));
        if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model() && h->orientation() == Qt::Horizontal)
            for (int i = 0; i < h->count(); ++i)
                if (!h->isSectionHidden(i))
                    check(QStringLiteral("coluna"), h->model()->headerData(i, Qt::Horizontal).toString());
        if (!w->toolTip().isEmpty()) check(QStringLiteral("dica"), w->toolTip());
        // Outside a scroll area a control must lie inside the window.
        if (!DentroDeRolagem(w, &raiz) && !qobject_cast<QScrollArea*>(w->parentWidget()) &&
            !qobject_cast<QSizeGrip*>(w)) {
            const QRect r(w->mapTo(&raiz, QPoint(0, 0)), w->size());
            if (r.right() > espaco.width() + 1 || r.bottom() > espaco.height() + 1)
                problems << QStringLiteral("fora da janela (%1x%2 em %3,%4): ")
                                    .arg(r.width())
                                    .arg(r.height())
                                    .arg(r.x())
                                    .arg(r.y()) +
                                w->metaObject()->className() + " " + w->objectName();
        }
    }
    const QSize pede = raiz.minimumSizeHint().expandedTo(raiz.minimumSize());
    if (pede.width() > espaco.width() || pede.height() > espaco.height() || raiz.width() > espaco.width() ||
        raiz.height() > espaco.height())
        problems << QStringLiteral("a janela pede %1x%2, mede %3x%4 e tem %5x%6")
                        .arg(pede.width())
                        .arg(pede.height())
                        .arg(raiz.width())
                        .arg(raiz.height())
                        .arg(espaco.width())
                        .arg(espaco.height());
    return problems;
}

void Salvar(QWidget& widget, const QString& name) {
    const QString dir = QStringLiteral(OVEX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    widget.grab().save(dir + "/" + name + ".png");
}

class Legendas : public JanelaFixture {
protected:
    void SetUp() override {
        JanelaFixture::SetUp();
        Db().ExecutarSQLDireto("insert into EMPRESA values (1, 'Indústria Exemplo')");
        Db().ExecutarSQLDireto("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) values (1, 1, 'Matriz')");
        // Every switch on, so every action of the menu is enabled.
        InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"},
                                 {"INICIOUTILCENTROCUSTO", kestro::Date::FromYMD(2024, 1, 1)},
                                 {"UTILLOCALFISICO", "1"},
                                 {"INICIOUTILLOCALFISICO", kestro::Date::FromYMD(2024, 1, 1)},
                                 {"USACONTROLEGRUPO", "1"}});
        kestro::app::Globals& g = Ctx().GetGlobals();
        g.SetUsuario(1, "ana");
        g.SetExternalVar("gCodigoEmpresa", "1");
        g.SetExternalVar("gCodigoEmpresaAtiva", "1");
        g.SetExternalVar("gCodigoEstab", "1");
        AbrirJanelaPrincipal();
    }
};

TEST_F(Legendas, EveryMenuActionsWindowShowsCaptionsAndFitsTheWindow) {
    QStringList problems = Problemas(Janela(), QSize(1024, 700));
    int abertas = 0;
    for (QAction* a : AcoesDoMenu()) {
        const QString nome = a->objectName();
        if (const QString d = Defeito(a->text()); !d.isEmpty()) problems << "menu " + nome + ": " + d;
        // A modal window is looked at while it is open, then closed; a message is read.
        Responder([&, nome](QDialog& d) {
            d.resize(d.size().boundedTo(QSize(1024, 700)));
            QApplication::processEvents();
            if (RegistroEm(d)) {
                ++abertas;
                Salvar(d, nome);
                for (const QString& p : Problemas(d, QSize(1024, 700))) problems << nome + " " + p;
            } else if (!Mensagens().empty()) {
                const QString d2 = Defeito(QString::fromStdString(Mensagens().back()));
                if (!d2.isEmpty()) problems << nome + " mensagem: " + d2;
            }
            d.reject();
        });
        a->trigger();
        QApplication::processEvents();
        LimparPassos();
        if (QMdiSubWindow* sub = Janela().Area().activeSubWindow()) {
            ++abertas;
            QApplication::processEvents();
            Salvar(Janela(), nome);
            if (QWidget* w = sub->widget())
                for (const QString& p : Problemas(*w, Janela().Area().viewport()->size()))
                    problems << nome + " " + p;
            // Every code a person must know by heart is picked in its lookup instead.
            if (auto* processo = dynamic_cast<kestro::qt::JanelaProcesso*>(sub->widget()))
                for (QWidget* w : processo->findChildren<QWidget*>()) {
                    auto* editor = dynamic_cast<kestro::qt::EditorParametro*>(w);
                    if (!editor || !editor->Item().Visible()) continue;
                    const kestro::TnParamDef& def = editor->Item().Def();
                    static const std::set<std::string> entidades{"CONTACTB", "CONTACTBIMOB", "CODIGOCENTROCUSTO",
                                                                 "CODIGOLOCALFISICO", "CODIGOTABCTBPAT",
                                                                 "CODIGOEMPRESA", "CODIGOESTAB"};
                    const bool codigo = def.Kind == kestro::TnParamKind::Empresa ||
                                        def.Kind == kestro::TnParamKind::Estab ||
                                        entidades.count(kestro::UpperCase(def.Dictionary)) > 0;
                    if (codigo && !editor->TemLookup())
                        problems << nome + " parâmetro sem pesquisa: " + QString::fromStdString(def.Alias);
                }
            // A field the register hides is no column of its grid either.
            if (auto* registro = dynamic_cast<kestro::qt::JanelaRegistro*>(sub->widget())) {
                QStringList colunas;
                const QAbstractItemModel* modelo = registro->findChild<QTableView*>("dbgCadastro")->model();
                for (int i = 0; i < modelo->columnCount(); ++i)
                    colunas << modelo->headerData(i, Qt::Horizontal).toString();
                for (const kestro::ui::FormControl& c : registro->Form().Controls()) {
                    if (c.FKind != kestro::ui::ControlKind::Field) continue;
                    const kestro::TnFieldControl campo = registro->Form().Campo(c.FBinding);
                    if (!campo.Visible && colunas.contains(QString::fromStdString(campo.Caption)))
                        problems << nome + " coluna de campo oculto: " + QString::fromStdString(campo.Caption);
                }
            }
        }
        // Each window closes before the next opens; any question on the way is answered "Não".
        FecharJanelas();
    }
    EXPECT_GT(abertas, 5);
    EXPECT_TRUE(problems.isEmpty()) << Texto(problems.join("\n"));
}


// The asset register with each of its pages in front, the legacy item register with its share
// windows, and the dialogs a person meets every day: the lookup, the revaluation, the company
// choice. Each is kept as a picture and looked at like the menu's windows.
TEST_F(Legendas, RegisterPagesAndEverydayDialogsShowCaptionsAndFitTheWindow) {
    for (const char* sql : {
             "insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA, CONTAIMOB, "
             "TIPOENCARGO, TAXAENCARGO, LIMITEENCARGO) values (1, 1231, '1.2.3.1', 'Máquinas', 2, 1, 2, 10, 100)",
             "insert into CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO, "
             "TIPOCENTROCUSTO) values (1, 10, '1.1', 'Produção', 2)",
             "insert into PATBEM (CODIGOBEM, CODIGOEMPRESA, NUMEROBEM, ADICAO, DATAAQUISICAO, DATAINCORPORACAO, "
             "QUANTIDADE, VALOR, DESCRISAO) values (1, 1, 15, 0, '2024-03-10', '2024-03-10', 10, 1000, 'Torno CNC')",
             "insert into PATBEMCONTACONTABIL (CODIGOBEMCONTACONTABIL, CODIGOEMPRESA, CODIGOBEM, CODIGOESTAB, "
             "CONTACTB, CODIGOCENTROCUSTO, DATAINICIAL, QUANTIDADE, VALOR) values (1, 1, 1, 1, 1231, 10, "
             "'2024-03-10', 10, 1000)",
             "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
             "DATAINICIAL, VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL) values (1, 1, 1, 2, 1, '2024-03-10', 1000, 0, "
             "10)",
             // A fair value too: the revaluation asks its data only of an asset that has one.
             "insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, TIPOCONFIGURACAO, "
             "DATAINICIAL, VALORSOCIETARIO, VALORRESIDUAL, VIDAUTIL) values (2, 1, 1, 2, 2, '2024-03-10', 1000, 0, "
             "10)",
             "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, DATALCTOPAT, QUANTIDADE, "
             "VALORPATRIMONIO, DESCRPATRIMONIO) values (1, 1, '2020-06-15', 1, 1200, 'Torno')",
             "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
             "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, PERCENTENCARGO, "
             "VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO) values (1, 1, 1, 1, 1231, 1, 0, "
             "'2020-06-15', 1, 1200, 12, 0, '0', 1, '2024-01-01 00:00:00', 2)",
         })
        Db().ExecutarSQLDireto(sql);
    QStringList problems;
    const QSize area = Janela().Area().viewport()->size();
    auto olhar = [&](QWidget& w, const QString& nome, QSize espaco) {
        QApplication::processEvents(); // the grids read their rows
        for (const QString& p : Problemas(w, espaco)) problems << nome + " " + p;
    };
    // A dialog is looked at while open, kept as a picture, then closed.
    auto dialogo = [&](const QString& nome, int* vistos) {
        Responder([&, nome, vistos](QDialog& d) {
            d.resize(d.size().boundedTo(QSize(1024, 700)));
            ++*vistos;
            olhar(d, nome, QSize(1024, 700));
            Salvar(d, nome);
            // A question on closing (the shares' totals) is answered "Sim".
            Responder([](QDialog& q) {
                for (QPushButton* b : q.findChildren<QPushButton*>())
                    if (b->text() == "Sim") return b->click();
                q.reject();
            });
            d.reject();
        });
    };

    Acionar("actTOvexDMPATBEM");
    kestro::qt::JanelaRegistro& bem = RegistroAtivo();
    QApplication::processEvents();
    // The rows keep room for a few of them above the long pages, the page's own grid too.
    EXPECT_GE(bem.Grade()->viewport()->height(), 4 * bem.Grade()->verticalHeader()->defaultSectionSize());
    ASSERT_NE(bem.Detalhe("TOvexDMPATCFGBEM"), nullptr);
    bem.Paginas()->setCurrentWidget(bem.Detalhe("TOvexDMPATCFGBEM"));
    QApplication::processEvents();
    EXPECT_GE(bem.Detalhe("TOvexDMPATCFGBEM")->Grade()->viewport()->height(),
              2 * bem.Grade()->verticalHeader()->defaultSectionSize());
    for (int i = 0; i < bem.Paginas()->count(); ++i) {
        bem.Paginas()->setCurrentIndex(i);
        const QString nome = QStringLiteral("bem_pagina%1").arg(i);
        olhar(bem, nome, area);
        Salvar(Janela(), nome);
    }
    int vistos = 0;
    dialogo("dialogo_pesquisa_bem", &vistos);
    bem.Botao(kestro::TnAcaoCadastro::Pesquisar)->click();
    LimparPassos();
    EXPECT_EQ(vistos, 1);

    kestro::qt::JanelaRegistro* cfg = bem.Detalhe("TOvexDMPATCFGBEM");
    ASSERT_NE(cfg, nullptr);
    bem.Paginas()->setCurrentWidget(cfg);
    QApplication::processEvents();
    dialogo("dialogo_reavaliacao", &vistos);
    ASSERT_NE(cfg->BotaoExtra("actReavaliar"), nullptr);
    cfg->BotaoExtra("actReavaliar")->click();
    EXPECT_EQ(vistos, 2);
    LimparPassos();

    // A field's lookup on the allocation page: the accounts of the company.
    kestro::qt::JanelaRegistro* alocacao = bem.Detalhe("TOvexDMPATBEMCONTACONTABIL");
    ASSERT_NE(alocacao, nullptr);
    bem.Paginas()->setCurrentWidget(alocacao);
    QApplication::processEvents();
    Salvar(Janela(), "bem_alocacao");
    // The cost centre is picked from the company's cost centres, as the account is from its chart.
    int centros = -1;
    Responder([&](QDialog& d) {
        kestro::qt::JanelaRegistro* lookup = RegistroEm(d);
        ASSERT_NE(lookup, nullptr);
        centros = lookup->Grade()->model()->rowCount();
        olhar(d, "dialogo_centro_custo", QSize(1024, 700));
        Salvar(d, "dialogo_centro_custo");
        d.reject();
    });
    ASSERT_NE(alocacao->Editor("CODIGOCENTROCUSTO"), nullptr);
    auto* escolher = alocacao->Editor("CODIGOCENTROCUSTO")->findChild<QToolButton*>();
    ASSERT_NE(escolher, nullptr);
    escolher->click();
    LimparPassos();
    EXPECT_EQ(centros, 1);
    for (QMdiSubWindow* sub : Janela().Area().subWindowList()) {
        Responder([](QDialog& d) { d.reject(); });
        sub->close();
        LimparPassos();
    }

    Acionar("actTOvexDMPatrimonioObjCtb");
    kestro::qt::JanelaRegistro& item = RegistroAtivo();
    olhar(item, "item_legado", area);
    for (const char* acao : {"actExibirDMCentroCusto", "actExibirDMLocalFisico"}) {
        ASSERT_NE(item.BotaoExtra(acao), nullptr) << acao;
        dialogo(QStringLiteral("item_legado_") + acao, &vistos);
        item.BotaoExtra(acao)->click();
        LimparPassos();
    }
    EXPECT_EQ(vistos, 4);
    for (QMdiSubWindow* sub : Janela().Area().subWindowList()) {
        Responder([](QDialog& d) { d.reject(); });
        sub->close();
        LimparPassos();
    }

    // The credit utilities pick their assets in the asset lookup, as the charge recalculation does.
    for (const char* acao : {"actTOvexDPRegerarCreditosDACON", "actTOvexDPAlterarCstPisCofins"}) {
        Acionar(acao);
        auto* processo = dynamic_cast<kestro::qt::JanelaProcesso*>(Janela().Area().activeSubWindow()->widget());
        ASSERT_NE(processo, nullptr) << acao;
        ASSERT_NE(processo->Painel().Editor("pCodigoBem"), nullptr) << acao;
        EXPECT_NE(processo->Painel().Editor("pCodigoBem")->findChild<QToolButton*>(), nullptr) << acao;
        Janela().Area().activeSubWindow()->close();
    }

    dialogo("dialogo_troca_empresa", &vistos);
    Acionar("actTrocarEmpresa");
    EXPECT_EQ(vistos, 5);
    EXPECT_TRUE(problems.isEmpty()) << Texto(problems.join("\n"));
}

} // namespace
} // namespace ovex::test
