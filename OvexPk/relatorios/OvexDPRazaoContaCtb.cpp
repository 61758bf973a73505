#include "relatorios/OvexDPRazaoContaCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"

namespace ovex {

using kestro::TnParamKind;

TOvexDPRazaoContaCtb::TOvexDPRazaoContaCtb(kestro::app::Context& context) : TOvexDPRazao(context) {
    FDetalharConta = false;
}

void TOvexDPRazaoContaCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRazaoContaCtb");
    a.Category = "02 Consultas\\20 Razão";
    a.Caption = "Gerar Razão por Conta Contábil";
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarHTTP = true;
}

void TOvexDPRazaoContaCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Gerar Razão por Conta Contábil");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Hidden = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial do filtro", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final do filtro", .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pParamTabela", .Kind = TnParamKind::Inteiro, .Dictionary = "CONTACTBIMOB", .Multiple = true,
                .Order = 4});
    p.AddParam({.Alias = "pTipoEncargo", .Caption = "Tipo de Encargo", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=0;Societario=1;Valor Justo=2;", .Default = "0", .Required = true,
                .Hint = "Selecione o tipo de encargo a ser exibido", .Order = 5});
    p.AddParam({.Alias = "pListarSomenteSaldos", .Kind = TnParamKind::SimNao, .Dictionary = "DicSimNao",
                .Default = "0", .Hidden = true, .Order = 6});
}

void TOvexDPRazaoContaCtb::Executar() {
    FGerarSomenteSaldos = kestro::Trim(Param("pListarSomenteSaldos")) == "1";
    TOvexDPRazao::Executar();
}

KESTRO_REGISTER_CLASS(TOvexDPRazaoContaCtb, Process)

} // namespace ovex
