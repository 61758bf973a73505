/*
 * Adapts the shared ledger process to physical locations by data alone: Plano() returns the
 * constant with the location tables, labels and report name, and no filter of the base class is
 * overridden.
 */
#include "OvexPk/antigo/razao/OvexDPGerarRazaoLocalFisico.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

const TnPlanoRazao PlanoLocalFisico{
    .Tabela = "LOCALFISICO",
    .Codigo = "CODIGOLOCALFISICO",
    .Descr = "DESCRLOCALFISICO",
    .Classif = "CLASSIFLOCALFISICO",
    .Tipo = "TIPOLOCALFISICO",
    .TabelaPartilha = "PATRIMONIOOBJLFISICO",
    .TabelaEnc = "PATRIMONIOENCLFISICO",
    .Titulo = "Local Físico",
    .Painel = "Razão por Local Físico",
    .Param = "pLocalFisico",
    .Dica = "Informe os locais físicos; vazio: todos",
    .Relatorio = "OvexRRRazaoAntigoLocalFisico"};

} // namespace

// The constant has static storage, so the pointer stays valid while the program runs and the
// caller must not free it.
const TnPlanoRazao* TOvexDPGerarRazaoLocalFisico::Plano() const { return &PlanoLocalFisico; }

void TOvexDPGerarRazaoLocalFisico::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Beside the ledger by account, so that a person reaches it from the menu.
    GerarAcao(list, modules, "TOvexDPGerarRazaoLocalFisico", "999 Antigo Patrimonial\\04 Consultas",
              "Razão Local Físico", 3, false);
}

KESTRO_REGISTER_CLASS(TOvexDPGerarRazaoLocalFisico, Process)

} // namespace ovex
