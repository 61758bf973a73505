/*
 * Defines the chart-of-accounts register over the query and fields it shares with its lookup, and
 * adds its menu entry.
 */
#include "RuloDMPlanoEspec.h"

#include "PlanoEspecCampos.h"
#include "SuiteAcoes.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

// Selection by company is what sets this definition's data apart from the lookup's, which covers
// every company. LookupClass here and RegisterClass there name each other, so renaming either
// class means changing both strings.
kestro::TnFormDefinition TRuloDMPlanoEspec::Definicao() {
    return {
        .CommandText = SqlPlanoEspec,
        .TableName = "PLANOESPEC",
        .KeyFields = "CODIGOEMPRESA;CONTACTB",
        .Caption = "Plano de Contas",
        .RecordOrder = "CodigoEmpresa;ClassifConta",
        .Selection = "CodigoEmpresa",
        .LookupClass = "TRuloDCPlanoEspec",
        .PodeAlterarChave = false,
        .Fields = CamposPlanoEspec(),
    };
}

TRuloDMPlanoEspec::TRuloDMPlanoEspec(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

void TRuloDMPlanoEspec::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                         kestro::app::Context&) {
    AcaoCadastro(list, modules, "TRuloDMPlanoEspec", "Contabilidade", "Plano de Contas", 1);
}

KESTRO_REGISTER_CLASS(TRuloDMPlanoEspec, Register)

} // namespace ovex::suite
