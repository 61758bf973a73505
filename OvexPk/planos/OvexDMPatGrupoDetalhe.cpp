/*
 * Maintains the extra fields of asset groups in PATGRUPODETALHE and guards the values that assets
 * already hold for them in PATBEMGRUPODETALHE. An editing form and a lookup form share Definicao.
 * On the editing form, inserting is refused under a synthetic group, while saving and deleting ask
 * TemLancamentos whether recorded values depend on what is about to change. The editing form
 * normally works as a detail of the group form, yet it can also find the group through the current
 * selection.
 */
#include "planos/OvexDMPatGrupoDetalhe.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovex {

using kestro::TnDataType;
using kestro::TnDataSetState;
using kestro::Value;

// The flag chooses between the editing variant, type 1 with change logging, and the lookup
// variant, type 2 without it. When editing, VALORES is enabled only while TIPODETALHE is LISTA;
// the lookup variant carries no such expression.
kestro::TnFormDefinition TOvexDMPatGrupoDetalhe::Definicao(bool lookup) {
    return {
        .CommandText = "Select t_t.CODIGODETALHE,t_t.CODIGOGRUPO,t_t.DESCRICAO,t_t.TIPODETALHE,t_t.VALORES from "
                       "PATGRUPODETALHE t_t ORDER BY t_t.CodigoGrupo,t_t.CodigoDetalhe",
        .TableName = "PATGRUPODETALHE",
        .KeyFields = "CODIGODETALHE",
        .Caption = "Grupo/Família - Detalhes Adicionais",
        .RecordOrder = "CodigoGrupo;CodigoDetalhe",
        .LookupClass = lookup ? "" : "OvexDCPatGrupoDetalhe",
        .RegisterClass = lookup ? "OvexDMPatGrupoDetalhe" : "",
        .TipoObjeto = lookup ? 2 : 1,
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = !lookup,
        .Fields =
            {
                {.Name = "CODIGODETALHE", .Type = TnDataType::Integer16, .Caption = "Detalhe", .Visible = false},
                {.Name = "CODIGOGRUPO", .Type = TnDataType::Integer16, .Required = true, .Caption = "Código do Grupo",
                 .Visible = false},
                {.Name = "DESCRICAO", .Type = TnDataType::Text, .Size = 50, .Required = true,
                 .Caption = "Descrição do Detalhe"},
                {.Name = "TIPODETALHE",
                 .Type = TnDataType::Text,
                 .Size = 30,
                 .Required = true,
                 .Default = "DICTEXTO",
                 .Caption = "Tipo de Dado do Detalhe",
                 .ComboItems = "Texto=DICTEXTO;Numérico=DICNUMERICO;Valor=DICVALOR;Data=DICDATA;"
                               "Período=DICDATAMESANO;Lista Valores=LISTA"},
                {.Name = "VALORES",
                 .Type = TnDataType::Text,
                 .Size = 500,
                 .Caption = "Lista de Valores",
                 .Hint = "Lista de Valores do Detalhe, utilize o ponto e vírgula para separar cada valor",
                 .Editor = kestro::TnEditor::Memo,
                 .EnabledExpression = lookup ? "" : "IGUAL ( TIPODETALHE , \"LISTA\" )"},
            },
    };
}

TOvexDMPatGrupoDetalhe::TOvexDMPatGrupoDetalhe(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao(false)) {}

void TOvexDMPatGrupoDetalhe::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatGrupoDetalhe");
    a.Category = "01 Cadastros\\30 Grupos";
    a.Caption = "Grupo/Família - Detalhes Adicionais";
    a.CriarMenu = false;
}

// Finds the type of the owning group and refuses the insert if it is 1. An open master form with a
// current row is preferred, since its type is at hand without a query. Otherwise the group code
// from the selection is looked up in PATGRUPO. If neither source gives a type, the insert goes
// ahead.
void TOvexDMPatGrupoDetalhe::nClientDataSetBeforeInsert(kestro::TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    Value tipo;
    if (TnDMClientDataSet* mestre = Mestre(); mestre && mestre->nClientDataSet().Active() &&
                                              !mestre->nClientDataSet().IsEmpty())
        tipo = mestre->nClientDataSet().FieldByName("TIPO").Value();
    else if (const Value grupo = ValorSelecao("CODIGOGRUPO"); !grupo.IsEmpty())
        tipo = GetContext().Db().PegarValorCampo("PATGRUPO", "max(TIPO)", "CODIGOGRUPO = :CODIGOGRUPO",
                                                 {{"CODIGOGRUPO", grupo}});
    // A null type means the group was not determined, or the query matched no row, as max over no
    // rows is null. If several rows share the code, max returns 2 as soon as one of them is
    // analytic, and the insert is allowed.
    if (!tipo.IsNull() && tipo.AsInteger() == 1)
        throw kestro::Exception("Não é permitido detalhamento de campos em Grupos sintéticos.");
}

