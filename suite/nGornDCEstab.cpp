#include "nGornDCEstab.h"

#include "nGornDMEstab.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition nGornDCEstab::Definicao() {
    kestro::TnFormDefinition def = TnGornDMEstab::Definicao();
    def.Selection.clear(); // the field's own company filters it
    def.RegisterClass = "TnGornDMEstab";
    def.TipoObjeto = 2;
    return def;
}

nGornDCEstab::nGornDCEstab(kestro::app::Context& context) : TnDMClientDataSet(context, Definicao()) {}

KESTRO_REGISTER_CLASS(nGornDCEstab, Lookup)

} // namespace ovex::suite
