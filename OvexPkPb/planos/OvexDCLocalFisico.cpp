/*
 * Defines a read-and-pick list of physical locations as data: a form definition with the query,
 * key, order and columns, which the constructor hands to the base class. The query returns the
 * description twice, once composed for the grid and once plain for the tree that DepoisConfigurar
 * sets up. The column names in the query, in the field list and in the tree setup have to agree.
 */
#include "OvexDCLocalFisico.h"

#include "kestro/app/PluginUnit.h"
#include "kestro/data/RegisterForm.h"

namespace ovex {

using kestro::TnDataType;

namespace {

kestro::TnFormDefinition Def() {
    return {
        .CommandText = "select CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, cast(CLASSIFLOCALFISICO || '  ' || "
                       "case TIPOLOCALFISICO WHEN 1 then ' ' WHEN 2 then '.' end || '  ' || DESCRLOCALFISICO as "
                       "varchar(90)) DESCRLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO NOMELOCALFISICO from LOCALFISICO ORDER BY CodigoEmpresa, "
                       "CodigoLocalFisico",
        .TableName = "LOCALFISICO",
        .KeyFields = "CODIGOEMPRESA;CODIGOLOCALFISICO",
        .Caption = "Local Físico",
        .RecordOrder = "CodigoEmpresa;CodigoLocalFisico",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .RegisterClass = "OvexDMLocalFisico",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Size = 4, .Required = true,
                 .Caption = "Empresa", .Visible = false},
                {.Name = "CODIGOLOCALFISICO", .Type = TnDataType::Integer64, .Required = true,
                 .Caption = "Local Físico"},
                {.Name = "TIPOLOCALFISICO", .Type = TnDataType::Integer16, .Size = 1, .Required = true,
                 .Caption = "S/A", .Hint = "Tipo do local físico", .ComboItems = "S=1; =2"},
                {.Name = "DESCRLOCALFISICO", .Type = TnDataType::Text, .Size = 90,
                 .Caption = "Classificação / Descrição", .Hint = "Informe uma descrição para o local físico"},
                {.Name = "CLASSIFLOCALFISICO", .Type = TnDataType::Text, .Size = 30, .Required = true,
                 .Caption = "Classificação", .Hint = "Classificação do local físico", .Visible = false},
                // The plain description, for the tree's nodes.
                {.Name = "NOMELOCALFISICO", .Type = TnDataType::Text, .Size = 50, .Caption = "Descrição",
                 .Visible = false},
            },
    };
}

} // namespace

TOvexDCLocalFisico::TOvexDCLocalFisico(kestro::app::Context& context) : TnDMClientDataSet(context, Def()) {}

void TOvexDCLocalFisico::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                          kestro::app::Context&) {
    // The action is added once for each of the two modules that is present; with neither, the list
    // is left as it was.
    for (int modulo : {kestro::app::ModuloPatrimonio, kestro::app::ModuloFiscal}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add("TOvexDCLocalFisico");
        a.Category = "01 Cadastros\\00 Consultas";
        a.Caption = "Local Físico";
        a.MenuIndex = 5;
        a.CriarMenu = false;
        a.VerificaSelecao = "CodigoEmpresa";
    }
}

void TOvexDCLocalFisico::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The tree takes the plain name because the composed text already holds the classification.
    // Both columns are hidden in the grid but must stay in the query for the tree to be built.
    form.SetArvore({.CampoClassificacao = "CLASSIFLOCALFISICO", .CampoTexto = "NOMELOCALFISICO"});
}

KESTRO_REGISTER_CLASS(TOvexDCLocalFisico, Lookup)

} // namespace ovex
