/*
 * Lists the assets that can be chosen for a merge, as the lookup behind the merge process's "Bem a
 * incluir" parameter. The query narrows the choice, and the form shows the merge rule text beside
 * it. Being listed is not the final word: the merge process checks each asset again through its
 * service when a row is posted, so a change to these filters should be weighed against that check.
 */
#include "movimentos/OvexDCPatBemParaAglutinacao.h"

#include "pack/movimentos/ServicosAglutinacao.h"

#include "kestro/app/Action.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnFieldDefinition;

namespace {

// One row per asset: an asset with several open allocations is listed once, with the branch of
// the first (the merge then refuses one whose allocations lie in several branches).
kestro::TnFormDefinition DefBensParaAglutinacao() {
    // Three conditions select an asset: at least one PATCFGBEM row with a zero charge rate, a
    // SITUACAO of 0 or null, and an allocation with no end date. With open allocations in branches
    // 2 and 5, min() shows branch 2. The group by repeats the other selected columns because SQL
    // requires it; a new plain column must go into both lists. The exists test keeps several
    // configuration rows from multiplying the joined rows.
    return {
        .CommandText =
            "select P.CODIGOEMPRESA, min(PC.CODIGOESTAB) CODIGOESTABAGLUTINACAO, P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, "
            "P.DATAAQUISICAO, P.DESCRISAO, P.QUANTIDADE, P.VALOR from PATBEM P join PATBEMCONTACONTABIL PC on "
            "PC.CODIGOBEM = P.CODIGOBEM where exists (select 1 from PATCFGBEM C where C.CODIGOBEM = P.CODIGOBEM and "
            "C.PERCENTUALENCARGO = 0) and coalesce(P.SITUACAO, 0) = 0 and PC.DATAFINAL is null group by "
            "P.CODIGOEMPRESA, P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DATAAQUISICAO, P.DESCRISAO, P.QUANTIDADE, P.VALOR "
            "order by P.CODIGOEMPRESA, P.CODIGOBEM",
        .TableName = "PATBEM",
        .KeyFields = "CODIGOBEM",
        .Caption = "Bens para Aglutinação",
        .RecordOrder = "CODIGOEMPRESA;CODIGOBEM",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                TnFieldDefinition{.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Required = true,
                                  .Caption = "Empresa"},
                TnFieldDefinition{.Name = "CODIGOESTABAGLUTINACAO", .Type = TnDataType::Integer16, .Required = true,
                                  .Caption = "Estabelecimento"},
                TnFieldDefinition{.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Required = true,
                                  .Caption = "Chave do Lançamento"},
                TnFieldDefinition{.Name = "NUMEROBEM", .Type = TnDataType::Integer64, .Required = true,
                                  .Caption = "Número Bem"},
                TnFieldDefinition{.Name = "ADICAO", .Type = TnDataType::Integer16, .Required = true, .Caption = "Adição"},
                TnFieldDefinition{.Name = "DATAAQUISICAO", .Type = TnDataType::Date, .Required = true,
                                  .Caption = "Data Aquisição"},
                TnFieldDefinition{.Name = "DESCRISAO", .Type = TnDataType::Text, .Size = 300, .Required = true,
                                  .Caption = "Descrição"},
                TnFieldDefinition{.Name = "QUANTIDADE", .Type = TnDataType::Float, .Required = true,
                                  .Caption = " Quantidade"},
                TnFieldDefinition{.Name = "VALOR", .Type = TnDataType::Float, .Required = true,
                                  .Caption = "Valor do Bem", .DisplayFormat = "###,###,###.00"},
            },
    };
}

} // namespace

TOvexDCPatBemParaAglutinacao::TOvexDCPatBemParaAglutinacao(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefBensParaAglutinacao()) {}

void TOvexDCPatBemParaAglutinacao::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // The action exists only where the asset module is installed, and without a menu entry, since
    // the list serves a parameter.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDCPatBemParaAglutinacao");
    a.Category = "01 Cadastros\\00 Consultas";
    a.Caption = "Bens para Aglutinação";
    a.CriarMenu = false;
}

// Runs the base configuration first and then attaches the information text to the form. The text
// is the same constant the merge process puts in its parameter hint, so both places state the rule
// in the same words. The callback returns a fresh string and captures nothing, so it does not
// depend on the life of this object.
void TOvexDCPatBemParaAglutinacao::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    form.SetInformacao("", [] { return std::string(pack::MsgRegraAglutinacao); });
}

KESTRO_REGISTER_CLASS(TOvexDCPatBemParaAglutinacao, Lookup)

} // namespace ovex
