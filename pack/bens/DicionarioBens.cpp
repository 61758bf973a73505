#include "pack/bens/DicionarioBens.h"

#include "kestro/app/Context.h"
#include "kestro/data/DataDictionary.h"

namespace pack {

using kestro::TnDataType;
using kestro::TnNumeracao;

void RegistrarDicionarioBens(kestro::app::Context& context) {
    kestro::TnDataDictionary& dictionary = context.Singleton<kestro::TnDataDictionary>();
    // Every writer of these tables takes its keys from the same generators.
    dictionary.RegistrarDicionario({.Name = "CODIGOBEM",
                                    .Type = TnDataType::Integer64,
                                    .Caption = "Bem",
                                    // Parameters of an asset pick it in the asset lookup (each with its own filter).
                                    .LookupClass = "TOvexDCPATBEM",
                                    .LookupLink = "CODIGOEMPRESA;CODIGOBEM",
                                    .Numeracao = TnNumeracao::Generator,
                                    .Generator = "GEN_CODIGOBEM",
                                    .TabelaCadastro = "PATBEM",
                                    .PorEmpresa = true},
                                   DonoDicionarioBens);
    dictionary.RegistrarDicionario({.Name = "CODIGOBEMCONTACONTABIL",
                                    .Type = TnDataType::Integer64,
                                    .Caption = "Código Bem por Conta Contábil",
                                    .Numeracao = TnNumeracao::Generator,
                                    .Generator = "GEN_CODIGOBEMCONTACONTABIL"},
                                   DonoDicionarioBens);
}

} // namespace pack
