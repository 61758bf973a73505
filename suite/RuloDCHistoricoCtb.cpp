/*
 * Derives the standard-history lookup from the register's definition, so both show the same
 * columns.
 */
#include "RuloDCHistoricoCtb.h"

#include "RuloDMHistoricoCtb.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TRuloDCHistoricoCtb::Definicao() {
    kestro::TnFormDefinition def = TRuloDMHistoricoCtb::Definicao();
    // The register names this class as its lookup; kept here, the lookup would point to itself.
    def.LookupClass.clear();
    def.RegisterClass = "TRuloDMHistoricoCtb";
    def.TipoObjeto = 2;
    return def;
}

TRuloDCHistoricoCtb::TRuloDCHistoricoCtb(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(TRuloDCHistoricoCtb, Lookup)

} // namespace ovex::suite
