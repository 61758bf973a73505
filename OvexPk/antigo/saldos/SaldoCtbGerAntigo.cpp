/*
 * Crosses a main chart with the allocation codes that bore its charges and returns the balance
 * rows. Two functions prepare the chart by cleaning or filtering it; MontarSaldoCtbGer then
 * repeats it per branch, places the charges on the allocation rows, adds them up into the chart
 * and drops the rows the options leave out. The order of these steps matters: totals come from the
 * branches still present, and the zero test needs finished totals. Nothing is kept between calls.
 */
#include "OvexPk/antigo/saldos/SaldoCtbGerAntigo.h"

#include "kestro/core/Classificacao.h"
#include "kestro/core/Text.h"
#include "kestro/db/Inclusao.h"

#include <algorithm>
#include <set>

namespace ovex {

std::vector<TnLinhaPlanoCtbGer> LimparPlanoCtbGer(std::vector<TnLinhaPlanoCtbGer> plano) {
    // Walking back, the analytic account met last is the next one in classification order.
    std::vector<bool> manter(plano.size(), true);
    std::optional<std::string> analitica;
    for (std::size_t i = plano.size(); i-- > 0;) {
        const TnLinhaPlanoCtbGer& l = plano[i];
        if (l.Tipo == 2) analitica = l.Classif;
        else if (!analitica) manter[i] = false;
        else if (l.Tipo == 1 && !kestro::ClassificacaoAbaixoDe(*analitica, l.Classif)) manter[i] = false;
    }
    std::vector<TnLinhaPlanoCtbGer> limpo;
    for (std::size_t i = 0; i < plano.size(); ++i)
        if (manter[i]) limpo.push_back(std::move(plano[i]));
    return limpo;
}

std::vector<TnLinhaPlanoCtbGer> FiltrarPlanoCtbGer(const std::vector<TnLinhaPlanoCtbGer>& plano,
                                                   const std::string& filtro) {
    // A blank filter keeps the whole chart.
    if (kestro::Trim(filtro).empty()) return plano;
    // Classifications of the chosen synthetic codes met so far. The chart is read in one pass, so
    // a synthetic code must come before the codes beneath it for them to be kept.
    std::vector<std::string> escolhidas;
    std::vector<TnLinhaPlanoCtbGer> filtrado;
    for (const TnLinhaPlanoCtbGer& l : plano) {
        if (kestro::db::CheckInInclusion(kestro::Value(l.Codigo), filtro)) {
            if (l.Tipo == 1) escolhidas.push_back(l.Classif);
            filtrado.push_back(l);
            continue;
        }
        for (const std::string& c : escolhidas)
            if (kestro::ClassificacaoAbaixoDe(l.Classif, c)) {
                filtrado.push_back(l);
                // One chosen ancestor is enough; going on would list the row again for a second
                // one.
                break;
            }
    }
    return filtrado;
}

// For 1.1.01 the two dots give level 4. If the mask of group 1 is 9.9.99.9999, its fourth segment
// is four characters wide and the result is 1.1.01.0001; without a usable segment it is
// 1.1.01.001.
std::string ArrumarClassifCtbGer(const TnMascarasCtbGer& mascaras, const std::string& classif) {
    std::string padrao = "000";
    const std::string c = kestro::Trim(classif);
    // The first digit picks the group mask. A text that does not start with a digit counts as
    // group 1, and a leading 0 has no mask and takes the default width.
    const int grupo = !c.empty() && c[0] >= '0' && c[0] <= '9' ? c[0] - '0' : 1;
    const std::size_t nivel = std::size_t(std::count(c.begin(), c.end(), '.')) + 2;
    if (mascaras && grupo >= 1 && grupo <= 9) {
        const std::vector<std::string> segmentos = kestro::Split((*mascaras)[std::size_t(grupo - 1)], '.');
        if (segmentos.size() >= nivel && !kestro::Trim(segmentos[nivel - 1]).empty())
            padrao = kestro::Trim(segmentos[nivel - 1]);
    }
    // The width is at least 1 because blank mask segments were refused above, so the subtraction
    // cannot wrap around.
    return c + "." + std::string(padrao.size() - 1, '0') + "1";
}

namespace {

// Zero test for a row. As SaldoAtual is the other two added up, the sum is twice the closing
// balance: 500 before the range and -500 within it count as zero.
std::int64_t Soma(const TnLinhaCtbGer& l) { return l.SaldoAnterior + l.Movimento + l.SaldoAtual; }

void Somar(TnLinhaCtbGer& a, const TnLinhaCtbGer& b) {
    a.SaldoAnterior += b.SaldoAnterior;
    a.Movimento += b.Movimento;
    a.SaldoAtual += b.SaldoAtual;
}

} // namespace

std::vector<TnLinhaCtbGer> MontarSaldoCtbGer(const std::vector<TnLinhaPlanoCtbGer>& plano,
                                             const std::vector<TnAlocacaoCtbGer>& alocacoes,
                                             const TnMascarasCtbGer& mascaras, const std::vector<int>& estabs,
                                             const std::map<TnChaveValorCtbGer, TnValorCtbGer>& valores,
                                             const TnOpcoesCtbGer& opcoes) {
    // The pointers refer to elements of alocacoes, which outlives this map.
    std::map<std::int64_t, std::vector<const TnAlocacaoCtbGer*>> porPrincipal;
    for (const TnAlocacaoCtbGer& a : alocacoes) porPrincipal[a.Principal].push_back(&a);

    // The crossed chart: every chart row, and beneath each analytic one its allocation codes.
    std::vector<TnLinhaCtbGer> cruzado;
    int id = 0;
    for (const TnLinhaPlanoCtbGer& p : plano) {
        // An allocation row takes the Id of its chart row. That keeps the two together in the
        // final order and lets the totals find the right analytic row when a classification
        // repeats.
        ++id;
        cruzado.push_back({.ContaPlano = p.Codigo,
                           .TipoConta = p.Tipo,
                           .Classificacao = p.Classif,
                           .DescrConta = p.Descr,
                           .ContaImob = p.ContaImob,
                           .Id = id,
                           .CodigoAlocacao = std::nullopt});
        if (p.Tipo == 1) continue;
        const auto it = porPrincipal.find(p.Codigo);
        if (it == porPrincipal.end()) continue;
        // The allocations of one code share this classification; CodigoAlocacao tells them apart.
        const std::string classif = ArrumarClassifCtbGer(mascaras, p.Classif);
        for (const TnAlocacaoCtbGer* a : it->second)
            cruzado.push_back({.ContaPlano = p.Codigo,
                               .TipoConta = 3,
                               .Classificacao = classif,
                               .DescrConta = a->Descr,
                               .ContaImob = p.ContaImob,
                               .Id = id,
                               .CodigoAlocacao = a->Alocacao});
    }

    // Repeated for all branches together (0) and for each branch; the charges go on the
    // allocation rows of their branch, and each branch 0 row sums its branches.
    std::vector<TnLinhaCtbGer> linhas;
    // Branch 0 is reserved for the rows of all branches, so estabs must not contain it.
    std::vector<int> todas{0};
    todas.insert(todas.end(), estabs.begin(), estabs.end());
    linhas.reserve(cruzado.size() * todas.size());
    for (int estab : todas)
        for (TnLinhaCtbGer l : cruzado) {
            l.CodigoEstab = estab;
            linhas.push_back(std::move(l));
        }
    // Both maps hold positions in linhas, so no row may be removed or moved until the charges are
    // placed. If a pair of codes is listed twice, the last row takes the charges.
    std::map<TnChaveValorCtbGer, std::size_t> alocacao;
    std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> todasFiliais;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const TnLinhaCtbGer& l = linhas[i];
        if (l.TipoConta != 3) continue;
        if (l.CodigoEstab == 0) todasFiliais[{l.ContaPlano, *l.CodigoAlocacao}] = i;
        else alocacao[{l.CodigoEstab, l.ContaPlano, *l.CodigoAlocacao}] = i;
    }
    for (const auto& [chave, v] : valores) {
        const auto it = alocacao.find(chave);
        if (it == alocacao.end()) continue; // a branch not listed or a code the chart lacks
        TnLinhaCtbGer& l = linhas[it->second];
        l.SaldoAnterior = v.Anterior;
        l.Movimento = v.Movimento;
        l.SaldoAtual = v.Anterior + v.Movimento;
        // The lookup cannot fail, since every allocation row was also created for branch 0.
        // Charges of 700 in branch 1 and 300 in branch 2 leave 1000 on the branch 0 row.
        Somar(linhas[todasFiliais.at({l.ContaPlano, *l.CodigoAlocacao})], l);
    }

