/*
 * Charges a legacy item's month over its cost centres: the run itself is in the base class, and
 * this one supplies only the title, the action entry and the set of tables.
 */
#include "OvexPk/antigo/encargos/OvexDPApurarEncObjCCusto.h"

#include "OvexPk/antigo/encargos/SqlRateioAntigo.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPApurarEncObjCCusto::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPApurarEncObjCCusto");
    a.Category = "Processos";
    a.Caption = "Apuração do Encargo do Patrimônio - Centro de Custo";
    a.MenuIndex = 10;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

void TOvexDPApurarEncObjCCusto::CriarParametros() {
    CriarParametrosCalculo("Apuração do Encargo do Patrimônio - Centro de Custo");
}

// The base class prepares its statements once from this value, so it must not vary between items.
TnTabelasRateioAntigo TOvexDPApurarEncObjCCusto::Tabelas() const { return RateioCentroCusto; }

KESTRO_REGISTER_CLASS(TOvexDPApurarEncObjCCusto, Process)

} // namespace ovex
