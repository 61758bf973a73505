#pragma once
// The nine classification masks of a company's tree (physical locations, asset groups): mask n
// serves the classifications whose first digit is n. The registers of both trees check their
// masks, format what a person types by them and refuse a classification that does not fit.
#include "pack/Export.h"

#include "kestro/core/Value.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kestro {
class TnClientDataSet;
}
namespace kestro::db {
class Database;
}

namespace pack {

// The framework's texts of the mask checks; the group and the location trees share them.
inline constexpr const char* MsgValidarPrimDigClassificacao =
    "A máscara do grupo {} deve começar por \"9.\" (o primeiro nível é o dígito do grupo)!";
inline constexpr const char* MsgFormatoMascGrupoInvalido =
    "Formato da máscara do grupo {} inválido! Use apenas \"9\" para os dígitos e \".\" entre os níveis.";

using MascarasGrupo = std::array<std::string, 9>;

// The masks of the company in `table` (CFGLOCALFISICO, PATCFGGRUPO); none when the company has no
// row or its first mask is empty.
PACK_API std::optional<MascarasGrupo> LerMascarasGrupo(kestro::db::Database& db, const char* table,
                                                        int codigoEmpresa);

// The group of a classification: its first character as a digit, 1 when it is not one.
PACK_API int GrupoDaClassificacao(std::string_view classificacao);

// The mask of the classification's group; empty without masks.
PACK_API std::string MascaraDaClassificacao(const std::optional<MascarasGrupo>& mascaras,
                                            std::string_view classificacao);

// MASCGRUPO1..9 of the row, in order: each must begin with "9." and be a well-formed mask; the
// first that is not raises EnField on its field.
PACK_API void ValidarMascarasGrupo(const kestro::TnClientDataSet& ds);

// The same levels with the same numbers (each level read as a number, so 01 and 001 are equal).
PACK_API bool MesmosNiveis(std::string_view a, std::string_view b);

// The classification written in its group's mask; raises EnField on `campo` when it does not fit
// it (more levels than the mask or a level wider than the mask's). Without a mask: as typed.
PACK_API std::string FormatarNaMascara(const std::optional<MascarasGrupo>& mascaras,
                                       std::string_view classificacao, const char* campo);

} // namespace pack

namespace pack {

inline constexpr const char* MsgEmpresaNaoUsaLocalFisico =
    "A empresa não utiliza local físico! Marque o uso de local físico na configuração da empresa.";
inline constexpr const char* MsgFaltaConfigLocalFisico =
    "Configure as máscaras dos locais físicos da empresa antes de cadastrar locais físicos!";

// UTILLOCALFISICO = "1" in the company's CFGEMPRESAPAT.
PACK_API bool EmpresaUsaLocalFisico(kestro::db::Database& db, int codigoEmpresa);

} // namespace pack
