#include "OvexPk/antigo/encargos/CalculoEncargoAntigo.h"

#include "kestro/core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace ovex {

using kestro::Date;
using kestro::Fixo4;

namespace {

constexpr int kModoValorResidual = 2;
// A rate near zero would give a useful life of millions of years; past this it makes no difference.
constexpr int kMaxMesesVidaUtil = 12 * 1000;

// Days of the month for the formula: 30 for a month shorter than that (February).
int DiasMesFormula(Date d) { return std::max(30, kestro::DaysInMonth(d.Year(), d.Month())); }

bool UltimoDiaDoMes(Date d) { return d == kestro::EndOfTheMonth(d); }

bool MesmoMes(Date a, Date b) { return a.Year() == b.Year() && a.Month() == b.Month(); }

// Days a rate row is charged for in its month.
int DiasCobrados(const TnLinhaEncargoAntigo& l, int diasMes) {
    if (UltimoDiaDoMes(l.DataFinal)) {
        if (l.DataInicial.Day() == 1) return diasMes;
        return diasMes - l.DataInicial.Day(); // the start day itself is not counted
    }
    return (l.DataFinal - l.DataInicial) + 1;
}

// Monthly rate row: V × T / 100 held, rounded to cents, then the share of the month's days held.
Fixo4 EncargoPorTaxa(const TnLinhaEncargoAntigo& l) {
    int diasMes = DiasMesFormula(l.DataInicial);
    std::int64_t taxa6 = kestro::EscalarDecimal(*l.TaxaMensal, 6);
    Fixo4 e1 = Fixo4::FromRatio(__int128(l.ValorPatrimonio.Raw()) * taxa6, __int128(100'000'000));
    return Fixo4::FromRatio(__int128(e1.Round2().Raw()) * DiasCobrados(l, diasMes), diasMes);
}

// Dated percentage row: V × P / 100 held, no day proration.
Fixo4 EncargoPorPercentual(const TnLinhaEncargoAntigo& l) {
    Fixo4 p = l.Percentual.value_or(Fixo4{});
    return Fixo4::FromRatio(__int128(l.ValorPatrimonio.Raw()) * p.Raw(), __int128(1'000'000));
}

// The month in which useful life ends: the annual rate's twelfth on the row's value for the days up
// to the end of life, each step held at four decimals.
Fixo4 EncargoFimVida(const TnLinhaEncargoAntigo& l, const TnItemEncargoAntigo& item, Date fimVida) {
    int diasMes = DiasMesFormula(l.DataInicial);
    int dias = (fimVida - l.DataInicial) + 1;
    Fixo4 e = Fixo4::FromRatio(__int128(l.ValorPatrimonio.Raw()) * item.PercentEncargo.Raw(),
                               __int128(Fixo4::Escala) * 12);
    e = e.DivInt(100);
    e = e.MulInt(dias);
    return e.DivInt(diasMes);
}

Fixo4 NaoNegativo(Fixo4 v) { return v < Fixo4{} ? Fixo4{} : v; }

} // namespace

int MesesVidaUtilAntigo(const TnItemEncargoAntigo& item, const std::vector<TnLinhaEncargoAntigo>& linhas) {
    // The monthly rate is a double and the quotient is taken as a double (10% gives 120 months).
    double meses = std::trunc(kestro::Dividir(100.0, item.PercentEncargo.ToDouble() / 12.0));
    if (meses == 0 && !linhas.empty() && linhas.front().Percentual)
        meses = std::trunc(kestro::Dividir(100.0, linhas.front().Percentual->ToDouble()));
    if (!(meses > 0)) return 0;
    return int(std::min<double>(meses, kMaxMesesVidaUtil));
}

Date FimVidaUtilAntigo(const TnItemEncargoAntigo& item, const std::vector<TnLinhaEncargoAntigo>& linhas) {
    return kestro::IncMonth(item.DataAquisicao, MesesVidaUtilAntigo(item, linhas));
}

void CalcularEncargoLinhas(std::vector<TnLinhaEncargoAntigo>& linhas, const TnItemEncargoAntigo& item) {
    const bool modoResidual = item.ControleEncargo == kModoValorResidual;
    const Date fimVida = FimVidaUtilAntigo(item, linhas);
    const Fixo4 cem = Fixo4::FromInt(100);
    Fixo4 base = item.ValorPatrimonio - item.ValorBaixaTotal;
    if (item.LimiteEncargo != cem)
        base = Fixo4::FromRatio(__int128(base.Raw()) * item.LimiteEncargo.Raw(), __int128(Fixo4::Escala) * 100);
    const Fixo4 jaCobrado = item.ValorEncargoAcum + item.ValorEncTotal;
    // Charges of the rows before, per Codigo: they use up the same remaining amount.
    std::map<std::int64_t, Fixo4> cobradoNaExecucao;

    std::vector<TnLinhaEncargoAntigo> saida;
    saida.reserve(linhas.size());
    for (auto& l : linhas) {
        if (!modoResidual && l.DataInicial > fimVida) continue;
        if (l.ValorPatrimonio.IsZero()) {
            l.Encargo = Fixo4{};
            saida.push_back(l);
            continue;
        }
        Fixo4& anteriores = cobradoNaExecucao[l.Codigo];
        Fixo4 e = l.TaxaMensal ? EncargoPorTaxa(l) : EncargoPorPercentual(l);
        if (!modoResidual && MesmoMes(l.DataInicial, fimVida)) {
            e = EncargoFimVida(l, item, fimVida);
            Fixo4 restante = l.ValorPatrimonio - (jaCobrado + anteriores);
            if (e > restante) e = NaoNegativo(restante);
            if (l.DataInicial.Day() == 1 && l.DataFinal > fimVida) l.DataFinal = fimVida;
        } else if (l.TaxaMensal && (modoResidual || kestro::MonthIndexDiff(l.DataInicial, fimVida) > 1)) {
            Fixo4 restante = base - jaCobrado - anteriores;
            if (e > restante) e = NaoNegativo(restante);
        }
        l.Encargo = e.Round2();
        anteriores += l.Encargo;
        saida.push_back(l);
    }
    linhas = std::move(saida);
}

void AgruparLinhasEncargo(std::vector<TnLinhaEncargoAntigo>& linhas) {
    if (linhas.empty()) return;
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) {
        return std::tie(a.CodigoEmpresa, a.CodigoPatrimonioObjCtb, a.Codigo, a.DataInicial) <
               std::tie(b.CodigoEmpresa, b.CodigoPatrimonioObjCtb, b.Codigo, b.DataInicial);
    });
    auto iguais = [](const TnLinhaEncargoAntigo& a, const TnLinhaEncargoAntigo& b) {
        return a.CodigoEmpresa == b.CodigoEmpresa && a.CodigoPatrimonioObjCtb == b.CodigoPatrimonioObjCtb &&
               a.Codigo == b.Codigo && a.ValorPatrimonio == b.ValorPatrimonio && a.Quantidade == b.Quantidade &&
               a.Percentual.value_or(Fixo4{}) == b.Percentual.value_or(Fixo4{});
    };
    std::vector<TnLinhaEncargoAntigo> grupos;
    Date ultimoDia = linhas.front().DataInicial;
    grupos.push_back(linhas.front());
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        if (iguais(grupos.back(), linhas[i])) {
            ultimoDia = linhas[i].DataInicial;
            continue;
        }
        grupos.back().DataFinal = ultimoDia;
        grupos.push_back(linhas[i]);
        ultimoDia = linhas[i].DataInicial;
    }
    grupos.back().DataFinal = ultimoDia;
    linhas = std::move(grupos);
}

} // namespace ovex
