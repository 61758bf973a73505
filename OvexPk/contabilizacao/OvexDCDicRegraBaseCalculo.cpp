/*
 * Lists the variable names reported by the rule module in a one-column data set in memory, rebuilt
 * on opening and on refresh. It also holds AcaoDicionario, through which this dictionary and the
 * history complement one register their actions with the same settings.
 */
#include "contabilizacao/OvexDCDicRegraBaseCalculo.h"

#include "pack/contabilizacao/RegraBaseCalculo.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"

namespace ovex {

void AcaoDicionario(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                    const char* caption) {
    // The return after the first match keeps the action single: with modules 2 and 6 both present,
    // 2 adds it and 6 is never tested. With none of the listed modules, no action is added.
    for (int modulo : {1, 2, 4, 6, 7, kestro::app::ModuloPatrimonio}) {
        if (!modules.Contains(modulo)) continue;
        kestro::app::TnAction& a = list.Add(classe);
        a.Category = "Consultas";
        a.Caption = caption;
        a.CriarMenu = false;
        return;
    }
}

TOvexDCDicRegraBaseCalculo::TOvexDCDicRegraBaseCalculo(kestro::app::Context& context)
    : TnDMClientDataSet(context, {.KeyFields = "DICIONARIO",
                                  .Caption = "Regra para Base de Cálculo Patrimonial",
                                  .TipoObjeto = 2,
                                  .PodeAlterarChave = false,
                                  .LogChanges = false,
                                  .Fields = {{.Name = "DICIONARIO", .Type = kestro::TnDataType::Text, .Size = 100,
                                              .Caption = "Dicionário"}}}) {}

void TOvexDCDicRegraBaseCalculo::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    AcaoDicionario(list, modules, "TOvexDCDicRegraBaseCalculo", "Regras para Base de Cálculo Patrimonial");
}

void TOvexDCDicRegraBaseCalculo::ProcessarLista() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    ds.DisableControls();
    ds.EmptyDataSet();
    // The rule module is created anew on each call, so the rows follow what it reports at that
    // moment. Names go in as given, without the brackets the complement dictionary adds.
    pack::TnDMRegraBaseCalculo regras(GetContext());
    for (const pack::TVariavelRegra& v : regras.Variaveis()) {
        ds.Append();
        ds.FieldByName("DICIONARIO").SetAsString(v.Nome);
        ds.Post();
    }
    ds.First();
    ds.EnableControls();
}

void TOvexDCDicRegraBaseCalculo::nClientDataSetAfterOpen(kestro::TnClientDataSet&) { ProcessarLista(); }

void TOvexDCDicRegraBaseCalculo::Refresh(std::int64_t key) {
    TnDMClientDataSet::Refresh(key);
    // Rows are rebuilt only while the list is open; a closed one is filled by the after-open
    // event.
    if (Active()) ProcessarLista();
}

KESTRO_REGISTER_CLASS(TOvexDCDicRegraBaseCalculo, Lookup)

} // namespace ovex
