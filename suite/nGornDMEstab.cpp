/*
 * Describes ESTAB for data entry, with more columns than the TnGornDCEstab lookup reads, and
 * registers the class under the name that TnGornDMEmpresa uses to create its detail.
 */
#include "nGornDMEstab.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TnGornDMEstab::Definicao() {
    using kestro::TnDataType;
    // The field list must keep CODIGOEMPRESA, as it is part of the key, the Selection column and
    // the link to the company above. INSCRFEDERAL is the one field not Required, so a branch may
    // lack a CNPJ; its 20 characters hold the punctuated form, which takes 18. USACONTABILIDADE is
    // one fixed character with "1" as its default, and takes its choices from DICSIMNAO. A width
    // changed here for APELIDOESTAB, now 10, has to be changed in TnGornDCEstab too.
    return {
        .CommandText = "select t_t.CODIGOEMPRESA, t_t.CODIGOESTAB, t_t.APELIDOESTAB, t_t.INSCRFEDERAL, "
                       "t_t.USACONTABILIDADE from ESTAB t_t order by t_t.CODIGOEMPRESA, t_t.CODIGOESTAB",
        .TableName = "ESTAB",
        .KeyFields = "CODIGOEMPRESA;CODIGOESTAB",
        .Caption = "Filiais",
        .RecordOrder = "CodigoEmpresa;CodigoEstab",
        .Selection = "CodigoEmpresa",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "CODIGOESTAB",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Filial"},
                {.Name = "APELIDOESTAB",
                 .Type = TnDataType::Text,
                 .Size = 10,
                 .Required = true,
                 .Caption = "Apelido"},
                {.Name = "INSCRFEDERAL", .Type = TnDataType::Text, .Size = 20, .Caption = "CNPJ"},
                {.Name = "USACONTABILIDADE",
                 .Type = TnDataType::FixedText,
                 .Size = 1,
                 .Required = true,
                 .Default = "1",
                 .Caption = "Usa Contabilidade",
                 .Hint =
                     "Informe SIM quando a filial tem contabilidade: só então o patrimônio contabiliza nela.",
                 .Dictionary = "DICSIMNAO"},
            },
    };
}

TnGornDMEstab::TnGornDMEstab(kestro::app::Context& context) : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(TnGornDMEstab, Register)

} // namespace ovex::suite
