/*
 * Supplies the shared ledger process with the cost centre chart: the table, column, label and
 * report names form one constant that Plano() hands to the base class, and the rest is the menu
 * action and the class registration.
 */
#include "OvexPk/antigo/razao/OvexDPGerarRazaoCentroCusto.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// TabelaPartilha is filled in here, unlike in the ledger by account, because an item can be shared
// among several centres.
const TnPlanoRazao PlanoCentroCusto{
    .Tabela = "CENTROCUSTO",
    .Codigo = "CODIGOCENTROCUSTO",
    .Descr = "DESCRCENTROCUSTO",
    .Classif = "CLASSIFCENTROCUSTO",
    .Tipo = "TIPOCENTROCUSTO",
    .TabelaPartilha = "PATRIMONIOOBJCCUSTO",
    .TabelaEnc = "PATRIMONIOENCCCUSTO",
    .Titulo = "Centro de Custo",
    .Painel = "Razão por Centro de Custo",
    .Param = "pCentroCusto",
    .Dica = "Informe os centros de custo; vazio: todos",
    .Relatorio = "OvexRRRazaoAntigoCentroCusto"};

} // namespace

const TnPlanoRazao* TOvexDPGerarRazaoCentroCusto::Plano() const { return &PlanoCentroCusto; }

void TOvexDPGerarRazaoCentroCusto::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Beside the ledger by account, so that a person reaches it from the menu.
    GerarAcao(list, modules, "TOvexDPGerarRazaoCentroCusto", "999 Antigo Patrimonial\\04 Consultas",
              "Razão por Centro de Custo", 2, false);
}

KESTRO_REGISTER_CLASS(TOvexDPGerarRazaoCentroCusto, Process)

} // namespace ovex
