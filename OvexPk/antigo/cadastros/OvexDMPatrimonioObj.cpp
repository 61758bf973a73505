/*
 * Defines the register over PATRIMONIOOBJ and guards what may be saved or deleted in it. The
 * definition function describes the query, the key and the fields, and the constructor passes it
 * to the base data set. On saving, ValidarDado runs the base checks, then the user's permission,
 * then the ranges of quantity and value. On deleting, the before-delete hook looks for dependent
 * rows in PATRIMONIOOBJCTB. Both refuse by throwing EnField, which carries the name of the field
 * at fault together with the message.
 */
#include "antigo/cadastros/OvexDMPatrimonioObj.h"

#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::EnField;
using kestro::TnDataType;
using kestro::Value;

namespace {

// The columns of CommandText and the entries of Fields name the same thirteen columns, so a new
// column has to be added in both places. CODIGOPATRIMONIOOBJ is required but read-only, and
// PodeAlterarChave is false, so its number has to be supplied by code and not typed. Each combo
// entry pairs a label with the number stored: a new row starts with TIPOPATRIMONIO 1, shown as
// "Aquisição", and DACONCREDITO 1, shown as "Não utiliza".
kestro::TnFormDefinition DefPatrimonioObj() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOPATRIMONIOOBJ,t_t.TIPOPATRIMONIO,t_t.DATALCTOPAT,"
                       "t_t.QUANTIDADE,t_t.VALORPATRIMONIO,t_t.DACONCREDITO,t_t.DACONBASECALCULO,t_t.NUMEROCHAP,"
                       "t_t.DATAGARANTIA,t_t.DESCRPATRIMONIO,t_t.DATAINICIALCRED,t_t.DATAFINALCRED from PATRIMONIOOBJ "
                       "t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoPatrimonioObj",
        .TableName = "PATRIMONIOOBJ",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJ",
        .Caption = "Patrimônio - Itens",
        .RecordOrder = "CodigoEmpresa;CodigoPatrimonioObj",
        .Selection = "CodigoEmpresa",
        .LookupClass = "TOvexDCPatrimonioObj",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true, .Caption = "Empresa"},
                {.Name = "CODIGOPATRIMONIOOBJ",
                 .Type = TnDataType::Integer64,
                 .Size = 10,
                 .Required = true,
                 .Caption = "Objeto",
                 .ReadOnly = true},
                {.Name = "TIPOPATRIMONIO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = Value(1),
                 .Caption = "Tipo",
                 .Hint = "Informe a forma como foi adquirido esse bem.",
                 .ComboItems = "Aquisição=1;Reavaliação=2"},
                {.Name = "DATALCTOPAT",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data de Aquisição",
                 .Hint = "Informe a data de aquisição do bem.",
                 .Dictionary = "DICDATA"},
                {.Name = "QUANTIDADE",
                 .Type = TnDataType::Integer32,
                 .Size = 9,
                 .Required = true,
                 .Caption = "Quantidade",
                 .Hint = "Informe a quantidade de itens."},
                {.Name = "VALORPATRIMONIO",
                 .Type = TnDataType::Float,
                 .Size = 14,
                 .Required = true,
                 .Caption = "Valor de aquisição",
                 .Hint = "Informe o valor de aquisição",
                 .DisplayFormat = "#,##0.00",
                 .Decimals = 2},
                {.Name = "DACONCREDITO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = Value(1),
                 .Caption = "DACON",
                 .Hint = "Informe a forma como deve ser apropriado esse item nos créditos da DACON.",
                 .ComboItems =
                     "Não utiliza=1;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6"},
                {.Name = "DACONBASECALCULO",
                 .Type = TnDataType::Float,
                 .Size = 14,
                 .Caption = "Valor DACON Base Cálculo",
                 .Hint = "Informe o valor",
                 .DisplayFormat = "#,##0.00",
                 .Decimals = 2},
                {.Name = "NUMEROCHAP",
                 .Type = TnDataType::Text,
                 .Size = 15,
                 .Caption = "Número da Chapeira",
                 .Hint = "Informe o número da chapeira do bem."},
                {.Name = "DATAGARANTIA",
                 .Type = TnDataType::Date,
                 .Caption = "Data Garantia",
                 .Hint = "Informe a data de termino da garantia desse bem.",
                 .Dictionary = "DICDATA"},
                {.Name = "DESCRPATRIMONIO",
                 .Type = TnDataType::Text,
                 .Size = 300,
                 .Required = true,
                 .Caption = "Descrição",
                 .Editor = kestro::TnEditor::Memo},
                {.Name = "DATAINICIALCRED", .Type = TnDataType::Date, .Caption = "Data Inicial Crédito", .Dictionary = "DICDATA"},
                {.Name = "DATAFINALCRED", .Type = TnDataType::Date, .Caption = "Data Final Crédito", .Dictionary = "DICDATA"},
            },
    };
}

} // namespace

TOvexDMPatrimonioObj::TOvexDMPatrimonioObj(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefPatrimonioObj()) {}

// Adds the action that opens this register. Without the asset module it returns before adding
// anything, so the list has no entry for it.
void TOvexDMPatrimonioObj::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObj");
    a.Category = "Antigo Patrimonial\\02 Movimentos";
    a.Caption = "Patrimônio - Itens";
    // No menu entry is requested; the action itself still exists in the list under its class name.
    a.CriarMenu = false;
    a.VerificaSelecao = "CodigoEmpresa";
}

// The checks run from general to specific and stop at the first failure, because each one throws.
// A person with several wrong fields therefore sees one message at a time.
void TOvexDMPatrimonioObj::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    // The permission check is given the acquisition date's field name, since that is the date this
    // register's rows are judged by.
    pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATALCTOPAT");
    const std::int64_t quantidade = ds.FieldByName("QUANTIDADE").AsInteger();
    // The upper limit is the largest number that fits the field's nine digits: 1 and 999999999
    // pass, 0 and 1000000000 are refused. The value is read as 64 bits, so a larger entry is still
    // compared correctly.
    if (quantidade < 1 || quantidade > 999999999) throw EnField("QUANTIDADE", "Quantidade inválida!");
    // The value is compared as cents and not as a raw float. Zero is accepted; a negative number
    // of cents is refused.
    if (kestro::EmCentavos(ds.FieldByName("VALORPATRIMONIO").AsFloat()) < 0)
        throw EnField("VALORPATRIMONIO", "Valor inválido!");
}

// Refuses the deletion while at least one row of PATRIMONIOOBJCTB has the same company and object
// number. Both are part of the condition because object numbers are keyed within a company.
void TOvexDMPatrimonioObj::nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // A row still being inserted is not in the table yet, so discarding it needs no search for
    // dependents.
    if (ds.State() == kestro::TnDataSetState::Insert) return;
    // Its items show their description from it: without it they would vanish from the item register.
    if (GetContext().Db().PegarTemRegistro(
            "PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
            "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = :CODIGOPATRIMONIOOBJ",
            {{"CODIGOEMPRESA", ds.FieldByName("CODIGOEMPRESA").Value()},
             {"CODIGOPATRIMONIOOBJ", ds.FieldByName("CODIGOPATRIMONIOOBJ").Value()}}))
        throw EnField("CODIGOPATRIMONIOOBJ", "Não é possível excluir o objeto pois existem itens vinculados a ele.");
}

KESTRO_REGISTER_CLASS(TOvexDMPatrimonioObj, Register)

} // namespace ovex
