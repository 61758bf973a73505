/*
 * Turns a report's book number into the enum and its display name, and builds the SQL text that
 * picks rows of that book. Aliases go into the text exactly as given, and the day stays a bind
 * parameter, so the caller must bind it under the same name.
 */
#include "pack/relatorios/LivroRelatorio.h"

#include <fmt/format.h>

namespace pack {

std::optional<Livro> LerLivro(std::int64_t valor) {
    switch (valor) {
    case 0: return Livro::Fiscal;
    case 1: return Livro::Societario;
    case 2: return Livro::Justo;
    default: return std::nullopt;
    }
}

const char* NomeLivro(Livro livro) {
    switch (livro) {
    case Livro::Fiscal:
        return "Fiscal";
    case Livro::Societario:
        return "Societário";
    case Livro::Justo:
        return "Valor Justo";
    }
    return "";
}

// A row whose TIPODEPRECIACAO is null belongs to no book, since neither "= 1" nor "<> 1" holds for
// null.
std::string SqlCondicaoLivro(std::string_view a, Livro livro) {
    return fmt::format("{0}.TIPODEPRECIACAO {1} 1 and {0}.TIPOCONFIGURACAO = {2}", a,
                       livro == Livro::Fiscal ? "=" : "<>", livro == Livro::Justo ? 2 : 1);
}

std::string SqlAlocacaoAberta(std::string_view a) {
    return fmt::format("({0}.DATAFINAL is null or {0}.DATAFINAL <= '1900-01-01')", a);
}

// With DATAFINAL 31/03 and no write-off that day, the place is held on 31/03 and gone on 01/04; a
// write-off dated 31/03 already removes it on 31/03. The subquery uses the alias BXD, so `a` must
// be another name.
std::string SqlAlocacaoNoFimDoDia(std::string_view a, std::string_view dia) {
    return fmt::format(
        "({0}.DATAINICIAL <= :{1} and ({2} or {0}.DATAFINAL > :{1} or ({0}.DATAFINAL = :{1} and "
        "not exists (select 1 from PATBAIXABEMCONTACONTABIL BXD where BXD.CODIGOBEMCONTACONTABIL = "
        "{0}.CODIGOBEMCONTACONTABIL and BXD.DATABAIXA = :{1}))))",
        a, dia, SqlAlocacaoAberta(a));
}

// An amount of 250 in an asset worth 1000 with a corporate value of 800 gives 800 * 250 / 1000 =
// 200. A null asset value takes the same branch as zero, and nothing is rounded here.
std::string SqlValorNoLivro(std::string_view cf, std::string_view pb, std::string_view montante) {
    return fmt::format(
        "(case when {0}.TIPODEPRECIACAO = 1 then {2} when {1}.VALOR <> 0 then "
        "coalesce({0}.VALORSOCIETARIO, 0) * {2} / {1}.VALOR else coalesce({0}.VALORSOCIETARIO, 0) end)",
        cf, pb, montante);
}

} // namespace pack
