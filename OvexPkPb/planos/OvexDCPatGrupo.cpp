/*
 * Describes the lookup of asset groups through a form definition passed to the base class, with
 * the SQL text assembled at run time. Each row carries a composed description for the grid, and a
 * plain name and classification for the tree that DepoisConfigurar attaches. One menu action is
 * registered when either of two modules is present.
 */
#include "OvexDCPatGrupo.h"

#include "kestro/app/PluginUnit.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Inclusao.h"

namespace ovex {

using kestro::TnDataType;

namespace {

kestro::TnFormDefinition Def() {
    // The parts are joined by a helper instead of a fixed operator in the text. Classification
    // 2.01, type 2 and description Frota give "2.01 . Frota", and type 1 has a space in place of
    // the dot. With the declared sizes the longest text is 30 + 1 + 1 + 1 + 50 = 83 characters,
    // which fits the varchar(85).
    const std::string texto = kestro::db::ConcatenarSQL(
        {"CLASSIFICACAO", "' '", "case TIPO WHEN 1 then ' ' WHEN 2 then '.' end ", "' '", "DESCRICAO"});
    return {
        .CommandText = "select CODIGOEMPRESA, CODIGOGRUPO, TIPO, cast( " + texto +
                       " as varchar(85)) as DESCRICAO, CLASSIFICACAO, DESCRICAO as NOMEGRUPO from PATGRUPO ",
        .TableName = "PATGRUPO",
        .KeyFields = "CODIGOEMPRESA;CODIGOGRUPO",
        .Caption = "Grupo/Família",
        .RecordOrder = "CodigoEmpresa;Classificacao",
        .Selection = "CodigoEmpresa",
        .RegisterClass = "OvexDMPatGrupo",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Size = 4, .Required = true,
                 .Caption = "Empresa", .Visible = false},
                {.Name = "CODIGOGRUPO", .Type = TnDataType::Integer16, .Size = 4, .Required = true,
                 .Caption = "Código do Grupo/Família"},
                {.Name = "TIPO", .Type = TnDataType::Integer16, .Size = 1, .Required = true, .Caption = "S/A",
                 .Hint = "Tipo do Grupo", .ComboItems = "S=1; =2"},
                {.Name = "DESCRICAO", .Type = TnDataType::Text, .Size = 85, .Caption = "Classificação / Descrição"},
                {.Name = "CLASSIFICACAO", .Type = TnDataType::Text, .Size = 30, .Required = true,
                 .Caption = "Classificação", .Hint = "Classificação do Grupo", .Visible = false},
                // The plain description, for the tree's nodes.
                {.Name = "NOMEGRUPO", .Type = TnDataType::Text, .Size = 50, .Caption = "Descrição", .Visible = false},
            },
    };
}

} // namespace

TOvexDCPatGrupo::TOvexDCPatGrupo(kestro::app::Context& context) : TnDMClientDataSet(context, Def()) {}

void TOvexDCPatGrupo::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                       kestro::app::Context&) {
    // Either module is enough, and having both still adds a single action.
    if (!modules.Contains(kestro::app::ModuloPatrimonio) && !modules.Contains(kestro::app::ModuloFiscal)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatGrupo");
    a.Category = "01 Cadastros\\30 Grupos";
    a.Caption = "Grupo/Família";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDCPatGrupo::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // CLASSIFICACAO and NOMEGRUPO are invisible in the grid, yet removing them from the query
    // would take away what the tree is built from.
    form.SetArvore({.CampoClassificacao = "CLASSIFICACAO", .CampoTexto = "NOMEGRUPO"});
}

KESTRO_REGISTER_CLASS(TOvexDCPatGrupo, Lookup)

} // namespace ovex
