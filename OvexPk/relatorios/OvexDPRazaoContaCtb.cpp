/*
 * Offers the ledger by ledger account as an action, sets up its panel and starts the run. It adds
 * a hidden balances-only parameter to the shared panel, and Executar turns that into a flag before
 * handing over to the base.
 */
#include "relatorios/OvexDPRazaoContaCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"

namespace ovex {

using kestro::TnParamKind;

TOvexDPRazaoContaCtb::TOvexDPRazaoContaCtb(kestro::app::Context& context) : TOvexDPRazao(context) {
    // The plan code is already the account here, so this panel gets no option for account rows.
    FDetalharConta = false;
}

void TOvexDPRazaoContaCtb::GerarPrincAction(kestro::app::ActionList& list,
                                            const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRazaoContaCtb");
    a.Category = "02 Consultas\\20 Razão";
    a.Caption = "Gerar Razão por Conta Contábil";
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarHTTP = true;
}

void TOvexDPRazaoContaCtb::CriarParametros() {
    CriarParametrosRazao({.Caption = "Gerar Razão por Conta Contábil",
                          .CaptionEmpresa = "Empresa",
                          .Dicionario = "CONTACTBIMOB",
                          .HintDataFinal = "Informe a data final do filtro",
                          .HintTipoEncargo = "Selecione o tipo de encargo a ser exibido"});
    npqPowerParam().AddParam({.Alias = "pListarSomenteSaldos",
                              .Kind = TnParamKind::SimNao,
                              .Dictionary = "DicSimNao",
                              .Default = "0",
                              .Hidden = true,
                              .Order = 6});
}

void TOvexDPRazaoContaCtb::Executar() {
    // Set before the base runs, or the run would start with the flag left by the previous one.
    // Only "1" turns it on, spaces around it ignored: " 1 " gives true, "0" or an empty text
    // false.
    FGerarSomenteSaldos = kestro::Trim(Param("pListarSomenteSaldos")) == "1";
    TOvexDPRazao::Executar();
}

KESTRO_REGISTER_CLASS(TOvexDPRazaoContaCtb, Process)

} // namespace ovex
