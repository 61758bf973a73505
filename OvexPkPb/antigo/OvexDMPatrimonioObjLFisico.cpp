/*
 * Describes the register that shares an item's quantity and value over physical locations. The
 * class only supplies the table definition and the location names; the shared base
 * TOvexDMObjetoCCustoLFisico receives both when the object is built. GerarPrincAction lists the
 * register under the modules in use.
 */
#include "OvexDMPatrimonioObjLFisico.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// The launch date is part of the key, so an item may have the same location again on another date.
// Rows of several dates stand side by side, and the order puts those of one location together by
// date.
kestro::TnFormDefinition DefPatrimonioObjLFisico() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJCTB,t_t.CODIGOLOCALFISICO,t_t.DATALCTOPAT,"
                       "t_t.CODIGOPESSOA,t_t.NUMERONF,t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.CODIGOUSUARIO,"
                       "t_t.DATAHORAUSUARIO,t_t.CODIGOLOCALFISICOORIG from PATRIMONIOOBJLFISICO t_t ORDER BY t_t.CodigoEmpresa,"
                       "t_t.CodigoPatrimonioObjCtb,t_t.CODIGOLOCALFISICO,t_t.DataLctoPat",
        .TableName = "PATRIMONIOOBJLFISICO",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;CODIGOLOCALFISICO;DATALCTOPAT",
        .Caption = "Local Físico",
        .RecordOrder = "CodigoEmpresa, CodigoPatrimonioObjCtb, CODIGOLOCALFISICO, DataLctoPat",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .LookupClass = "OvexDCPatrimonioObjLFisico",
        .PodeAlterarChave = false,
        .Fields = CamposPartilha("CODIGOLOCALFISICO", "Local Físico"),
    };
}

} // namespace

// The table and the location column given here must match those in the definition above, since the
// base receives both descriptions.
TOvexDMPatrimonioObjLFisico::TOvexDMPatrimonioObjLFisico(kestro::app::Context& context)
    : TOvexDMObjetoCCustoLFisico(context, DefPatrimonioObjLFisico(),
                                 {"PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "LOCALFISICO", "TIPOLOCALFISICO", "O local físico deve ser do tipo analítico.", "Local Físico"}) {}

void TOvexDMPatrimonioObjLFisico::GerarPrincAction(kestro::app::ActionList& list,
                                                 const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // With both modules present the action is added twice, under different categories, and only
    // the Patrimônio one creates a menu entry.
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObjLFisico");
        a.Category = modulo == kestro::app::ModuloPatrimonio ? "999 Antigo Patrimonial\\02 Movimentos\\01 Item"
                                                             : "02 Movimentos\\01 Item";
        a.Caption = "Local Físico";
        a.MenuIndex = 3;
        a.ImageIndex = 122;
        a.VerificaSelecao = "CodigoEmpresa";
        a.CriarMenu = modulo == kestro::app::ModuloPatrimonio;
    }
}

// Other code opens this register by its class name, so renaming the class means changing those
// strings too.
KESTRO_REGISTER_CLASS(TOvexDMPatrimonioObjLFisico, Register)

} // namespace ovex
