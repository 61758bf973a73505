/*
 * Lists, for each row of CFGEMPRESAPAT, the company and the first and last date of its users'
 * posting window. The constructor declares both dates as hidden fields, and AntesConfigurar makes
 * them visible when the form is configured.
 */
#include "contabilizacao/OvexDCRelacaoLimiteUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

// The query has no where clause, so a company whose dates are null still gets a row. No Selection
// is set either, unlike the accounting table lookups, which name CODIGOEMPRESA. The select list,
// Attributes and Fields name the same three columns, so a new column belongs in all of them.
TOvexDCRelacaoLimiteUsuario::TOvexDCRelacaoLimiteUsuario(kestro::app::Context& context)
    : TnDMClientDataSet(
          context,
          {.CommandText = "Select t_t.CODIGOEMPRESA,t_t.DATAINICIALLCTOUSU,t_t.DATAFINALLCTOUSU from CFGEMPRESAPAT t_t "
                          "ORDER BY t_t.CODIGOEMPRESA",
           .TableName = "CFGEMPRESAPAT",
           .KeyFields = "CODIGOEMPRESA",
           .Caption = "Relação de Limites para Lançamentos Contábeis",
           .RecordOrder = "CODIGOEMPRESA",
           .Attributes = "CODIGOEMPRESA, DATAINICIALLCTOUSU, DATAFINALLCTOUSU",
           .TipoObjeto = 2,
           .PodeAlterarChave = false,
           .LogChanges = false,
           .Fields = {{.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa",
                       .Dictionary = "CODIGOEMPRESA", .LookupClass = "nGornDCEmpresa", .LookupLink = "CODIGOEMPRESA"},
                      {.Name = "DATAINICIALLCTOUSU", .Type = TnDataType::Date,
                       .Caption = "Data Inicial para Lançamentos do usuário",
                       .Hint = "Data Inicial do período disponível para lançamentos", .Visible = false,
                       .Importar = false},
                      {.Name = "DATAFINALLCTOUSU", .Type = TnDataType::Date,
                       .Caption = "Data Final para Lançamentos do usuário",
                       .Hint = "Data Final do período disponível para lançamentos", .Visible = false,
                       .Importar = false}}}) {}

void TOvexDCRelacaoLimiteUsuario::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                   kestro::app::Context&) {
    // Without the asset module nothing is registered. CriarMenu keeps its default here, whereas
    // the accounting table lookups set it to false.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCRelacaoLimiteUsuario");
    a.Category = "15 Utilitários\\01 Usuários";
    a.Caption = "Relação de Limites para Lançamentos Contábeis";
    a.MenuIndex = 11;
}

void TOvexDCRelacaoLimiteUsuario::AntesConfigurar(kestro::TnFrmCadastro& form) {
    // The base configuration runs first, so nothing it does to the fields can undo the visibility
    // set below.
    TnDMClientDataSet::AntesConfigurar(form);
    // Both dates are declared with Visible false, so without these two calls the list would show
    // only the company.
    EdVisibleField("DATAINICIALLCTOUSU", true);
    EdVisibleField("DATAFINALLCTOUSU", true);
}

KESTRO_REGISTER_CLASS(TOvexDCRelacaoLimiteUsuario, Lookup)

} // namespace ovex
