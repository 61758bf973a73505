/*
 * Defines the register of standard accounting histories, a code with its text, and its menu entry.
 * TRuloDCHistoricoCtb copies this definition and alters it for picking, so field changes made here
 * show up in the lookup as well.
 */
#include "RuloDMHistoricoCtb.h"

#include "SuiteAcoes.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

// The key is the code alone and there is no Selection: the table has no company column, so all
// companies share one list of histories.
kestro::TnFormDefinition TRuloDMHistoricoCtb::Definicao() {
    using kestro::TnDataType;
    return {
        .CommandText = "select t_t.CODIGOHISTCTB, t_t.DESCRHISTCTB from HISTORICOCTB t_t order by t_t.CODIGOHISTCTB",
        .TableName = "HISTORICOCTB",
        .KeyFields = "CODIGOHISTCTB",
        .Caption = "Históricos Padrão",
        .RecordOrder = "CodigoHistCtb",
        .LookupClass = "TRuloDCHistoricoCtb",
        .PodeAlterarChave = false,
        .Fields =
            {
                // The register's own key is typed, never picked in its own lookup.
                {.Name = "CODIGOHISTCTB",
                 .Type = TnDataType::Integer32,
                 .Size = 5,
                 .Required = true,
                 .Caption = "Código",
                 .Editor = kestro::TnEditor::Inteiro},
                {.Name = "DESCRHISTCTB",
                 .Type = TnDataType::Text,
                 .Size = 100,
                 .Required = true,
                 .Caption = "Descrição"},
            },
    };
}

TRuloDMHistoricoCtb::TRuloDMHistoricoCtb(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

void TRuloDMHistoricoCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    // Shares the "Contabilidade" category with the chart of accounts, which takes index 1.
    AcaoCadastro(list, modules, "TRuloDMHistoricoCtb", "Contabilidade", "Históricos Padrão", 2);
}

KESTRO_REGISTER_CLASS(TRuloDMHistoricoCtb, Register)

} // namespace ovex::suite
