/*
 * Offers the assets marked as the product of a merge as a lookup list. The constructor passes the
 * fixed definition to the base class, and the registration together with the action makes the list
 * reachable by its class name. The list only selects; undoing the merge belongs to the process
 * that opens it.
 */
#include "movimentos/OvexDCPatBemAglutinado.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnFieldDefinition;

namespace {

kestro::TnFormDefinition DefBensAglutinados() {
    // The date comes from a subquery and not from a join, so an asset with several merge rows
    // still appears once, with the latest date, and one without such rows appears with a null
    // date. The order by counts columns: 5 is DATAAGLUTINACAO and 2 is CODIGOBEM, so inserting or
    // moving a selected column changes the sort order without any error.
    return {
        .CommandText =
            "select B.CODIGOEMPRESA, B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, (select max(G.DATAAGLUTINACAO) from "
            "PATAGLUTINACAO G where G.CODIGOBEMAGLUTINADO = B.CODIGOBEM) DATAAGLUTINACAO, B.DESCRISAO, B.QUANTIDADE, "
            "B.VALOR from PATBEM B where B.BEMAGLUTINADO = '1' order by 5 desc, 2 desc",
        .TableName = "PATBEM",
        .KeyFields = "CODIGOBEM",
        .Caption = "Bens Aglutinados",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                TnFieldDefinition{.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true,
                                  .Caption = "Empresa", .Visible = false},
                TnFieldDefinition{.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Required = true,
                                  .Caption = "Chave do Lançamento"},
                TnFieldDefinition{.Name = "NUMEROBEM", .Type = TnDataType::Integer64, .Caption = "Número Bem"},
                TnFieldDefinition{.Name = "ADICAO", .Type = TnDataType::Integer16, .Caption = "Adição"},
                TnFieldDefinition{.Name = "DATAAGLUTINACAO", .Type = TnDataType::Date,
                                  .Caption = "Data da Aglutinação"},
                TnFieldDefinition{.Name = "DESCRISAO", .Type = TnDataType::Text, .Size = 300, .Caption = "Descrição"},
                TnFieldDefinition{.Name = "QUANTIDADE", .Type = TnDataType::Float, .Caption = "Quantidade"},
                TnFieldDefinition{.Name = "VALOR", .Type = TnDataType::Float, .Caption = "Valor do Bem",
                                  .DisplayFormat = "###,###,##0.00"},
            },
    };
}

} // namespace

TOvexDCPatBemAglutinado::TOvexDCPatBemAglutinado(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefBensAglutinados()) {}

void TOvexDCPatBemAglutinado::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                               kestro::app::Context&) {
    // Without the asset module the action is not added. With it, the action is created but asks
    // for no menu entry.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatBemAglutinado");
    a.Category = "01 Cadastros\\00 Consultas";
    a.Caption = "Bens Aglutinados";
    a.CriarMenu = false;
}

KESTRO_REGISTER_CLASS(TOvexDCPatBemAglutinado, Lookup)

} // namespace ovex
