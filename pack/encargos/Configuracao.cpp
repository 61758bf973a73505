/*
 * Works out, for each depreciation method, which fraction of the amount still to charge falls in a
 * given month. Constructors round the useful life to whole months and the unit figures to
 * hundredths; PesoDoMes then answers in 128-bit integers, so the fraction itself carries no
 * rounding. Nothing is remembered between calls: the month's position arrives in MesDaVida, so
 * months may be asked for in any order. Once the life or capacity is used up, the answer is
 * everything that is left.
 */
#include "pack/encargos/Configuracao.h"

#include <cmath>

namespace pack {

namespace {

using kestro::Date;

// The zero is in the weight, not in the remainder: a remainder of 0 or less would mean the
// opposite, that the month takes all that is left.
constexpr Peso Nada{0, 1};
constexpr Peso Tudo{1, 1};

// To the nearest whole month, so a life of 59.6 counts as 60.
int Meses(double vidaUtil) { return int(std::llround(vidaUtil)); }

} // namespace

// Method 1 is tested first, so a fiscal configuration belongs to the fiscal book whatever its
// TipoConfiguracao.
Livro IConfiguracao::LivroDaConfiguracao() const {
    if (TipoDepreciacao() == 1) return Livro::Fiscal;
    return TipoConfiguracao() == 2 ? Livro::Justo : Livro::Societario;
}

// Any configuration type but 2 is kept as 1, so later code has two values to deal with.
TConfiguracaoBase::TConfiguracaoBase(std::int64_t codigoCfg, std::int64_t codigoBem, Date dataInicial,
                                     Date dataFinal, double valorSocietario, std::int64_t contaCtbEncargo,
                                     double valorResidual, double encargoAcumulado, int tipoConfiguracao)
    : FCodigoCfg(codigoCfg), FCodigoBem(codigoBem), FDataInicial(dataInicial), FDataFinal(dataFinal),
      FValorSocietario(valorSocietario), FContaCtbEncargo(contaCtbEncargo), FValorResidual(valorResidual),
      FEncargoAcumulado(encargoAcumulado), FTipoConfiguracao(tipoConfiguracao == 2 ? 2 : 1) {}

TConfiguracaoFiscal::TConfiguracaoFiscal(std::int64_t codigoCfg, std::int64_t codigoBem, double percentualEncargo,
                                         Date dataInicial, Date dataFinal, std::int64_t contaCtbEncargo,
                                         double encargoAcumulado)
    : TConfiguracaoBase(codigoCfg, codigoBem, dataInicial, dataFinal, 0, contaCtbEncargo, 0, encargoAcumulado, 1),
      FPercentual(percentualEncargo) {}

// At 10% a year r is 1000. With nothing charged at the start, month 1 gives 1000v / 120000v, or
// 1/120, and month 120 gives 1000v / 1000v, all that is left. If half the value was already
// charged, month 1 gives 1/60. Past the end the denominator falls to 0 or below, which also means
// everything.
Peso TConfiguracaoFiscal::PesoDoMes(const MesDaVida& m) const {
    const Inteiro r = Centavos(FPercentual); // rate in hundredths of a percent point
    if (r <= 0 || m.K < 1) return Nada;
    // Remaining months of the life = 1200 (1 - a) / r - (k - 1), a = charged / value at the
    // start; over the denominator value × 100 so everything stays whole.
    const Inteiro v = m.ValorInicio > 0 ? m.ValorInicio : 1;
    // Without a positive starting value the charged part is dropped too, and the schedule runs as
    // for an asset with nothing charged yet.
    const Inteiro a = m.ValorInicio > 0 ? m.AcumuladoInicio : 0;
    return Peso{r * v, Inteiro(120000) * (v - a) - r * (m.K - 1) * v};
}

TConfiguracaoLinhaReta::TConfiguracaoLinhaReta(std::int64_t codigoCfg, std::int64_t codigoBem, double vidaUtil,
                                               Date dataInicial, Date dataFinal, double valorSocietario,
                                               std::int64_t contaCtbEncargo, double valorResidual,
                                               double encargoAcumulado, int tipoConfiguracao)
    : TConfiguracaoBase(codigoCfg, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo,
                        valorResidual, encargoAcumulado, tipoConfiguracao),
      FVidaUtil(Meses(vidaUtil)) {}

// The weight is 1 over the months left, this one included: with a life of 60, month 1 takes 1/60
// of the remainder, month 2 takes 1/59 and month 60 takes it all. A life of 0 charges nothing.
Peso TConfiguracaoLinhaReta::PesoDoMes(const MesDaVida& m) const {
    if (FVidaUtil <= 0 || m.K < 1) return Nada;
    if (m.K > FVidaUtil) return Tudo;
    return Peso{1, Inteiro(FVidaUtil) - m.K + 1};
}

TConfiguracaoSaldoDecrescente::TConfiguracaoSaldoDecrescente(std::int64_t codigoCfg, std::int64_t codigoBem,
                                                             double vidaUtil, Date dataInicial, Date dataFinal,
                                                             Date dataAquisicao, double valorSocietario,
                                                             std::int64_t contaCtbEncargo, double valorResidual,
                                                             double encargoAcumulado, int tipoConfiguracao)
    : TConfiguracaoBase(codigoCfg, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo,
                        valorResidual, encargoAcumulado, tipoConfiguracao),
      FVidaUtil(Meses(vidaUtil)), FDataAquisicao(dataAquisicao) {}

// For a life of 3 the months give 6/12, 4/6 and 2/2 of what remains, which is 3/6, 2/6 and 1/6 of
// the whole.
Peso TConfiguracaoSaldoDecrescente::PesoDoMes(const MesDaVida& m) const {
    if (FVidaUtil <= 0 || m.K < 1) return Nada;
    if (m.K > FVidaUtil) return Tudo;
    const Inteiro resta = Inteiro(FVidaUtil) - m.K + 1; // this month's digit
    return Peso{2 * resta, resta * (resta + 1)};        // both doubled: the digits' sum is n(n+1)/2
}

// The denominator is twice the digits from k to n. For a life of 3 the months give 2/12, 4/10 and
// 6/6 of what remains, which is 1/6, 2/6 and 3/6 of the whole.
Peso TConfiguracaoSaldoCrescente::PesoDoMes(const MesDaVida& m) const {
    if (FVidaUtil <= 0 || m.K < 1) return Nada;
    if (m.K > FVidaUtil) return Tudo;
    const Inteiro n = FVidaUtil, k = m.K;
    return Peso{2 * k, n * (n + 1) - (k - 1) * k};
}

TConfiguracaoUnidadeProduzida::TConfiguracaoUnidadeProduzida(
    std::int64_t codigoCfg, std::int64_t codigoBem, double producaoTotal, double producaoMensal, Date dataInicial,
    Date dataFinal, double valorSocietario, std::int64_t contaCtbEncargo,
    std::shared_ptr<const UnidadesPorMes> unidades, double valorResidual, double encargoAcumulado,
    int tipoConfiguracao)
    : TConfiguracaoBase(codigoCfg, codigoBem, dataInicial, dataFinal, valorSocietario, contaCtbEncargo,
                        valorResidual, encargoAcumulado, tipoConfiguracao),
      FTotal(Centavos(producaoTotal)), FMensal(Centavos(producaoMensal)), FUnidades(std::move(unidades)) {}

// A stored figure of 0 counts as a month without production; the estimate stands in only where the
// month has no entry.
std::int64_t TConfiguracaoUnidadeProduzida::UnidadesDoMes(Date inicioMes) const {
    if (FUnidades) {
        auto it = FUnidades->find(inicioMes);
        if (it != FUnidades->end()) return it->second;
    }
    return FMensal;
}

// Goes by calendar months from the configuration's start, not by K. With a total of 1000 units, an
// estimate of 100 and 150 stored for the second month, the third month has 200 + 50 units before
// it and weighs 100 / 750.
Peso TConfiguracaoUnidadeProduzida::PesoDoMes(const MesDaVida& m) const {
    if (FTotal <= 0) return Nada;
    const Date inicio = kestro::StartOfTheMonth(DataInicial());
    const Date mes = kestro::StartOfTheMonth(m.FimMes);
    if (mes < inicio) return Nada;
    // Units of the configuration's earlier months: the estimate for each, corrected by the
    // figures stored for them.
    const int anteriores = kestro::MonthIndexDiff(inicio, mes);
    Inteiro consumidas = Inteiro(FMensal) * anteriores;
    if (FUnidades)
        for (auto it = FUnidades->lower_bound(inicio); it != FUnidades->end() && it->first < mes; ++it)
            consumidas += Inteiro(it->second) - FMensal;
    const Inteiro restante = Inteiro(FTotal) - Inteiro(FMensal) * m.MesesAnteriores - consumidas;
    // Capacity already used up: the rest is charged now, even in a month without units.
    if (restante <= 0) return Tudo;
    return Peso{UnidadesDoMes(mes), restante};
}

} // namespace pack
