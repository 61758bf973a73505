/*
 * Derives the cost-centre lookup from the register's definition, changing only the selection, the
 * register link and the object type, so a column or query changed in the register changes here
 * too.
 */
#include "RuloDCCentroCusto.h"

#include "RuloDMCentroCusto.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TRuloDCCentroCusto::Definicao() {
    kestro::TnFormDefinition def = TRuloDMCentroCusto::Definicao();
    def.Selection.clear(); // the field's own company filters it
    def.RegisterClass = "TRuloDMCentroCusto";
    def.TipoObjeto = 2;
    return def;
}

TRuloDCCentroCusto::TRuloDCCentroCusto(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(TRuloDCCentroCusto, Lookup)

} // namespace ovex::suite
