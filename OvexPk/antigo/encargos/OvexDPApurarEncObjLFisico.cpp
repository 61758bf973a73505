/*
 * Charges a legacy item's month over its physical locations: loading, calculation and writing are
 * inherited, and what is given here is the title, the action entry and the set of tables.
 */
#include "OvexPk/antigo/encargos/OvexDPApurarEncObjLFisico.h"

#include "OvexPk/antigo/encargos/SqlRateioAntigo.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPApurarEncObjLFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPApurarEncObjLFisico");
    a.Category = "Processos";
    a.Caption = "Apuração do Encargo do Patrimônio - Local Físico";
    a.MenuIndex = 10;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

void TOvexDPApurarEncObjLFisico::CriarParametros() {
    CriarParametrosCalculo("Apuração do Encargo do Patrimônio - Local Físico");
}

// Loads, delete and insert all follow from this one value, so they cannot point to different
// splits.
TnTabelasRateioAntigo TOvexDPApurarEncObjLFisico::Tabelas() const { return RateioLocalFisico; }

KESTRO_REGISTER_CLASS(TOvexDPApurarEncObjLFisico, Process)

} // namespace ovex
