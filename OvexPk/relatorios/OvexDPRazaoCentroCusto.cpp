/*
 * Offers the ledger by cost centre as an action and sets up its panel. The run itself belongs to
 * the base class, which asks this class for the plan's table and fields.
 */
#include "relatorios/OvexDPRazaoCentroCusto.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"

namespace ovex {

using kestro::TnParamKind;

TOvexDPRazaoCentroCusto::TOvexDPRazaoCentroCusto(kestro::app::Context& context) : TOvexDPRazao(context) {
    FDetalharConta = true; // the panel's option decides at each check
}

void TOvexDPRazaoCentroCusto::GerarPrincAction(kestro::app::ActionList& list,
                                               const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // Without this module the list is left untouched, so the action is not offered.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRazaoCentroCusto");
    a.Category = "Consultas\\20 Razão";
    a.Caption = "Gerar Razão por Centro de Custo";
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarHTTP = true;
}

void TOvexDPRazaoCentroCusto::CriarParametros() {
    // CaptionEmpresa is left out and keeps its empty default; the named fields must stay in the
    // order TPainelRazao declares them.
    CriarParametrosRazao({.Caption = "Gerar Razão por Centro de Custo",
                          .Dicionario = "CODIGOCENTROCUSTO",
                          .HintDataFinal = "",
                          .HintTipoEncargo = "Selecione o tipo do encargo a ser exibido"});
    CriarRelacionarConta();
}

KESTRO_REGISTER_CLASS(TOvexDPRazaoCentroCusto, Process)

} // namespace ovex