    // Done after the charges have reached branch 0 and before the positions are indexed again for
    // the totals.
    if (opcoes.RelacionarFilial == 0)
        std::erase_if(linhas, [](const TnLinhaCtbGer& l) { return l.CodigoEstab != 0; });

    if (opcoes.TotalizarSintetica) {
        // Allocation rows add up into their analytic row and the synthetic levels above it.
        std::map<std::tuple<int, std::string, int>, std::size_t> analiticas;
        std::map<std::pair<int, std::string>, std::size_t> sinteticas;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            const TnLinhaCtbGer& l = linhas[i];
            if (l.TipoConta == 2) analiticas.emplace(std::tuple{l.CodigoEstab, l.Classificacao, l.Id}, i);
            if (l.TipoConta == 1) sinteticas.emplace(std::pair{l.CodigoEstab, l.Classificacao}, i);
        }
        const std::vector<TnLinhaCtbGer> origem = linhas;
        for (const TnLinhaCtbGer& a : origem) {
            if (a.TipoConta != 3 || Soma(a) == 0) continue;
            std::string c = kestro::RetirarUltimoNivelClassificacao(a.Classificacao);
            if (const auto it = analiticas.find({a.CodigoEstab, c, a.Id}); it != analiticas.end())
                Somar(linhas[it->second], a);
            for (c = kestro::RetirarUltimoNivelClassificacao(c); !c.empty();
                 c = kestro::RetirarUltimoNivelClassificacao(c)) {
                const auto it = sinteticas.find({a.CodigoEstab, c});
                // The climb ends at the first level without a synthetic row, so levels above such
                // a gap receive nothing from this allocation.
                if (it == sinteticas.end()) break;
                Somar(linhas[it->second], a);
            }
        }
    }

    if (!(opcoes.ListarMovimentoZero && opcoes.RelacionarFilial == 0)) {
        std::erase_if(linhas, [&](const TnLinhaCtbGer& l) {
            // With TotalizarSintetica off the chart rows hold no amounts, so they go here unless
            // zero rows are wanted.
            if (!opcoes.ListarMovimentoZero && Soma(l) == 0) return true;
            // Chart rows are shown for all branches together; the single branches appear through
            // their allocation rows. Under option 1 those also replace the branch 0 allocation
            // row.
            if (opcoes.RelacionarFilial != 0 && l.CodigoEstab != 0 && l.TipoConta != 3) return true;
            return opcoes.RelacionarFilial == 1 && l.CodigoEstab == 0 && l.TipoConta == 3;
        });
        if (opcoes.RelacionarFilial == 3) {
            // An allocation shown in fewer than two branches needs no row for all of them.
            std::map<std::pair<int, std::int64_t>, int> filiais;
            // Zero rows are already gone unless they are listed, so this counts the branches that
            // will be seen.
            for (const TnLinhaCtbGer& l : linhas)
                if (l.TipoConta == 3 && l.CodigoEstab != 0) ++filiais[{l.Id, *l.CodigoAlocacao}];
            std::erase_if(linhas, [&](const TnLinhaCtbGer& l) {
                if (l.TipoConta != 3 || l.CodigoEstab != 0) return false;
                const auto it = filiais.find({l.Id, *l.CodigoAlocacao});
                return it == filiais.end() || it->second < 2;
            });
        }
    }

    // An empty allocation code sorts before any filled one, and a parent's classification before
    // its longer children. Each chart row thus precedes its allocations, and branch 0 precedes the
    // single branches.
    std::stable_sort(linhas.begin(), linhas.end(), [](const TnLinhaCtbGer& a, const TnLinhaCtbGer& b) {
        return std::tie(a.Id, a.Classificacao, a.CodigoAlocacao, a.CodigoEstab, a.TipoConta) <
               std::tie(b.Id, b.Classificacao, b.CodigoAlocacao, b.CodigoEstab, b.TipoConta);
    });
    return linhas;
}

} // namespace ovex
