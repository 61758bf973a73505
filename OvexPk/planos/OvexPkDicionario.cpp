// The dictionary entries the library's trees number their keys by and its processes pick their
// records with, from the moment it loads.
#include "pack/planos/DicionarioPlanos.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/data/DataDictionary.h"

namespace {

constexpr const char* Dono = "OvexPk";

void Registrar(kestro::app::Context& context) {
    pack::RegistrarDicionarioPlanos(context);
    context.Singleton<kestro::TnDataDictionary>().RegistrarDicionario(
        {.Name = "CODIGOREAVALIACAO",
         .Type = kestro::TnDataType::Integer64,
         .Caption = "Custo Atribuído",
         .LookupClass = "TOvexDCPATREAVALIACAO",
         .LookupLink = "CODIGOREAVALIACAO"},
        Dono);
}

} // namespace

KESTRO_PLUGIN_HOOK(
    DicionarioPlanos, [](kestro::app::Context& context) { Registrar(context); },
    [](kestro::app::Context& context) { context.Singleton<kestro::TnDataDictionary>().RemoverDicionarios(Dono); })
