/*
 * Lists the residual-value changes together with the asset each belongs to, so that one can be
 * picked by its code. The query, the key and the column captions live in one form definition,
 * which the constructor hands to the base class. The action is offered only when the asset module
 * is present.
 */
#include "encargos/OvexDCPATREAVALIACAO.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// A revaluation points at a configuration, not at the asset, so the query goes through PATCFGBEM
// to reach PATBEM. The joins are inner: a record whose configuration is gone doesn't appear.
// Newest dates come first, and of two on the same date the higher code leads, such as 8 before 7.
kestro::TnFormDefinition Def() {
    return {
        // The asset first: a cancellation restricts the list to its company and asset by its columns.
        .CommandText = "select B.CODIGOEMPRESA, B.CODIGOBEM, B.DESCRISAO, R.CODIGOREAVALIACAO, R.CODIGOCFGBEM, R.DATA, "
                       "R.VALORANTIGO, R.VALORNOVO, R.VALORRESIDUALENCARGO from PATBEM B "
                       "join PATCFGBEM C on C.CODIGOBEM = B.CODIGOBEM join PATREAVALIACAO R on R.CODIGOCFGBEM = "
                       "C.CODIGOCFGBEM order by R.DATA desc, R.CODIGOREAVALIACAO desc",
        .TableName = "PATREAVALIACAO",
        .KeyFields = "CODIGOREAVALIACAO",
        .Caption = "Reavaliação Societária",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
                {.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Caption = "Chave do Lançamento"},
                {.Name = "DESCRISAO", .Type = TnDataType::Text, .Size = 300, .Caption = "Descrição"},
                {.Name = "CODIGOREAVALIACAO", .Type = TnDataType::Integer64, .Caption = "Código Reavaliação"},
                {.Name = "CODIGOCFGBEM", .Type = TnDataType::Integer64, .Caption = "Codigo Configuração Bem"},
                {.Name = "DATA", .Type = TnDataType::Date, .Caption = "Data da Reavaliação"},
                {.Name = "VALORANTIGO", .Type = TnDataType::Float, .Caption = "Valor Antigo",
                 .DisplayFormat = "###,###,##0.00"},
                {.Name = "VALORNOVO", .Type = TnDataType::Float, .Caption = "Valor Novo",
                 .DisplayFormat = "###,###,##0.00"},
                {.Name = "VALORRESIDUALENCARGO", .Type = TnDataType::Float, .Caption = "Valor Residual Encargo",
                 .DisplayFormat = "###,###,##0.00"},
            },
    };
}

} // namespace

TOvexDCPATREAVALIACAO::TOvexDCPATREAVALIACAO(kestro::app::Context& context) : TnDMClientDataSet(context, Def()) {}

void TOvexDCPATREAVALIACAO::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPATREAVALIACAO");
    a.Category = "01 Cadastros\\Consultas";
    a.Caption = "Reavaliação Societária";
    // The action exists without a menu entry of its own; the list serves parameters that look a
    // record up.
    a.CriarMenu = false;
}

KESTRO_REGISTER_CLASS(TOvexDCPATREAVALIACAO, Lookup)

} // namespace ovex
