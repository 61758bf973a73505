/*
 * Shows the tokens of a history complement as rows of a two-column list held in memory. The
 * constructor turns TokensComplemento into the fields of FVarComplemento, and ProcessarLista reads
 * those fields back as rows, so both views come from one token table. Opening the list and
 * refreshing it both end in ProcessarLista.
 */
#include "contabilizacao/OvexDCDicComplementoHistCtb.h"

#include "contabilizacao/OvexDCDicRegraBaseCalculo.h"
#include "contabilizacao/OvexTabelaCtbCampos.h"

#include "kestro/app/Action.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/data/Field.h"

namespace ovex {

TOvexDCDicComplementoHistCtb::TOvexDCDicComplementoHistCtb(kestro::app::Context& context)
    : TnDMClientDataSet(context, {.KeyFields = "DICIONARIO",
                                  .Caption = "Complemento Histórico Contábil",
                                  .TipoObjeto = 2,
                                  .PodeAlterarChave = false,
                                  .LogChanges = false,
                                  .Fields = {{.Name = "DICIONARIO", .Type = kestro::TnDataType::Text, .Size = 100,
                                              .Caption = "Dicionário"},
                                             {.Name = "DESCRICAODIC", .Type = kestro::TnDataType::Text, .Size = 500,
                                              .Caption = "Descrição"}}}) {
    kestro::TnFieldDefs campos;
    // The label holds the token's meaning, which ProcessarLista later copies into DESCRICAODIC.
    for (const TokenComplemento& t : TokensComplemento()) campos.push_back({.Name = t.Nome, .DisplayLabel = t.Label});
    FVarComplemento.CreateDataSet(campos);
}

void TOvexDCDicComplementoHistCtb::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    AcaoDicionario(list, modules, "TOvexDCDicComplementoHistCtb", "Complemento");
}

void TOvexDCDicComplementoHistCtb::ProcessarLista() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.DisableControls();
    // Without emptying first, each refresh would append the whole token list again.
    ds.EmptyDataSet();
    for (int i = 0; i < FVarComplemento.FieldCount(); ++i) {
        const kestro::TnField& f = FVarComplemento.Fields(i);
        ds.Append();
        // The brackets are added for the list only: a field named ABC is listed as [ABC].
        ds.FieldByName("DICIONARIO").SetAsString("[" + f.FieldName() + "]");
        ds.FieldByName("DESCRICAODIC").SetAsString(f.DisplayLabel());
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
}

void TOvexDCDicComplementoHistCtb::nClientDataSetAfterOpen(kestro::TnClientDataSet&) { ProcessarLista(); }

void TOvexDCDicComplementoHistCtb::Refresh(std::int64_t key) {
    TnDMClientDataSet::Refresh(key);
    // A closed list is left alone, because the after-open event fills it when it opens.
    if (Active()) ProcessarLista();
}

KESTRO_REGISTER_CLASS(TOvexDCDicComplementoHistCtb, Lookup)

} // namespace ovex
