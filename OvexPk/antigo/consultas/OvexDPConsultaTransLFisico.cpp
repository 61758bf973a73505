/*
 * Supplies the physical-location variant of the transfer query, with locations as the tree's
 * objects. SqlPartilhas writes both queries over PATRIMONIOOBJLFISICO, and the base class loads
 * the rows and builds the tree from them.
 */
#include "antigo/consultas/OvexDPConsultaTransLFisico.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

void TOvexDPConsultaTransLFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaTransLFisico");
    a.Category = "999 Antigo Patrimonial\\04 Consultas\\03 Transferências";
    a.Caption = "Local Físico";
    a.MenuIndex = 1;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaTransLFisico::CriarParametros() {
    CriarParametrosVariante("Consulta das Transferências Local Físico", {.Alias = "pCODIGOLOCALFISICO", .Caption = "Local Físico",
                                      .Kind = kestro::TnParamKind::Inteiro, .Dictionary = "CODIGOLOCALFISICO"});
}

// This text serves three times in the base class: as the end of the parameter alias, as the
// filtered column and as the field read for the row's label.
std::string TOvexDPConsultaTransLFisico::GetNomeCampoCodigo() const { return "CODIGOLOCALFISICO"; }

std::string TOvexDPConsultaTransLFisico::GetSqlCarregarObjeto() const {
    // With true the query looks up one location by its code and yields a single row, which names
    // its origin if it has one.
    return SqlPartilhas("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "LOCALFISICO", "DESCRLOCALFISICO", true);
}

std::string TOvexDPConsultaTransLFisico::GetSqlTransferencia() const {
    return SqlPartilhas("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "LOCALFISICO", "DESCRLOCALFISICO", false);
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaTransLFisico, Process)

} // namespace ovex
