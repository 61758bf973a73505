/*
 * Lays out the rows on which one item's monthly charge is calculated, either for the item's own
 * ledger account or split over its allocations. Both builders make one row per day, with the
 * value, quantity and rate in force that day, and AgruparLinhasEncargo then merges equal days into
 * spans. An item with nothing changing in the month skips this and gets a single row. The charge
 * itself is left unset for CalcularEncargoLinhas. Days are built in the month of DataInicial, so a
 * call covers one month.
 */
#include "OvexPk/antigo/encargos/EstruturaEncargoAntigo.h"

#include "kestro/core/Numbers.h"

#include <algorithm>
#include <tuple>

namespace ovex {

using kestro::Date;
using kestro::Fixo4;

namespace {

bool MesmoMes(Date a, Date b) { return a.Year() == b.Year() && a.Month() == b.Month(); }

// Both ends of a range count as covered. Where ranges overlap, the first in the list wins. The
// pointer leads into the caller's vector, and null means the item's own rate applies.
const TnPercentualItemAntigo* ProcurarPercentual(const std::vector<TnPercentualItemAntigo>& percentuais, Date dia) {
    for (const auto& p : percentuais)
        if (p.DataInicial <= dia && dia <= p.DataFinal) return &p;
    return nullptr;
}

// Two inclusive ranges meet when one starts inside the other. For February, 20 January to 10
// February meets the first test and 15 February to 31 December the second; a range ending on 31
// January meets neither.
bool TocaPeriodo(const TnPercentualItemAntigo& p, Date ini, Date fim) {
    return (p.DataInicial <= ini && ini <= p.DataFinal) || (ini <= p.DataInicial && p.DataInicial <= fim);
}

// The rate of a day: the dated percentage covering it as a monthly rate, or the item's own.
void AplicarTaxa(TnLinhaEncargoAntigo& linha, const std::vector<TnPercentualItemAntigo>& percentuais, Date dia,
                 double taxaMensal) {
    // Exactly one of the two rates stays set, because CalcularEncargoLinhas chooses its formula by
    // the presence of TaxaMensal: that rate is shared out by days, the percentage is not. A dated
    // 10% a year is truncated to 0.833333 and then held as 0.8333.
    if (const auto* p = ProcurarPercentual(percentuais, dia)) {
        linha.Percentual = Fixo4::FromDouble(kestro::TruncateValor(p->Percentual.ToDouble() / 12.0, 6));
        linha.TaxaMensal.reset();
    } else {
        linha.TaxaMensal = taxaMensal;
        linha.Percentual.reset();
    }
}

// The limit is a percentage: 1000.00 with a limit of 80 gives 800.00, and 100 leaves the value
// whole. The product is formed in 128 bits because both factors carry the four-decimal scale.
Fixo4 AplicarLimite(Fixo4 valor, Fixo4 limite) {
    return Fixo4::FromRatioCentavos(__int128(valor.Raw()) * limite.Raw(), __int128(Fixo4::Escala) * 100);
}

TnLinhaEncargoAntigo LinhaBase(const TnItemPeriodoAntigo& item, int dia, std::int64_t codigo, Date data) {
    TnLinhaEncargoAntigo l;
    l.Dia = dia;
    l.CodigoEmpresa = item.CodigoEmpresa;
    l.CodigoPatrimonioObjCtb = item.CodigoPatrimonioObjCtb;
    l.Codigo = codigo;
    l.DataInicial = data;
    return l;
}

} // namespace

// Truncates instead of rounding: 20% a year gives 1.666666 a month, not 1.666667.
double TaxaMensalAntiga(Fixo4 percentualAnual) { return kestro::TruncateValor(percentualAnual.ToDouble() / 12.0, 6); }

std::vector<TnLinhaEncargoAntigo> EstruturarEncargoItem(const TnItemPeriodoAntigo& item,
                                                        const std::vector<TnBaixaItemAntigo>& baixas,
                                                        const std::vector<TnPercentualItemAntigo>& percentuais,
                                                        Fixo4 limiteConta) {
    std::vector<TnLinhaEncargoAntigo> linhas;
    // The period's write-offs are subtracted again day by day below, so ValorBaixaTotal and
    // QuantidadeBaixas must not already include the ones passed in baixas.
    Fixo4 valor = (item.ValorPatrimonio - item.ValorBaixaTotal).Round2();
    int quantidade = item.Quantidade - item.QuantidadeBaixas;
    const double taxa = TaxaMensalAntiga(item.PercentEncargo);
    bool temPercentual = std::any_of(percentuais.begin(), percentuais.end(), [&](const auto& p) {
        return TocaPeriodo(p, item.DataInicial, item.DataFinal);
    });

    // Nothing can change within the month here, so one row from its first to its last day is
    // enough. Its day is 31 even in a shorter month, and its end date is set directly because it
    // does not go through the grouping.
    if (!MesmoMes(item.DataAquisicao, item.DataInicial) && baixas.empty() && !temPercentual) {
        auto l = LinhaBase(item, 31, item.ContaCtb, kestro::StartOfTheMonth(item.DataInicial));
        l.DataFinal = kestro::EndOfTheMonth(item.DataInicial);
        l.ValorPatrimonio = AplicarLimite(valor, limiteConta);
        l.Quantidade = quantidade;
        l.TaxaMensal = taxa;
        linhas.push_back(l);
        return linhas;
    }

    // An item acquired on the 10th of the period's month starts on day 10; one acquired before the
    // period starts on day 1.
    int primeiro = item.DataInicial > item.DataAquisicao ? 1 : item.DataAquisicao.Day();
    int ultimo = kestro::DaysInMonth(item.DataFinal.Year(), item.DataFinal.Month());
    bool baixaTotal = false;
    for (int d = primeiro; d <= ultimo; ++d) {
        // The last day comes from the month of DataFinal but the date from that of DataInicial, so
        // the loop stops if the latter is shorter.
        if (!Date::IsValidYMD(item.DataInicial.Year(), item.DataInicial.Month(), d)) break;
        Date dia = Date::FromYMD(item.DataInicial.Year(), item.DataInicial.Month(), d);
        // A write-off lowers the value from the day after it (only the first of each date counts).
        Date vespera = dia.AddDays(-1);
        // With a value of 1000 and a write-off of 300 on the 10th, days 1 to 10 keep 1000 and day
        // 11 onwards has 700, which the grouping turns into two rows. On day 1 this looks at the
        // last day of the previous month.
        auto baixa = std::find_if(baixas.begin(), baixas.end(), [&](const auto& b) { return b.DataBaixa == vespera; });
        if (baixa != baixas.end()) {
            valor = valor - baixa->ValorBaixa.Round2();
            quantidade -= baixa->QuantidadeBaixa;
            if (baixa->Baixa == 2) baixaTotal = true;
        }
        // The flag stays set, so the remaining days are zero even if the written-off amount did
        // not match the value exactly. Those rows are kept and receive a zero charge.
        if (baixaTotal) valor = Fixo4{};
        auto l = LinhaBase(item, d, item.ContaCtb, dia);
        l.ValorPatrimonio = AplicarLimite(valor, limiteConta);
        l.Quantidade = quantidade;
        AplicarTaxa(l, percentuais, dia, taxa);
        linhas.push_back(l);
    }
    // The daily rows have no end date until this call gives each merged span its last day.
    AgruparLinhasEncargo(linhas);
    return linhas;
}

// Here Codigo is the allocation and the ledger account goes to ContaCtb. The allocation values are
// used without a limit or write-offs. Both lists are taken by value because they are sorted and
// trimmed.
std::vector<TnLinhaEncargoAntigo> EstruturarEncargoRateio(const TnItemPeriodoAntigo& item,
                                                          std::vector<TnAlocacaoAntiga> alocacoes,
                                                          std::vector<TnAlocacaoAntiga> anteriores,
                                                          const std::vector<TnEncargoCtbAntigo>& encargosCtb,
                                                          const std::vector<TnPercentualItemAntigo>& percentuais,
                                                          Date inicioUso) {
    std::vector<TnLinhaEncargoAntigo> linhas;
    auto ordem = [](const TnAlocacaoAntiga& a, const TnAlocacaoAntiga& b) {
        return std::tie(a.DataLctoPat, a.CodigoAlocacao) < std::tie(b.DataLctoPat, b.CodigoAlocacao);
    };
    std::stable_sort(alocacoes.begin(), alocacoes.end(), ordem);
    // Earlier allocations matter only until the first current one starts. With a period from 1 May
    // and a first share dated 10 May, days 1 to 9 use the earlier list; a share dated 1 May makes
    // it unnecessary.
    bool usarAnteriores = alocacoes.empty() || alocacoes.front().DataLctoPat > item.DataInicial;
    if (!usarAnteriores) anteriores.clear();
    std::stable_sort(anteriores.begin(), anteriores.end(), ordem);
    if (alocacoes.empty() && anteriores.empty()) return linhas;

    Date inicio = std::max({item.DataInicial, item.DataAquisicao, inicioUso});
    // A start of use after the period means no split in it (days of the period's month are built
    // from the period, so a later month's day must not stand for one of this month).
    if (inicio > item.DataFinal) return linhas;
    const double taxa = TaxaMensalAntiga(item.PercentEncargo);
    int ultimo = kestro::DaysInMonth(item.DataFinal.Year(), item.DataFinal.Month());

    auto contaDoDia = [&](Date dia) -> std::int64_t {
        for (const auto& e : encargosCtb)
            if (e.DataInicial <= dia && dia <= e.DataFinal) return e.ContaCtb;
        return 0;
    };
    auto acrescentar = [&](const TnAlocacaoAntiga& a, Date dia, Fixo4 valor) {
        std::int64_t conta = contaDoDia(dia);
        if (conta == 0) return; // no ledger charge covers the day
        auto l = LinhaBase(item, dia.Day(), a.CodigoAlocacao, dia);
        // Provisional: the grouping replaces it with the last day of the merged span.
        l.DataFinal = item.DataFinal;
        l.ContaCtb = conta;
        l.ValorPatrimonio = valor;
        l.Quantidade = a.Quantidade;
        AplicarTaxa(l, percentuais, dia, taxa);
        linhas.push_back(l);
    };

    for (int d = inicio.Day(); d <= ultimo; ++d) {
        if (!Date::IsValidYMD(item.DataInicial.Year(), item.DataInicial.Month(), d)) break;
        Date dia = Date::FromYMD(item.DataInicial.Year(), item.DataInicial.Month(), d);
        // The shares dated on the latest date up to the day; older ones are superseded for good.
        Date ultimaData;
        bool achou = false;
        // The list is in date order, so the last match is the latest date.
        for (const auto& a : alocacoes)
            if (a.DataLctoPat <= dia) { ultimaData = a.DataLctoPat; achou = true; }
        if (achou) {
            // Days only move forward, so a superseded share cannot be needed again. Shares with
            // the same latest date all stay, and each gives a row for the day.
            std::erase_if(alocacoes, [&](const auto& a) { return a.DataLctoPat < ultimaData; });
            for (const auto& a : alocacoes)
                if (a.DataLctoPat == ultimaData) acrescentar(a, dia, a.ValorPatrimonio.Round2());
        } else {
            // The whole earlier list is charged, whatever its dates, so it must hold only shares
            // that apply together.
            for (const auto& a : anteriores) acrescentar(a, dia, a.ValorPatrimonio);
        }
    }
    // Two shares over 30 days arrive as 60 alternating rows; the sort inside brings each Codigo
    // together so that equal days can merge.
    AgruparLinhasEncargo(linhas);
    return linhas;
}

} // namespace ovex
