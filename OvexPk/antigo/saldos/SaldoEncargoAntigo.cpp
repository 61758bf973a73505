/*
 * Works out the charge balance from rows already read, without touching the database.
 * MontarEstruturaSaldo chooses the chart codes, ValorEmVigor tells what is left of an item after
 * write-offs, SomarMovimento groups the item movement by code and branch, and MontarSaldo turns
 * structure and sums into ordered rows with totals. MontarDetalheSaldo goes back to the item
 * movement for the split per ledger account. The functions share no state; one's result is the
 * next one's input.
 */
#include "OvexPk/antigo/saldos/SaldoEncargoAntigo.h"

#include "kestro/core/Classificacao.h"
#include "kestro/core/Text.h"
#include "kestro/db/Inclusao.h"

#include <algorithm>

namespace ovex {

namespace {

// With both filters filled, a code passes if either accepts it; with neither, every code passes.
bool Escolhido(const TnContaPlanoSaldo& c, const TnFiltroEstruturaSaldo& f) {
    const bool porCodigo = !kestro::Trim(f.Codigos).empty();
    const bool porClassif = !kestro::Trim(f.Classifs).empty();
    const bool codigo = porCodigo && kestro::db::CheckInInclusion(kestro::Value(c.Codigo), f.Codigos);
    const bool classif = porClassif && kestro::db::CheckInInclusion(kestro::Value(c.Classif), f.Classifs);
    if (porCodigo && porClassif) return codigo || classif;
    if (porCodigo) return codigo;
    if (porClassif) return classif;
    return true;
}

bool EntraNaEstrutura(const TnContaPlanoSaldo& c, bool totalizar) {
    return c.Tipo == 2 || (c.Tipo == 1 && totalizar);
}

// Fixed-asset accounts and the synthetic accounts some of them lie beneath.
std::vector<TnContaPlanoSaldo> ContasImob(const std::vector<TnContaPlanoSaldo>& plano) {
    // Classifications above the fixed-asset accounts: an account at 1.2.03 adds 1.2 and 1. They
    // are gathered first because a synthetic account may be read before the accounts beneath it.
    std::set<std::string> acima;
    for (const TnContaPlanoSaldo& c : plano) {
        if (!c.ContaImob) continue;
        for (std::string p = kestro::RetirarUltimoNivelClassificacao(c.Classif); !p.empty();
             p = kestro::RetirarUltimoNivelClassificacao(p))
            acima.insert(p);
    }
    std::vector<TnContaPlanoSaldo> contas;
    for (const TnContaPlanoSaldo& c : plano)
        if (c.ContaImob || (c.Tipo == 1 && acima.count(kestro::Trim(c.Classif)))) contas.push_back(c);
    return contas;
}

bool PorClassif(const TnContaPlanoSaldo& a, const TnContaPlanoSaldo& b) {
    return std::tie(a.Classif, a.Codigo) < std::tie(b.Classif, b.Codigo);
}

} // namespace

std::vector<TnContaPlanoSaldo> MontarEstruturaSaldo(const std::vector<TnContaPlanoSaldo>& planoLido,
                                                    const TnFiltroEstruturaSaldo& filtro) {
    std::vector<TnContaPlanoSaldo> plano = filtro.SoContasImob ? ContasImob(planoLido) : planoLido;
    std::sort(plano.begin(), plano.end(), PorClassif);
    const bool filtrado = !kestro::Trim(filtro.Codigos).empty() || !kestro::Trim(filtro.Classifs).empty();
    std::vector<TnContaPlanoSaldo> estrutura;
    // Guards against repeats: a code may be chosen itself and also lie beneath a chosen synthetic
    // code.
    std::set<std::int64_t> incluidos;
    const auto incluir = [&](const TnContaPlanoSaldo& c) {
        if (incluidos.insert(c.Codigo).second) estrutura.push_back(c);
    };
    for (const TnContaPlanoSaldo& c : plano) {
        // An absent set filters nothing, while an empty one stops every code here.
        if (filtro.CodigosDosItens && !filtro.CodigosDosItens->count(c.Codigo)) continue;
        if (!Escolhido(c, filtro)) continue;
        // With totals off a chosen synthetic code is not listed, yet it still brings in its
        // analytic codes below.
        if (EntraNaEstrutura(c, filtro.TotalizarSintetica)) incluir(c);
        // A chosen synthetic code stands for everything beneath it, by whole levels.
        if (filtrado && c.Tipo == 1)
            for (const TnContaPlanoSaldo& s : plano)
                if (EntraNaEstrutura(s, filtro.TotalizarSintetica) && kestro::ClassificacaoAbaixoDe(s.Classif, c.Classif))
                    incluir(s);
    }
    std::sort(estrutura.begin(), estrutura.end(), PorClassif);
    return estrutura;
}

// A value of 10000 with 2500 written off leaves 7500; with 10000 written off nothing stands and
// the result is empty. Without write-offs the value comes back unchanged, even if it is zero.
std::optional<std::int64_t> ValorEmVigor(std::int64_t valor, const TnBaixasItemSaldo* baixas) {
    if (!baixas) return valor;
    if (baixas->Total || baixas->Desmembrado) return std::nullopt;
    const std::int64_t liquido = valor - baixas->ValorBaixa;
    if (liquido <= 0) return std::nullopt;
    return liquido;
}

std::map<TnChaveSaldo, TnSomaSaldo> SomarMovimento(const std::vector<TnMovimentoItemSaldo>& linhas) {
    std::map<TnChaveSaldo, TnSomaSaldo> somas;
    for (const TnMovimentoItemSaldo& l : linhas) {
        // The first row of a code and branch creates a sum of zeros.
        TnSomaSaldo& s = somas[{l.Codigo, l.Estab}];
        // The old accumulated charge belongs to the time before the range: 3000 accumulated and
        // 1200 charged before give 4200.
        s.Anterior += l.Acumulado + l.EncargoAnterior;
        s.Periodo += l.EncargoPeriodo;
        s.Aquisicao += l.Aquisicao;
    }
    return somas;
}

namespace {

struct TnLinhaTrabalho {
    TnSomaSaldo Soma;
    std::string Apelido;
};

TnLinhaSaldo Linha(const TnContaPlanoSaldo& c, int estab, const TnSomaSaldo& s, std::string apelido = {}) {
    return {.Codigo = c.Codigo,
            .Tipo = c.Tipo,
            .Classif = c.Classif,
            .Descr = c.Descr,
            .CodigoEstab = estab,
            .TotalAnterior = s.Anterior,
            .TotalPeriodo = s.Periodo,
            .TotalEncargo = s.Anterior + s.Periodo,
            .ApelidoEstab = std::move(apelido),
            .ValorAquisicao = s.Aquisicao};
}

void Somar(TnSomaSaldo& a, const TnSomaSaldo& b) {
    a.Anterior += b.Anterior;
    a.Periodo += b.Periodo;
    a.Aquisicao += b.Aquisicao;
}

// The acquisition value does not count, so a row that has nothing else is zero. Opposite amounts,
// such as 500 and -500, are not.
bool Zerada(const TnLinhaSaldo& l) {
    return l.TotalAnterior == 0 && l.TotalPeriodo == 0 && l.TotalEncargo == 0;
}

} // namespace

std::vector<TnLinhaSaldo> MontarSaldo(const std::vector<TnContaPlanoSaldo>& estrutura,
                                      const std::vector<TnEstabSaldo>& estabs,
                                      const std::map<TnChaveSaldo, TnSomaSaldo>& movimento,
                                      const TnOpcoesSaldo& opcoes) {
    // Both maps point into estrutura, which must stay unchanged meanwhile. For a repeated
    // classification the first synthetic code is used.
    std::map<std::int64_t, const TnContaPlanoSaldo*> porCodigo;
    std::map<std::string, const TnContaPlanoSaldo*> sinteticas;
    for (const TnContaPlanoSaldo& c : estrutura) {
        porCodigo.emplace(c.Codigo, &c);
        if (c.Tipo == 1) sinteticas.emplace(kestro::Trim(c.Classif), &c);
    }

    // Every analytic code has its row in every branch before any charge is read.
    std::map<TnChaveSaldo, TnLinhaTrabalho> trabalho;
    for (const TnEstabSaldo& e : estabs)
        for (const auto& [codigo, c] : porCodigo)
            if (c->Tipo == 2) trabalho[{codigo, e.Codigo}].Apelido = e.Apelido;
    // Movement of a code outside the structure is dropped. A branch missing from estabs still gets
    // a row, with an empty nickname, and counts in the consolidated total.
    for (const auto& [chave, soma] : movimento)
        if (porCodigo.count(chave.first)) trabalho[chave].Soma = soma;

    std::vector<TnLinhaSaldo> linhas;
    // The map is ordered by code and then branch, so the rows of a code are adjacent. The inner
    // loop moves the iterator past them, which is why the outer one has no step.
    for (auto it = trabalho.begin(); it != trabalho.end();) {
        const TnContaPlanoSaldo& c = *porCodigo.at(it->first.first);
        TnSomaSaldo total;
        for (; it != trabalho.end() && it->first.first == c.Codigo; ++it) {
            Somar(total, it->second.Soma);
            if (opcoes.RelacionarEstab != 0) linhas.push_back(Linha(c, it->first.second, it->second.Soma, it->second.Apelido));
        }
        TnLinhaSaldo consolidada = Linha(c, 0, total);
        // Where branch rows and consolidated rows are listed together, the consolidated one is
        // typed as a synthetic row above its branches.
        if (opcoes.RelacionarEstab == 2 || opcoes.RelacionarEstab == 3) consolidada.Tipo = 1;
        linhas.push_back(std::move(consolidada));
    }

    // Must run before the removals below: option 1 drops the consolidated rows these totals are
    // added up from.
    if (opcoes.TotalizarSintetica) {
        // Each row adds to every synthetic code above it, once per level, per branch; only the
        // totals of all branches are listed.
        std::vector<std::pair<std::string, TnSomaSaldo>> totais;
        std::map<std::string, std::size_t> posicao;
        for (const TnLinhaSaldo& l : linhas) {
            if (l.CodigoEstab != 0) continue;
            for (std::string c = kestro::Trim(l.Classif); !c.empty(); c = kestro::RetirarUltimoNivelClassificacao(c)) {
                // A level missing from the structure is skipped, not a stop: without 1.2, a row at
                // 1.2.03 still adds to 1.
                if (!sinteticas.count(c)) continue;
                // totais may move in memory as it grows, so its positions are kept instead of
                // references.
                auto [p, novo] = posicao.emplace(c, totais.size());
                if (novo) totais.push_back({c, {}});
                Somar(totais[p->second].second, {l.TotalAnterior, l.TotalPeriodo, l.ValorAquisicao});
            }
        }
        // Appended once the loop over linhas has ended, since adding rows during it would
        // invalidate the iteration.
        for (const auto& [classif, soma] : totais) linhas.push_back(Linha(*sinteticas.at(classif), 0, soma));
    }

    std::stable_sort(linhas.begin(), linhas.end(), [](const TnLinhaSaldo& a, const TnLinhaSaldo& b) {
        return std::tie(a.Classif, a.Codigo, a.Descr, a.CodigoEstab, a.Tipo) <
               std::tie(b.Classif, b.Codigo, b.Descr, b.CodigoEstab, b.Tipo);
    });

    std::erase_if(linhas, [&](const TnLinhaSaldo& l) {
        if (!opcoes.ListarMovimentoZero && Zerada(l)) return true;
        // Type 2 limits this to the consolidated rows of analytic codes; the synthetic totals,
        // also on branch 0, stay.
        return opcoes.RelacionarEstab == 1 && l.CodigoEstab == 0 && l.Tipo == 2;
    });
    if (opcoes.RelacionarEstab == 3) {
        // A code shown in one branch only needs no row for all branches.
        std::map<std::pair<std::string, std::int64_t>, int> filiais;
        for (const TnLinhaSaldo& l : linhas)
            if (l.CodigoEstab != 0) ++filiais[{l.Classif, l.Codigo}];
        std::erase_if(linhas, [&](const TnLinhaSaldo& l) {
            auto f = filiais.find({l.Classif, l.Codigo});
            // Synthetic totals have no branch rows, so they are not found in the map and stay.
            return l.CodigoEstab == 0 && f != filiais.end() && f->second == 1;
        });
    }
    return linhas;
}

std::vector<TnLinhaDetalheSaldo> MontarDetalheSaldo(const std::vector<TnMovimentoItemSaldo>& linhas,
                                                    const std::set<std::int64_t>& codigos, bool porEstab) {
    std::map<std::tuple<int, std::int64_t, std::int64_t>, TnLinhaDetalheSaldo> detalhe;
    for (const TnMovimentoItemSaldo& l : linhas) {
        // An item without a positive charge in the range is left out entirely, including its
        // accumulated charge.
        if (l.EncargoPeriodo <= 0 || !codigos.count(l.Codigo)) continue;
        // Without branches everything falls on branch 0, so the same code and account merge across
        // branches.
        const int estab = porEstab ? l.Estab : 0;
        TnLinhaDetalheSaldo& d = detalhe[{estab, l.Codigo, l.Conta}];
        d.CodigoEstab = estab;
        d.Codigo = l.Codigo;
        d.Conta = l.Conta;
        d.ValorTotal += l.EncargoPeriodo;
        // With 3000 accumulated, 1200 before the range and 300 within it, ValorTotal grows by 300
        // and ValorTotalAcum by 4500.
        d.ValorTotalAcum += l.Acumulado + l.EncargoAnterior + l.EncargoPeriodo;
    }
    std::vector<TnLinhaDetalheSaldo> out;
    out.reserve(detalhe.size());
    // The map's key order gives the rows by branch, code and account.
    for (auto& [chave, d] : detalhe) out.push_back(d);
    return out;
}

} // namespace ovex
