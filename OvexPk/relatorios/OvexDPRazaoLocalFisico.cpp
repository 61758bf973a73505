/*
 * Offers the ledger by physical location as an action and sets up its panel. Reading the data and
 * building the book stay in the base class, which gets the plan's names from this class.
 */
#include "relatorios/OvexDPRazaoLocalFisico.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"

namespace ovex {

using kestro::TnParamKind;

TOvexDPRazaoLocalFisico::TOvexDPRazaoLocalFisico(kestro::app::Context& context) : TOvexDPRazao(context) {
    FDetalharConta = true; // the panel's option decides at each check
}

void TOvexDPRazaoLocalFisico::GerarPrincAction(kestro::app::ActionList& list,
                                               const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Leaves the list as it is when the module is absent, so no action appears.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRazaoLocalFisico");
    a.Category = "Consultas\\20 Razão";
    a.Caption = "Gerar Razão por Local Físico";
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarHTTP = true;
}

void TOvexDPRazaoLocalFisico::CriarParametros() {
    // CaptionEmpresa is not given and stays empty; the fields named must follow the order of their
    // declaration in TPainelRazao.
    CriarParametrosRazao({.Caption = "Gerar Razão por Local Físico",
                          .Dicionario = "CODIGOLOCALFISICO",
                          .HintDataFinal = "Informe a data final do filtro",
                          .HintTipoEncargo = "Selecione o tipo de encargo a ser exibido"});
    CriarRelacionarConta();
}

KESTRO_REGISTER_CLASS(TOvexDPRazaoLocalFisico, Process)

} // namespace ovex
