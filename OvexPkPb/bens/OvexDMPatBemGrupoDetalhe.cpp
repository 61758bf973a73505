/*
 * Shows one row for each detail defined on the asset's group and lets the person edit only the
 * value. The select pairs the definitions with the stored values, ValidarDado checks and
 * normalises what was typed, and nDataSetProviderBeforeUpdateRecord hands it to the group service
 * instead of letting the provider write the row. Inserting and deleting rows are refused, both as
 * actions and as data set events.
 */
#include "OvexDMPatBemGrupoDetalhe.h"

#include "pack/planos/ServicosGrupo.h"

#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// The inner joins keep only assets whose group has TIPO 2; any other asset gives no rows. The left
// join keeps details without a stored value, with VALOR null: a group with details 1, 2 and 3 and
// a value only for 2 still gives three rows. DESCRICAO, TIPODETALHE and VALORES belong to the
// group, hence read-only here.
kestro::TnFormDefinition Def() {
    return {
        .CommandText =
            "select B.CODIGOBEM, D.CODIGODETALHE, D.DESCRICAO, D.TIPODETALHE, D.VALORES, V.VALOR from PATBEM B "
            "join PATGRUPO G on G.CODIGOEMPRESA = B.CODIGOEMPRESA and G.CODIGOGRUPO = B.CODIGOGRUPO and G.TIPO = 2 "
            "join PATGRUPODETALHE D on D.CODIGOGRUPO = G.CODIGOGRUPO "
            "left join PATBEMGRUPODETALHE V on V.CODIGOBEM = B.CODIGOBEM and V.CODIGODETALHE = D.CODIGODETALHE "
            "order by D.CODIGODETALHE",
        .TableName = "PATBEMGRUPODETALHE",
        .KeyFields = "CODIGOBEM;CODIGODETALHE",
        .Caption = "Detalhes do Grupo/Família",
        .LibrarySuffix = "Pb",
        .AutoInsert = false,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Required = true, .Visible = false},
                {.Name = "CODIGODETALHE", .Type = TnDataType::Integer16, .Required = true, .Visible = false},
                {.Name = "DESCRICAO", .Type = TnDataType::Text, .Size = 50, .Caption = "Detalhe", .ReadOnly = true},
                {.Name = "TIPODETALHE",
                 .Type = TnDataType::Text,
                 .Size = 30,
                 .Caption = "Tipo",
                 .ComboItems = "Texto=DICTEXTO;Numérico=DICNUMERICO;Valor=DICVALOR;Data=DICDATA;"
                               "Período=DICDATAMESANO;Lista Valores=LISTA",
                 .ReadOnly = true},
                {.Name = "VALORES", .Type = TnDataType::Text, .Size = 500, .Caption = "Valores possíveis",
                 .ReadOnly = true},
                {.Name = "VALOR", .Type = TnDataType::Text, .Size = 500, .Caption = "Valor",
                 .Hint = "Informe o valor do detalhe para este bem"},
            },
    };
}

} // namespace

TOvexDMPatBemGrupoDetalhe::TOvexDMPatBemGrupoDetalhe(kestro::app::Context& context)
    : TOvexDMPatBemDetalhe(context, Def()) {}

void TOvexDMPatBemGrupoDetalhe::GerarPrincAction(kestro::app::ActionList& list,
                                                 const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPatBemGrupoDetalhe");
    a.Category = "01 Cadastros\\Bem";
    a.Caption = "Detalhes do Grupo/Família";
    a.CriarMenu = false;
}

void TOvexDMPatBemGrupoDetalhe::DataModuleCreate() {
    // The base call comes first, so the two actions are switched off on a page already set up.
    TOvexDMPatBemDetalhe::DataModuleCreate();
    // The rows are the group's fields: the page only edits their values.
    HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Excluir}, false);
}

// Backs up the disabled action: an insert that reaches the data set by another route stops here.
void TOvexDMPatBemGrupoDetalhe::nClientDataSetBeforeInsert(kestro::TnClientDataSet&) {
    throw kestro::Exception("Os detalhes vêm do grupo do bem: cadastre-os no Grupo/Família.");
}

void TOvexDMPatBemGrupoDetalhe::nClientDataSetBeforeDelete(kestro::TnClientDataSet&) {
    throw kestro::Exception("Os detalhes vêm do grupo do bem: para retirar um valor, apague-o e grave.");
}

// Rebuilds the detail's definition from the current row's read-only columns and lets ValidarValor
// check the typed text against it.
void TOvexDMPatBemGrupoDetalhe::ValidarDado() {
    TOvexDMPatBemDetalhe::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    pack::TDetalheGrupo detalhe{.CodigoDetalhe = int(ds.FieldByName("CODIGODETALHE").AsInteger()),
                                .Descricao = kestro::Trim(ds.FieldByName("DESCRICAO").AsString()),
                                .TipoDetalhe = kestro::UpperCase(kestro::Trim(ds.FieldByName("TIPODETALHE").AsString()))};
    // Blank pieces are dropped: "A; B;;" gives the two values "A" and "B".
    for (const std::string& v : kestro::Split(ds.FieldByName("VALORES").AsString(), ';'))
        if (!kestro::Trim(v).empty()) detalhe.Valores.push_back(kestro::Trim(v));
    kestro::TnField& valor = ds.FieldByName("VALOR");
    std::string texto;
    try {
        texto = pack::TOvexServicosGrupo::ValidarValor(detalhe, valor.AsString());
    } catch (const kestro::Exception& e) {
        // Raised again as a field error so that the message is tied to VALOR.
        throw kestro::EnField("VALOR", e.what());
    }
    // ValidarValor returns the text in the form to be stored. It is written back only when it
    // differs, so a value already in that form is not set again; empty text becomes null.
    if (texto != valor.AsString()) {
        if (texto.empty())
            valor.Clear();
        else
            valor.SetAsString(texto);
    }
}

void TOvexDMPatBemGrupoDetalhe::nDataSetProviderBeforeUpdateRecord(kestro::TnDelta& delta, bool& applied) {
    // A row is a field of the group; only its value is stored, per asset.
    applied = true;
    // A cleared value reaches the service as empty text, since GravarValor is given a string.
    const kestro::Value& valor = delta.NewValue("VALOR");
    pack::TOvexServicosGrupo(GetContext())
        .GravarValor(delta.FieldValue("CODIGOBEM").AsInteger(), int(delta.FieldValue("CODIGODETALHE").AsInteger()),
                     valor.IsNull() ? std::string() : valor.AsString());
}

KESTRO_REGISTER_CLASS(TOvexDMPatBemGrupoDetalhe, Register)

} // namespace ovex
