/*
 * Defines the register of cost-centre masks, one record per company with nine mask columns, and
 * its menu entry. The definition is built in two steps: the fixed part with the company key first,
 * then the mask fields appended by a loop.
 */
#include "RuloDMCfgCentroCusto.h"

#include "SuiteAcoes.h"

#include "kestro/app/PluginUnit.h"

#include <string>

namespace ovex::suite {

// The company alone is the key, so a company has at most one record of masks.
kestro::TnFormDefinition TRuloDMCfgCentroCusto::Definicao() {
    using kestro::TnDataType;
    kestro::TnFormDefinition def{
        .CommandText =
            "select t_t.CODIGOEMPRESA, t_t.MASCGRUPO1, t_t.MASCGRUPO2, t_t.MASCGRUPO3, t_t.MASCGRUPO4, "
            "t_t.MASCGRUPO5, t_t.MASCGRUPO6, t_t.MASCGRUPO7, t_t.MASCGRUPO8, t_t.MASCGRUPO9 "
            "from CFGCENTROCUSTO t_t order by t_t.CODIGOEMPRESA",
        .TableName = "CFGCENTROCUSTO",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Configuração dos Centros de Custo",
        .RecordOrder = "CodigoEmpresa",
        .Selection = "CodigoEmpresa",
        .PodeAlterarChave = false,
        .Fields = {{.Name = "CODIGOEMPRESA",
                    .Type = TnDataType::Integer32,
                    .Size = 4,
                    .Required = true,
                    .Caption = "Empresa"}},
    };
    // Group 1 yields the field MASCGRUPO1 with the caption "Máscara do Grupo 1", and so on up to
    // 9. The names and the upper bound must match the columns listed in the query. The masks are
    // not marked required, so a group may be left without one.
    for (int grupo = 1; grupo <= 9; ++grupo)
        def.Fields.push_back({.Name = "MASCGRUPO" + std::to_string(grupo),
                              .Type = TnDataType::Text,
                              .Size = 30,
                              .Caption = "Máscara do Grupo " + std::to_string(grupo)});
    return def;
}

TRuloDMCfgCentroCusto::TRuloDMCfgCentroCusto(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

void TRuloDMCfgCentroCusto::GerarPrincAction(kestro::app::ActionList& list,
                                             const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    AcaoCadastro(list, modules, "TRuloDMCfgCentroCusto", "Centro de Custos",
                 "Configuração dos Centros de Custo", 2);
}

KESTRO_REGISTER_CLASS(TRuloDMCfgCentroCusto, Register)

} // namespace ovex::suite
