/*
 * Defines a read-only list over PATRIMONIOOBJBAIXA, built from one form definition that the
 * constructor hands to the data-set base class. Rows come by write-off date and then by SEQ, and
 * the class is registered as a lookup so that a pick window can show it.
 */
#include "OvexPk/antigo/movimentos/OvexDCPatrimonioObjBaixa.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// The SQL order and RecordOrder state the same sort and must be changed together. SEQ settles the
// order of write-offs on one day: SEQ 1 and 2 dated 10/05 come in that order, ahead of SEQ 3 dated
// 11/05. It does not identify a row alone; the key also needs company and item. TIPOBAIXA is
// stored as a number and shown through ComboItems, so a stored 3 reads "Transferência".
kestro::TnFormDefinition DefDCPatrimonioObjBaixa() {
    return {
        .CommandText = "select B.CODIGOEMPRESA, B.CODIGOPATRIMONIOOBJCTB, B.SEQ, B.DATABAIXA, B.TIPOBAIXA, "
                       "B.QUANTIDADE, B.VALORPATRIMONIO from PATRIMONIOOBJBAIXA B ORDER BY B.DATABAIXA, B.SEQ",
        .TableName = "PATRIMONIOOBJBAIXA",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;SEQ",
        .Caption = "Baixas",
        .RecordOrder = "B.DATABAIXA, B.SEQ",
        .Selection = "CodigoEmpresa",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false,
                 .ReadOnly = true},
                {.Name = "CODIGOPATRIMONIOOBJCTB", .Type = TnDataType::Integer64, .Caption = "Número lançamento",
                 .ReadOnly = true},
                {.Name = "SEQ", .Type = TnDataType::Integer16, .Caption = "Sequência", .ReadOnly = true},
                {.Name = "DATABAIXA", .Type = TnDataType::Date, .Caption = "Data Baixa", .ReadOnly = true},
                {.Name = "TIPOBAIXA",
                 .Type = TnDataType::Integer16,
                 .Caption = "Tipo da Baixa",
                 .ComboItems = "Venda=1;Perda=2;Transferência=3;Aglutinação=4",
                 .ReadOnly = true},
                {.Name = "QUANTIDADE", .Type = TnDataType::Integer32, .Caption = "Quantidade", .ReadOnly = true},
                {.Name = "VALORPATRIMONIO",
                 .Type = TnDataType::Float,
                 .Caption = "Valor do Item",
                 .DisplayFormat = "#,##0.00",
                 .Decimals = 2,
                 .ReadOnly = true},
            },
    };
}

} // namespace

TOvexDCPatrimonioObjBaixa::TOvexDCPatrimonioObjBaixa(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatrimonioObjBaixa()) {}

KESTRO_REGISTER_CLASS(TOvexDCPatrimonioObjBaixa, Lookup)

} // namespace ovex
