/*
 * Registers three coded fields in the data dictionary that the context holds as a singleton: the
 * physical location, the asset group and the group detail. Each entry goes in under
 * DonoDicionarioPlanos. The group and the detail take their numbers from named generators, while
 * the location asks for the next code.
 */
#include "pack/planos/DicionarioPlanos.h"

#include "kestro/app/Context.h"
#include "kestro/data/DataDictionary.h"

namespace pack {

using kestro::TnDataType;
using kestro::TnNumeracao;

void RegistrarDicionarioPlanos(kestro::app::Context& context) {
    kestro::TnDataDictionary& d = context.Singleton<kestro::TnDataDictionary>();
    // Locations are numbered within the company, without a generator.
    d.RegistrarDicionario({.Name = "CODIGOLOCALFISICO",
                           .Type = TnDataType::Integer64,
                           .Caption = "Local Físico",
                           .LookupClass = "TOvexDCLocalFisico",
                           .LookupLink = "CODIGOEMPRESA;CODIGOLOCALFISICO",
                           .Numeracao = TnNumeracao::ProximoCodigo},
                          DonoDicionarioPlanos);
    // The link joins the company to the group code, because a group is looked up by both;
    // DetalhesDoGrupo joins PATGRUPO on the same pair.
    d.RegistrarDicionario({.Name = "CODIGOGRUPO",
                           .Type = TnDataType::Integer16,
                           .Size = 4,
                           .Caption = "Código do Grupo/Família",
                           .LookupClass = "TOvexDCPatGrupo",
                           .LookupLink = "CODIGOEMPRESA;CODIGOGRUPO",
                           .Numeracao = TnNumeracao::Generator,
                           .Generator = "GEN_CODIGOGRUPO"},
                          DonoDicionarioPlanos);
    // This entry names no lookup class or link, unlike the two above.
    d.RegistrarDicionario({.Name = "CODIGODETALHE",
                           .Type = TnDataType::Integer16,
                           .Caption = "Detalhe",
                           .Numeracao = TnNumeracao::Generator,
                           .Generator = "GEN_CODIGODETALHE"},
                          DonoDicionarioPlanos);
}

} // namespace pack
