/*
 * Opens a grid form maximised, switches off the saving of its grid settings and registers an
 * action that drops the bands and builds the columns again. The grid manager comes from the base
 * class and can be null, so each use tests the pointer first.
 */
#include "consultas/OvexFMComparativoDepreciacoes.h"

#include "kestro/app/PluginUnit.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace ovex {

void TOvexFMComparativoDepreciacoes::AfterConstruction() {
    TnFrmPowerParamcxGridCloseTab::AfterConstruction();
    SetAbrirMaximizado(true);
}

void TOvexFMComparativoDepreciacoes::Configurar() {
    TnFrmPowerParamcxGridCloseTab::Configurar();
    if (kestro::TnGerenteDBGrid* g = GerenteCxGrid()) g->SetGravarCfgGrid(false);
}

void TOvexFMComparativoDepreciacoes::ConfigurarGerente() {
    TnFrmPowerParamcxGridCloseTab::ConfigurarGerente();
    PainelProcesso().AddAction("ActReconfigurarBandas", [this] { ActReconfigurarBandasExecute(); });
}

void TOvexFMComparativoDepreciacoes::ActReconfigurarBandasExecute() {
    kestro::TnGerenteDBGrid* g = GerenteCxGrid();
    if (!g) return;
    // The old bands go first, because ConfigurarGridFields at the end fills the grid again.
    g->LimparBandas();
    g->AutoAjustarCelula();
    // A field the display form hides has no column; the bands come back from the data set.
    kestro::ConfigurarGridFields(*g, true, true);
}

KESTRO_REGISTER_CLASS(TOvexFMComparativoDepreciacoes, Form)

} // namespace ovex
