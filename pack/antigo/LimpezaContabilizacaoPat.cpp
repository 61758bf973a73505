/*
 * Deletes the legacy structure's entries from LCTOCTB for one company, branch and date range, or
 * tells whether there are some. Entries are recognised by the origin letter inside CHAVEORIGEM and
 * by having no row in PATTABELACTBLCTOCTB. A user's choice goes through LetrasOrigemPat first; the
 * two database functions then take its plain letters and check them again before they build a
 * statement from the shared condition fragments.
 */
#include "pack/antigo/LimpezaContabilizacaoPat.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <vector>

namespace pack {

namespace {

constexpr std::string_view kLetras = "REVP";

// Built from the whitelisted letters only.
std::string Padrao(const char* alias, char letra) {
    // In LIKE each underscore stands for exactly one character, so after "PAT" and eight of them
    // the letter is the 12th character and the item starts at the 13th.
    return fmt::format("{}.CHAVEORIGEM like 'PAT________{}%'", alias, letra);
}

// The parentheses keep the "or" list together when it is joined by "and" to the branch and date
// conditions.
std::string Alguma(const char* alias, std::string_view letras) {
    std::vector<std::string> condicoes;
    for (char l : letras) condicoes.push_back(Padrao(alias, l));
    return "(" + kestro::Join(condicoes, " or ") + ")";
}

// Starts with " and" and refers to the alias L, so it can only follow another condition on LCTOCTB
// L.
constexpr const char* kDaEstruturaAntiga =
    " and not exists (select 1 from PATTABELACTBLCTOCTB R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
    "R.CHAVELCTOCTB = L.CHAVELCTOCTB)";

constexpr const char* kDaFilial =
    "L.CODIGOEMPRESA = :E and L.CODIGOESTAB = :B and L.DATALCTOCTB between :I and :F";

std::string Validas(std::string_view letras) {
    std::string r;
    for (char l : kLetras)
        if (letras.find(l) != std::string_view::npos) r += l;
    // The size test refuses unknown and repeated letters alike: "VX" and "VV" both come out as
    // "V", one letter short.
    if (r.empty() || r.size() != letras.size())
        throw kestro::Exception("Origem de lançamento inválida para a limpeza da contabilização: " +
                                std::string(letras) + ".");
    return r;
}

} // namespace

std::string LetrasOrigemPat(std::string_view escolha) {
    std::string letras;
    for (const std::string& parte : kestro::Split(std::string(escolha), ';')) {
        const std::string l = kestro::UpperCase(kestro::Trim(parte));
        // Empty parts are skipped, so "v;;R;v" gives "VR" here and "RV" once Validas has put it in
        // order.
        if (l.empty()) continue;
        if (l.size() != 1 || kLetras.find(l[0]) == std::string_view::npos)
            throw kestro::Exception("Origem de lançamento inválida: " + l + ". Escolha entre Reavaliações, Encargos, "
                                    "Vendas e Perdas.");
        if (letras.find(l[0]) == std::string::npos) letras += l[0];
    }
    if (letras.empty()) throw kestro::Exception("Escolha ao menos uma origem de lançamento.");
    return Validas(letras);
}

long long ExcluirLancamentosPat(kestro::db::Database& db, int empresa, int estab, kestro::Date inicio,
                                kestro::Date fim, std::string_view escolha) {
    const std::string letras = Validas(escolha);
    const kestro::db::NamedParams params{{"E", empresa}, {"B", estab}, {"I", inicio}, {"F", fim}};
    long long excluidos = 0;
    std::string vendas;
    // Revaluations and charges have no B entry to take along: "REV" leaves just "V" here.
    for (char l : letras)
        if (l == 'V' || l == 'P') vendas += l;
    if (!vendas.empty())
        // The written-off charge of each sale or loss deleted: its transaction, or the same item on the same day.
        excluidos += db.ExecutarSQLDireto(
            std::string("delete from LCTOCTB L where ") + kDaFilial + " and " + Padrao("L", 'B') + kDaEstruturaAntiga +
                " and exists (select 1 from LCTOCTB O where O.CODIGOEMPRESA = L.CODIGOEMPRESA and O.CODIGOESTAB = "
                "L.CODIGOESTAB and O.DATALCTOCTB = L.DATALCTOCTB and " +
                Alguma("O", vendas) +
                " and (O.TRANSCTB = L.TRANSCTB or substring(O.CHAVEORIGEM from 13 for 10) = "
                "substring(L.CHAVEORIGEM from 13 for 10)))",
            params);
    // Must run after the B entries are deleted, because their statement finds them through the V
    // and P rows that this one removes.
    excluidos += db.ExecutarSQLDireto(
        std::string("delete from LCTOCTB L where ") + kDaFilial + " and " + Alguma("L", letras) + kDaEstruturaAntiga,
        params);
    return excluidos;
}

bool ExistemLancamentosPat(kestro::db::Database& db, int empresa, int estab, kestro::Date inicio, kestro::Date fim,
                           std::string_view escolha) {
    std::string letras = Validas(escolha);
    // B is added after the check because Validas would refuse it as a choice.
    if (letras.find('V') != std::string::npos || letras.find('P') != std::string::npos) letras += 'B';
    return !db.ExecutarSQL(std::string("select first 1 L.CHAVELCTOCTB from LCTOCTB L where ") + kDaFilial + " and " +
                               Alguma("L", letras) + kDaEstruturaAntiga,
                           {{"E", empresa}, {"B", estab}, {"I", inicio}, {"F", fim}})
                ->IsEmpty();
}

} // namespace pack
