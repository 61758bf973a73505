/*
 * Supplies the cost-centre variant of the transfer query, in which the tree's objects are centres
 * and not items. Both queries come from SqlPartilhas over PATRIMONIOOBJCCUSTO, and the base class
 * does the rest.
 */
#include "antigo/consultas/OvexDPConsultaTransCCusto.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPConsultaTransCCusto::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaTransCCusto");
    a.Category = "999 Antigo Patrimonial\\04 Consultas\\03 Transferências";
    a.Caption = "Centro de Custo";
    a.MenuIndex = 2;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaTransCCusto::CriarParametros() {
    // The alias must be "p" followed by the text of GetNomeCampoCodigo, or GetFiltroParams would
    // not look up this parameter.
    CriarParametrosVariante("Consulta das Transferências dos Itens", {.Alias = "pCODIGOCENTROCUSTO", .Caption = "Centro de Custo",
                                      .Kind = kestro::TnParamKind::Inteiro, .Dictionary = "CODIGOCENTROCUSTO"});
}

std::string TOvexDPConsultaTransCCusto::GetNomeCampoCodigo() const { return "CODIGOCENTROCUSTO"; }

std::string TOvexDPConsultaTransCCusto::GetSqlCarregarObjeto() const {
    return SqlPartilhas("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CENTROCUSTO", "DESCRCENTROCUSTO", true);
}

std::string TOvexDPConsultaTransCCusto::GetSqlTransferencia() const {
    // A share moved from centre 10 to centre 20 gives object 20 with origin 10, so node 20 hangs
    // below node 10.
    return SqlPartilhas("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CENTROCUSTO", "DESCRCENTROCUSTO", false);
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaTransCCusto, Process)

} // namespace ovex
