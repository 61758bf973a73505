/*
 * Reads a company's nine classification masks, picks one by the first digit of a classification
 * and writes the classification in it. When LerMascarasGrupo finds nothing usable it gives an
 * empty optional; the mask is then empty and FormatarNaMascara returns the trimmed text.
 * ValidarMascarasGrupo checks the masks themselves in a data set row. Refusals are raised as
 * EnField, so that they point at a field.
 */
#include "pack/planos/MascarasGrupo.h"

#include "kestro/core/Classificacao.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace pack {

std::optional<MascarasGrupo> LerMascarasGrupo(kestro::db::Database& db, const char* table, int codigoEmpresa) {
    // A bound parameter cannot stand for a table, so the name goes into the SQL text and has to be
    // a fixed name from the program; the company is bound.
    auto rows = db.ExecutarSQL(fmt::format("select MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, "
                                           "MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, MASCGRUPO9 from {} "
                                           "where CODIGOEMPRESA = :CODIGOEMPRESA",
                                           table),
                               {{"CODIGOEMPRESA", codigoEmpresa}});
    if (rows->RecordCount() == 0) return std::nullopt;
    MascarasGrupo mascaras;
    // Columns are read by position, so the select must keep its order: MASCGRUPO1 lands at index 0
    // and mask n at n - 1.
    for (int n = 0; n < 9; ++n)
        mascaras[std::size_t(n)] = kestro::Trim(rows->Field(std::size_t(n)).AsString());
    // Only the first mask decides this. A later one may be empty, and its group then behaves as a
    // group without a mask.
    if (mascaras[0].empty()) return std::nullopt;
    return mascaras;
}

int GrupoDaClassificacao(std::string_view classificacao) {
    const std::string c = kestro::Trim(classificacao);
    // A leading 0 is a digit and gives group 0, while an empty text or "A1" gives 1.
    if (c.empty() || c[0] < '0' || c[0] > '9') return 1;
    return c[0] - '0';
}

std::string MascaraDaClassificacao(const std::optional<MascarasGrupo>& mascaras, std::string_view classificacao) {
    const int grupo = GrupoDaClassificacao(classificacao);
    // A text such as "0.1" belongs to group 0, which has no mask; without the range test it would
    // index position -1.
    if (!mascaras || grupo < 1 || grupo > 9) return {};
    return (*mascaras)[std::size_t(grupo - 1)];
}

void ValidarMascarasGrupo(const kestro::TnClientDataSet& ds) {
    for (int n = 1; n <= 9; ++n) {
        const std::string campo = "MASCGRUPO" + std::to_string(n);
        const std::string mascara = kestro::Trim(ds.FieldByName(campo).AsString());
        // An empty mask fails here too, so all nine must be filled in.
        if (mascara.compare(0, 2, "9.") != 0)
            throw kestro::EnField(campo, fmt::format(fmt::runtime(MsgValidarPrimDigClassificacao), n));
        if (!kestro::ValidarMascaraPlanoContas(mascara))
            throw kestro::EnField(campo, fmt::format(fmt::runtime(MsgFormatoMascGrupoInvalido), n));
    }
}

namespace {

std::vector<long long> Niveis(std::string_view classificacao) {
    std::vector<long long> niveis;
    // "1.01.003" becomes 1, 1, 3; a level that does not read as a number becomes -1.
    for (const std::string& parte : kestro::Split(std::string(classificacao), '.'))
        niveis.push_back(kestro::StrToIntDef(parte, -1));
    return niveis;
}

} // namespace

bool MesmosNiveis(std::string_view a, std::string_view b) {
    return Niveis(kestro::Trim(a)) == Niveis(kestro::Trim(b));
}

std::string FormatarNaMascara(const std::optional<MascarasGrupo>& mascaras, std::string_view classificacao,
                              const char* campo) {
    const std::string texto = kestro::Trim(classificacao);
    const std::string mascara = MascaraDaClassificacao(mascaras, texto);
    if (mascara.empty() || texto.empty()) return texto;
    const std::string formatada = kestro::FormatarClassificacao(mascara, texto);
    // Digits alone are cut into the mask's levels; a text with points keeps its own levels.
    const bool soDigitos = texto.find('.') == std::string::npos;
    // Each 9 is room for one digit: "9.99.999" has six, so "101003" passes the length test and
    // "1010034" is refused.
    const auto digitos = std::size_t(std::count(mascara.begin(), mascara.end(), '9'));
    // A text with points is compared level by level with its formatted form, so added zeros do not
    // matter but a lost or changed level is refused.
    if (soDigitos ? texto.size() > digitos : !MesmosNiveis(texto, formatada))
        throw kestro::EnField(campo, fmt::format("A classificação {} não cabe na máscara {} do grupo {}!", texto,
                                                 mascara, GrupoDaClassificacao(texto)));
    return formatada;
}

} // namespace pack

namespace pack {

bool EmpresaUsaLocalFisico(kestro::db::Database& db, int codigoEmpresa) {
    const kestro::Value usa = db.PegarValorCampo("CFGEMPRESAPAT", "UTILLOCALFISICO", "CODIGOEMPRESA = :CODIGOEMPRESA",
                                                 {{"CODIGOEMPRESA", codigoEmpresa}});
    // A null setting counts as not using locations.
    return !usa.IsNull() && kestro::Trim(usa.AsString()) == "1";
}

} // namespace pack
