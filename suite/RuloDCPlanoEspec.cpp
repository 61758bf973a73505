/*
 * Defines the chart-of-accounts lookup from the shared query and fields instead of copying the
 * register's definition. It sets no Selection, which keeps it from being narrowed to one company,
 * and links back to the register through RegisterClass.
 */
#include "RuloDCPlanoEspec.h"

#include "PlanoEspecCampos.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TRuloDCPlanoEspec::Definicao() {
    return {
        .CommandText = SqlPlanoEspec,
        .TableName = "PLANOESPEC",
        .KeyFields = "CODIGOEMPRESA;CONTACTB",
        .Caption = "Plano de Contas",
        .RecordOrder = "CodigoEmpresa;ClassifConta",
        .RegisterClass = "TRuloDMPlanoEspec",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .Fields = CamposPlanoEspec(),
    };
}

TRuloDCPlanoEspec::TRuloDCPlanoEspec(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(TRuloDCPlanoEspec, Lookup)

} // namespace ovex::suite
