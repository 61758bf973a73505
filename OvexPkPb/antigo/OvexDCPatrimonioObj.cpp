/*
 * Defines a lookup over PATRIMONIOOBJ and adds its menu actions. The constructor passes the
 * definition to the base class, which receives the query, key, field list and labels from it; the
 * class adds no data handling of its own here. GerarPrincAction decides, from the modules present,
 * where the lookup is offered.
 */
#include "OvexDCPatrimonioObj.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

namespace {

// Key, selection field and object type are repeated by the overrides in the class declaration, so
// a change here has to be made there too. RecordOrder likewise repeats the ORDER BY of the query.
kestro::TnFormDefinition DefDCPatrimonioObj() {
    using kestro::TnDataType;
    return {
        .CommandText = "select CODIGOEMPRESA,CODIGOPATRIMONIOOBJ,DESCRPATRIMONIO from PATRIMONIOOBJ ORDER BY "
                       "CodigoEmpresa, CodigoPatrimonioObj",
        .TableName = "PATRIMONIOOBJ",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJ",
        .Caption = "Patrimônio - Itens",
        .RecordOrder = "CodigoEmpresa, CodigoPatrimonioObj",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .RegisterClass = "OvexDMPatrimonioObj",
        .TipoObjeto = 2,
        .LogChanges = false,
        .Fields = {{.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"},
                   {.Name = "CODIGOPATRIMONIOOBJ",
                    .Type = TnDataType::Integer64,
                    .Size = 10,
                    .Required = true,
                    .Caption = "Objeto"},
                   {.Name = "DESCRPATRIMONIO",
                    .Type = TnDataType::Text,
                    .Size = 300,
                    .Required = true,
                    .Caption = "Descrição"}},
    };
}

} // namespace

TOvexDCPatrimonioObj::TOvexDCPatrimonioObj(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefDCPatrimonioObj()) {}

// The two modules are tested independently. With both present, two actions of the same name are
// added, each under its own category; with neither, none is.
void TOvexDCPatrimonioObj::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            kestro::app::Context&) {
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObj");
        a.Category = "Antigo Patrimonial\\02 Movimentos\\00 Consultas";
        a.Caption = "Patrimônio - Itens";
        a.CriarMenu = false;
        a.VerificaSelecao = "CodigoEmpresa";
    }
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDCPatrimonioObj");
        a.Category = "Antigo Patrimonial\\02 Movimentos\\20 Saídas\\01 Baixar Item\\01 Consulta Patrimônio - Itens";
        a.Caption = "Patrimônio - Itens";
        a.MenuIndex = 1;
        a.CriarMenu = false;
        // Only the action under the fiscal module switches this off; the one above keeps the
        // default.
        a.SetControlaDireito(false);
        a.VerificaSelecao = "CodigoEmpresa";
    }
}

KESTRO_REGISTER_CLASS(TOvexDCPatrimonioObj, Lookup)

} // namespace ovex
