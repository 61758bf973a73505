/*
 * Defines the maintenance page for units produced per asset configuration and period: one table
 * description feeds the generic client-dataset base class, which gets no further behaviour here,
 * and a menu action is offered when the asset module is present.
 */
#include "OvexDMPATCFGBEMUNIDADEPRODUZIDA.h"
#include "OvexTabelaBem.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// Each entry in Fields matches a column of the Select, so a new column has to be added in both.
// Rows are keyed by CODIGOCFGBEMUNIDADEPRODUZIDA alone; configuration and date are required but
// not part of the key.
kestro::TnFormDefinition Def() {
    // Designated initializers must follow the declaration order of the struct's members, so
    // reordering them breaks the build.
    return {
        .CommandText =
            "Select t_t.CODIGOCFGBEMUNIDADEPRODUZIDA,t_t.CODIGOCFGBEM,t_t.DATACFG,t_t.UNIDADESPRODUZIDAS "
            "from PATCFGBEMUNIDADEPRODUZIDA t_t ORDER BY t_t.CODIGOCFGBEMUNIDADEPRODUZIDA",
        .TableName = "PATCFGBEMUNIDADEPRODUZIDA",
        .KeyFields = "CODIGOCFGBEMUNIDADEPRODUZIDA",
        .Caption = "Unidades Produzidas por Bem",
        .LibrarySuffix = "Pb",
        .LookupClass = "OvexDCPATCFGBEMUNIDADEPRODUZIDA",
        .TipoObjeto = 1,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOCFGBEMUNIDADEPRODUZIDA", .Type = TnDataType::Integer64, .Required = true},
                {.Name = "CODIGOCFGBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código Configuração"},
                {.Name = "DATACFG", .Type = TnDataType::Date, .Required = true, .Caption = "Período"},
                {.Name = "UNIDADESPRODUZIDAS",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Caption = "Unidades Produzidas",
                 .Decimals = 2},
            },
    };
}

} // namespace

TOvexDMPATCFGBEMUNIDADEPRODUZIDA::TOvexDMPATCFGBEMUNIDADEPRODUZIDA(kestro::app::Context& context)
    : TnDMClientDataSet(context, Def()) {}

void TOvexDMPATCFGBEMUNIDADEPRODUZIDA::GerarPrincAction(kestro::app::ActionList& list,
                                                        const kestro::app::ModuleSet& modules,
                                                        kestro::app::Context&) {
    // Without the asset module the list is left untouched. The class name is passed as text, so
    // the compiler won't notice a rename that misses it.
    if (modules.Contains(kestro::app::ModuloPatrimonio))
        AcaoTabelaBem(list, "TOvexDMPATCFGBEMUNIDADEPRODUZIDA", "Unidades Produzidas por Bem", "Pat 2.0", 3);
}

KESTRO_REGISTER_CLASS(TOvexDMPATCFGBEMUNIDADEPRODUZIDA, Register)

} // namespace ovex