// With a null pointer any recorded value of the field counts; otherwise only records holding
// exactly *valor do.
bool TOvexDMPatGrupoDetalhe::TemLancamentos(const Value& detalhe, const Value* valor) const {
    if (!valor)
        return GetContext().Db().PegarTemRegistro("PATBEMGRUPODETALHE", "CODIGOBEM", "CODIGODETALHE = :CODIGODETALHE",
                                                  {{"CODIGODETALHE", detalhe}});
    return GetContext().Db().PegarTemRegistro("PATBEMGRUPODETALHE", "CODIGOBEM",
                                              "CODIGODETALHE = :CODIGODETALHE and VALOR = :VALOR",
                                              {{"CODIGODETALHE", detalhe}, {"VALOR", *valor}});
}

void TOvexDMPatGrupoDetalhe::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    // A field being inserted has no recorded values yet, so the checks below matter for edits
    // alone.
    if (ds.State() != TnDataSetState::Edit) return;
    const Value detalhe = ds.FieldByName("CODIGODETALHE").Value();
    const kestro::TnField& tipo = ds.FieldByName("TIPODETALHE");
    // Mudou is tested first, which saves the query when the type is untouched.
    if (tipo.Mudou() && TemLancamentos(detalhe))
        throw kestro::EnField("TIPODETALHE",
                              "O tipo do detalhe não pode ser alterado pois já possúi lançamentos associados.");
    const kestro::TnField& valores = ds.FieldByName("VALORES");
    const std::string antiga = kestro::Trim(valores.OldValue().AsString());
    // With no earlier list, or an unchanged one, no value can have been removed.
    if (antiga.empty() || !valores.Mudou()) return;
    std::vector<std::string> novos;
    // Entries are trimmed on both sides of the comparison, so changing only the spaces around a
    // semicolon does not count as removing a value.
    for (const std::string& v : kestro::Split(valores.AsString(), ';')) novos.push_back(kestro::Trim(v));
    // Each old value missing from the new list is looked up among the recorded ones. Going from
    // "A;B;C" to "A; C" leaves A and C matched, so only B is queried, and the save fails if some
    // asset holds B. The comparison is case-sensitive: replacing "A" by "a" counts as removing
    // "A". Added values and a new order need no query.
    for (const std::string& parte : kestro::Split(antiga, ';')) {
        const std::string v = kestro::Trim(parte);
        // Empty parts, as left by a doubled or trailing semicolon, are not values and are skipped.
        if (v.empty() || std::find(novos.begin(), novos.end(), v) != novos.end()) continue;
        const Value valor(v);
        if (TemLancamentos(detalhe, &valor))
            throw kestro::EnField("VALORES", fmt::format("O valor '{}' foi removido da lista mas possui lançamentos "
                                                         "vinculados, não é possível remove-lo!",
                                                         v));
    }
}

void TOvexDMPatGrupoDetalhe::nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) {
    // The values assets carry would be left without their field.
    if (TemLancamentos(ds.FieldByName("CODIGODETALHE").Value()))
        throw kestro::EnField("DESCRICAO", "O detalhe possui lançamentos associados nos bens, não é possível "
                                           "excluí-lo!");
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
}

TOvexDCPatGrupoDetalhe::TOvexDCPatGrupoDetalhe(kestro::app::Context& context)
    : TnDMClientDataSet(context, TOvexDMPatGrupoDetalhe::Definicao(true)) {}

void TOvexDCPatGrupoDetalhe::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatGrupoDetalhe");
    a.Category = "01 Cadastros\\30 Grupos";
    a.Caption = "Grupo/Família - Detalhes Adicionais";
    // The action is registered but kept out of the menu, as is the one of the editing form.
    a.CriarMenu = false;
}

KESTRO_REGISTER_CLASS(TOvexDMPatGrupoDetalhe, Register)
KESTRO_REGISTER_CLASS(TOvexDCPatGrupoDetalhe, Lookup)

} // namespace ovex
