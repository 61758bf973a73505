/*
 * Defines a lookup over PATBEMCONTACONTABIL, which ties an asset to branch, ledger account, cost
 * centre and location for a period. The constructor passes the form definition to the base class,
 * which gets no further behaviour from this class. GerarPrincAction offers the lookup to the asset
 * and fiscal modules.
 */
#include "OvexDCPATBEMCONTACONTABIL.h"
#include "OvexDMPATBEMCONTACONTABIL.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// The field list comes from CamposPatBemContaContabil, declared outside this unit, so a change
// there also reaches this lookup. The select must go on returning the columns that list expects.
kestro::TnFormDefinition DefDCPatBemContaContabil() {
    return {
        .CommandText =
            "Select t_t.CODIGOBEMCONTACONTABIL,t_t.CODIGOORIGEM,t_t.CODIGOEMPRESA,t_t.CODIGOBEM,"
            "t_t.CODIGOESTAB,t_t.CONTACTB,t_t.CODIGOCENTROCUSTO,t_t.CODIGOLOCALFISICO,t_t.DATAINICIAL,"
            "t_t.DATAFINAL,t_t.QUANTIDADE,t_t.VALOR,t_t.VALORSOCIETARIO from PATBEMCONTACONTABIL t_t "
            "ORDER BY t_t.CODIGOBEMCONTACONTABIL",
        .TableName = "PATBEMCONTACONTABIL",
        .KeyFields = "CODIGOBEMCONTACONTABIL",
        .Caption = "Conta Contabil",
        .RecordOrder = "CODIGOBEMCONTACONTABIL",
        .Selection = "CODIGOEMPRESA;CODIGOBEM",
        .LibrarySuffix = "Pb",
        .RegisterClass = "TOvexDMPATBEMCONTACONTABIL",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields = CamposPatBemContaContabil(),
    };
}

} // namespace

TOvexDCPATBEMCONTACONTABIL::TOvexDCPATBEMCONTACONTABIL(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatBemContaContabil()) {}

void TOvexDCPATBEMCONTACONTABIL::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    // Each module present adds its own action with identical settings, so having both calls Add
    // twice.
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDCPATBEMCONTACONTABIL");
        a.Category = "01 Cadastros\\00 Consultas";
        a.Caption = "Patrimonio por Conta Contabil";
        a.MenuIndex = 10;
        a.CriarMenu = false;
    }
}

KESTRO_REGISTER_CLASS(TOvexDCPATBEMCONTACONTABIL, Lookup)

} // namespace ovex
