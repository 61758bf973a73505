/*
 * Maintains the rows of PATGRUPO, the tree of asset groups, where type 1 is synthetic and type 2
 * analytic. The constructor maps the table's columns onto the roles that TnDMPlanoClassificacao
 * works with and names PATCFGGRUPO as the source of the masks. DepoisConfigurar attaches the extra
 * fields of a group as a detail form. ValidarDado and nClientDataSetBeforeDelete share two
 * lookups, GrupoEmUso and TemDetalhes, to refuse a change of type or a delete that would strand
 * assets or extra fields.
 */
#include "planos/OvexDMPatGrupo.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnDataSetState;
using kestro::Value;

namespace {

kestro::TnFormDefinition Def() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOGRUPO,t_t.TIPO,t_t.CLASSIFICACAO,t_t.DESCRICAO from "
                       "PATGRUPO t_t ORDER BY t_t.CodigoEmpresa,t_t.CodigoGrupo",
        .TableName = "PATGRUPO",
        .KeyFields = "CODIGOEMPRESA;CODIGOGRUPO",
        .Caption = "Grupo/Família",
        .RecordOrder = "CodigoEmpresa;CodigoGrupo",
        .Selection = "CodigoEmpresa",
        .LookupClass = "OvexDCPatGrupo",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Size = 4, .Required = true,
                 .Caption = "Empresa", .Visible = false},
                {.Name = "CODIGOGRUPO", .Type = TnDataType::Integer16, .Size = 4,
                 .Caption = "Código do Grupo/Família"},
                {.Name = "TIPO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = 2,
                 .Caption = "Tipo ",
                 .Hint = "Tipo do Grupo",
                 .ComboItems = "Sintético=1;Analítico=2"},
                {.Name = "CLASSIFICACAO", .Type = TnDataType::Text, .Size = 30, .Required = true,
                 .Caption = "Classificação", .Hint = "Classificação do Grupo"},
                {.Name = "DESCRICAO", .Type = TnDataType::Text, .Size = 50, .Required = true,
                 .Caption = "Descrição"},
            },
    };
}

} // namespace

// The role names must match the columns in Def, since the base class reaches the table through
// them.
TOvexDMPatGrupo::TOvexDMPatGrupo(kestro::app::Context& context)
    : TnDMPlanoClassificacao(context, Def(),
                             {.Tabela = "PATGRUPO",
                              .Classificacao = "CLASSIFICACAO",
                              .Tipo = "TIPO",
                              .Chave = "CODIGOGRUPO",
                              .Descricao = "DESCRICAO",
                              .TabelaMascaras = "PATCFGGRUPO"}) {}

void TOvexDMPatGrupo::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                       kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatGrupo");
    a.Category = "01 Cadastros\\30 Grupos";
    a.Caption = "Grupo/Família";
    a.MenuIndex = 0;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

// The detail form is named by its class name as text and linked through CODIGOGRUPO, so renaming
// that class or column means changing this call too.
void TOvexDMPatGrupo::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMPlanoClassificacao::DepoisConfigurar(form);
    CriarDetalhe("TOvexDMPatGrupoDetalhe", "CODIGOGRUPO", "Detalhes Adicionais");
}

// Looks for an asset with this company and this group code; the code alone would also match assets
// of other companies.
bool TOvexDMPatGrupo::GrupoEmUso(const Value& empresa, const Value& grupo) const {
    return GetContext().Db().PegarTemRegistro("PATBEM", "CODIGOBEM",
                                              "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOGRUPO = :CODIGOGRUPO",
                                              {{"CODIGOEMPRESA", empresa}, {"CODIGOGRUPO", grupo}});
}

// Matches by group code alone: the definition of the detail form has no company column to narrow
// the search with.
bool TOvexDMPatGrupo::TemDetalhes(const Value& grupo) const {
    return GetContext().Db().PegarTemRegistro("PATGRUPODETALHE", "CODIGODETALHE", "CODIGOGRUPO = :CODIGOGRUPO",
                                              {{"CODIGOGRUPO", grupo}});
}

void TOvexDMPatGrupo::ValidarDado() {
    TnDMPlanoClassificacao::ValidarDado();
    // The masks decide the shape of a classification, so no group can be saved before PATCFGGRUPO
    // has been filled in for the company.
    if (!GetMascGrupos())
        throw kestro::EnField("CLASSIFICACAO", "É necessário configurar o grupo antes de cadastrá-lo!");
    kestro::TnClientDataSet& ds = nClientDataSet();
    const kestro::TnField& tipo = ds.FieldByName("TIPO");
    // Everything below concerns one change only, an existing group going from 2 to 1. Inserts,
    // edits that leave the type alone and a change from 1 to 2 return here without a query.
    if (ds.State() != TnDataSetState::Edit || tipo.AsInteger() != 1 || tipo.OldValue().AsInteger() != 2) return;
    // Assets sit only in analytic groups, and extra fields belong to analytic groups only.
    const Value grupo = ds.FieldByName("CODIGOGRUPO").Value();
    if (GrupoEmUso(ds.FieldByName("CODIGOEMPRESA").Value(), grupo))
        throw kestro::EnField("TIPO", "Já existem bens que utilizam este grupo, portanto não é possível mudar seu "
                                      "tipo!");
    if (TemDetalhes(grupo))
        throw kestro::EnField("TIPO", "O grupo possui detalhes adicionais, portanto não pode ser sintético!");
}

// Both checks run before the base handler, so a refused delete goes no further. Assets are tested
// first: a group with both assets and extra fields gets the message about assets. Extra fields are
// not removed along with the group; the user has to delete them beforehand.
void TOvexDMPatGrupo::nClientDataSetBeforeDelete(kestro::TnClientDataSet& ds) {
    const Value grupo = ds.FieldByName("CODIGOGRUPO").Value();
    if (GrupoEmUso(ds.FieldByName("CODIGOEMPRESA").Value(), grupo))
        throw kestro::EnField("CLASSIFICACAO", "Já existem bens que utilizam este grupo, portanto não é possível "
                                               "excluí-lo!");
    if (TemDetalhes(grupo))
        throw kestro::EnField("CLASSIFICACAO", "O grupo possui detalhes adicionais, exclua-os antes de excluir o "
                                               "grupo!");
    TnDMPlanoClassificacao::nClientDataSetBeforeDelete(ds);
}

KESTRO_REGISTER_CLASS(TOvexDMPatGrupo, Register)

} // namespace ovex
