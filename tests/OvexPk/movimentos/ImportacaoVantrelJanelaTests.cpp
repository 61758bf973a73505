// The customer's movement import from the program's menu, as a person runs it: both kinds ticked
// in the panel, the company typed, the run button; the write-off and the transfer applied and
// marked, the movement whose asset does not exist left pending with its reason. A picture of the
// window goes to the build folder.
#include "OvexPk/JanelaMenuFixture.h"
#include "pack/movimentos/MovimentosFixture.h"

#include "kestro-qt/EditorParametro.h"
#include "kestro-qt/PainelParametros.h"
#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/db/Database.h"

#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ovex::test {
namespace {

using kestro::test::Texto;
using testing::Contains;
using testing::ElementsAre;

// Runs the import through real widgets instead of setting parameters on the process. Each test
// seeds the movement table with Movimento, opens the process from its menu action, fills in the
// panel and clicks the button, then checks both the window's lines and the database. Situacoes
// reads back the mark that separates applied movements from pending ones.
class ImportacaoVantrelJanela : public JanelaMenuFixture<MovimentosFixture> {
protected:
    void SetUp() override {
        MovimentosFixture::SetUp();
        Ctx().GetGlobals().SetExternalVar("gCodigoEmpresa", "1");
        // The customer flag must be on, because the process adds its menu action only then.
        AbrirJanela({OVEX_SUITE_PLUGIN, OVEX_PKPB_PLUGIN, OVEX_PK_PLUGIN}, [this] { pack::SetEhVantrel(Ctx(), true); });
    }
    // Takes the asset's number and not its key, so a test can pass a number that is not
    // registered. Kind 2 is a write-off and kind 1 a transfer.
    void Movimento(int id, int tipo, kestro::Date dt, kestro::Value numero, int destino, const std::string& descr) {
        Inserir("MOVTO_IMOB_DRAVIK", {{"MOVIMOBDVK_ID", id}, {"TP_REQ", tipo}, {"DT", dt}, {"CD_UNID_DEST", destino},
                                      {"DESCR", descr}, {"NRO_IMOB", numero}, {"ADICAO_IMOB", 0},
                                      {"NRO_CONTACTB", 1010}});
    }
    kestro::Value Numero(std::int64_t bem) {
        return Db().PegarValorCampo("PATBEM", "NUMEROBEM", "CODIGOBEM = :B", {{"B", bem}});
    }
    std::vector<std::string> Situacoes() {
        std::vector<std::string> s;
        // A row that was not processed may have a null SIT; it is read as 0, so a pending movement
        // 3 appears as "3:0".
        const auto ds = Db().ExecutarSQL("select MOVIMOBDVK_ID, coalesce(SIT, 0) from MOVTO_IMOB_DRAVIK order by 1");
        for (int r = 0; r < ds->RecordCount(); ++r)
            s.push_back(ds->Row(std::size_t(r))[0].AsString() + ":" + ds->Row(std::size_t(r))[1].AsString());
        return s;
    }
};

TEST_F(ImportacaoVantrelJanela, BaixaETransferenciaAplicadasEMovimentoSemBemPendente) {
    const auto baixa = BemFiscal();
    const auto transf = BemFiscal();
    Movimento(1, 2, D(15, 6, 2024), Numero(baixa), 0, "Perda do torno");
    Movimento(2, 1, D(20, 3, 2024), Numero(transf), 3, "Mudança");
    Movimento(3, 2, D(20, 3, 2024), kestro::Value(999999LL), 0, "Sem bem");

    kestro::qt::JanelaProcesso& j = Abrir("actTOvexTransfBaixaBemVantrel");
    // The cast gives null if the editor is another kind of widget, and the assertion stops the
    // test before it is used.
    auto* tipos = qobject_cast<QListWidget*>(j.Painel().Editor("pTipoRequisicao")->Controle());
    ASSERT_NE(tipos, nullptr);
    std::vector<std::string> opcoes;
    for (int i = 0; i < tipos->count(); ++i) {
        opcoes.push_back(Texto(tipos->item(i)->text()));
        tipos->item(i)->setCheckState(Qt::Checked);
    }
    EXPECT_THAT(opcoes, ElementsAre("Baixa", "Transferência"));
    if (auto* empresa = qobject_cast<QSpinBox*>(j.Painel().Editor("pCodigoEmpresa")->Controle())) {
        empresa->setValue(1);
        // In Qt, setValue does not emit editingFinished, so the signal is sent by hand to stand
        // for the user leaving the field.
        emit empresa->editingFinished();
    }
    Foto("importacao_vantrel_painel");
    QPushButton* executar = j.Botao("actExecutar");
    ASSERT_NE(executar, nullptr);
    executar->click();
    // Lets queued events be delivered before the window's lines are read.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();

    EXPECT_THAT(Situacoes(), ElementsAre("1:1", "2:1", "3:0"));
    EXPECT_THAT(Linhas(j), Contains("Movimentação 3: o bem número 999999 adição 0 não está cadastrado; a movimentação "
                                    "continua pendente."));
    EXPECT_EQ(Db().PegarValorCampo("PATBEM", "SITUACAO", "CODIGOBEM = :B", {{"B", baixa}}).AsInteger(), 1);
    // The allocation without an end date is the current one, and it must now be in branch 3.
    EXPECT_EQ(Db().PegarValorCampo("PATBEMCONTACONTABIL", "CODIGOESTAB", "CODIGOBEM = :B and DATAFINAL is null",
                                   {{"B", transf}})
                  .AsInteger(),
              3);
    Foto("importacao_vantrel");
}

} // namespace
} // namespace ovex::test
