/*
 * Builds one read-only list definition for either share table, with the table, its code column and
 * the label supplied by the subclass. Everything else, the ordering included, is common to both
 * lists.
 */
#include "OvexPk/antigo/movimentos/OvexDCTransfPatObjBase.h"

#include <string>

namespace ovex {

using kestro::TnDataType;

namespace {

// The names are joined into the SQL because identifiers cannot be bound as parameters, so they
// must be constants in code, as the subclasses pass them. The column appears in the select, the
// order, the key and the field list, which must agree. The key needs code and date together: one
// day can hold a row for each of several places, and one place can recur on later days.
kestro::TnFormDefinition DefDCTransfPatObj(const std::string& tabela, const std::string& coluna,
                                           const std::string& label) {
    return {
        .CommandText = "select T.CODIGOEMPRESA, T.CODIGOPATRIMONIOOBJCTB, T." + coluna +
                       ", T.DATALCTOPAT, T.QUANTIDADE from " + tabela + " T ORDER BY T.DATALCTOPAT, T." + coluna,
        .TableName = tabela,
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB;" + coluna + ";DATALCTOPAT",
        .Caption = "Transferências em " + label,
        .RecordOrder = "T.DATALCTOPAT, T." + coluna,
        .Selection = "CodigoEmpresa",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false,
                 .ReadOnly = true},
                {.Name = "CODIGOPATRIMONIOOBJCTB", .Type = TnDataType::Integer64, .Caption = "Número lançamento",
                 .ReadOnly = true},
                {.Name = coluna, .Type = TnDataType::Integer64, .Caption = label, .ReadOnly = true},
                {.Name = "DATALCTOPAT", .Type = TnDataType::Date, .Caption = "Data Transferência", .ReadOnly = true},
                {.Name = "QUANTIDADE", .Type = TnDataType::Integer32, .Caption = "Quantidade", .ReadOnly = true},
            },
    };
}

} // namespace

TOvexDCTransfPatObjBase::TOvexDCTransfPatObjBase(kestro::app::Context& context, const char* tabela,
                                                 const char* coluna, const char* label)
    : TnDMClientDataSet(context, DefDCTransfPatObj(tabela, coluna, label)) {}

} // namespace ovex
