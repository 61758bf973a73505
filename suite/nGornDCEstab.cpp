/*
 * Describes ESTAB to the base data set as a list of branches, keyed by company and branch
 * together, and registers the class as a Lookup.
 */
#include "nGornDCEstab.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TnGornDCEstab::Definicao() {
    using kestro::TnDataType;
    // The key takes both codes because a branch number may repeat between companies: (1, 1) and
    // (2, 1) are different rows. CODIGOEMPRESA stays in the select though it is hidden, since
    // KeyFields and Selection name it.
    return {
        .CommandText = "select t_t.CODIGOEMPRESA, t_t.CODIGOESTAB, t_t.APELIDOESTAB from ESTAB t_t "
                       "order by t_t.CODIGOEMPRESA, t_t.CODIGOESTAB",
        .TableName = "ESTAB",
        .KeyFields = "CODIGOEMPRESA;CODIGOESTAB",
        .Caption = "Filiais",
        .RecordOrder = "CodigoEmpresa;CodigoEstab",
        .Selection = "CodigoEmpresa",
        .RegisterClass = "TnGornDMEstab",
        .CampoDescricao = "APELIDOESTAB",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Empresa",
                 .Visible = false},
                {.Name = "CODIGOESTAB",
                 .Type = TnDataType::Integer32,
                 .Size = 4,
                 .Required = true,
                 .Caption = "Filial"},
                {.Name = "APELIDOESTAB", .Type = TnDataType::Text, .Size = 10, .Caption = "Apelido"},
            },
    };
}

// Definicao has to stay static: it runs to build the base's argument, before the base part of the
// object exists.
TnGornDCEstab::TnGornDCEstab(kestro::app::Context& context) : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(TnGornDCEstab, Lookup)

} // namespace ovex::suite
