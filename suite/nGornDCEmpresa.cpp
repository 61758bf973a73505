/*
 * Describes the EMPRESA table to the base data set as a list of companies by code and name, and
 * registers the class as a Lookup.
 */
#include "nGornDCEmpresa.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition nGornDCEmpresa::Definicao() {
    using kestro::TnDataType;
    // RegisterClass names TnGornDMEmpresa, whose LookupClass names this class back; both are plain
    // strings, so the compiler will not notice a rename made on one side only.
    return {
        .CommandText =
            "select t_t.CODIGOEMPRESA, t_t.NOMEEMPRESA from EMPRESA t_t order by t_t.CODIGOEMPRESA",
        .TableName = "EMPRESA",
        .KeyFields = "CODIGOEMPRESA",
        .Caption = "Empresas",
        .RecordOrder = "CodigoEmpresa",
        .RegisterClass = "TnGornDMEmpresa",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "NOMEEMPRESA", .Type = TnDataType::Text, .Size = 100, .Caption = "Nome"},
            },
    };
}

nGornDCEmpresa::nGornDCEmpresa(kestro::app::Context& context) : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(nGornDCEmpresa, Lookup)

} // namespace ovex::suite
