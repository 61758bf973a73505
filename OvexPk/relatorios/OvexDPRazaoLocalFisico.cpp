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

void TOvexDPRazaoLocalFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRazaoLocalFisico");
    a.Category = "Consultas\\20 Razão";
    a.Caption = "Gerar Razão por Local Físico";
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarHTTP = true;
}

void TOvexDPRazaoLocalFisico::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Gerar Razão por Local Físico");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Hidden = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial do filtro", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final do filtro", .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Order = 3});
    p.AddParam({.Alias = "pParamTabela", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOLOCALFISICO", .Multiple = true,
                .Order = 4});
    p.AddParam({.Alias = "pTipoEncargo", .Caption = "Tipo de Encargo", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=0;Societario=1;Valor Justo=2;", .Default = "0", .Required = true,
                .Hint = "Selecione o tipo de encargo a ser exibido", .Order = 5});
    p.AddParam({.Alias = "pRelacionarConta", .Caption = "Relacionar Conta Contábil", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0", .Required = true, .Order = 6});
}

void TOvexDPRazaoLocalFisico::ValidarDado() {
    TOvexDPRazao::ValidarDado();
    FDetalharConta = kestro::Trim(Param("pRelacionarConta")) == "1";
}

KESTRO_REGISTER_CLASS(TOvexDPRazaoLocalFisico, Process)

} // namespace ovex
