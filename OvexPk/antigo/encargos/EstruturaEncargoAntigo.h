#pragma once
// How the legacy calculators lay out one item's rows for a month before the charge formula runs:
// the item's own ledger rows (a whole month, or day rows around write-offs, dated percentages and
// the acquisition day) and its split over dated cost-centre or location shares, on the days its
// ledger rows cover. Plain data in, plain rows out; the calculators read and write the database.
#include "OvexPk/antigo/encargos/CalculoEncargoAntigo.h"

#include <vector>

namespace ovex {

struct TnBaixaItemAntigo {
    kestro::Date DataBaixa;
    kestro::Fixo4 ValorBaixa;
    int QuantidadeBaixa = 0;
    int Baixa = 1; // 2 = the item written off completely
};

struct TnPercentualItemAntigo {
    kestro::Date DataInicial;
    kestro::Date DataFinal;
    kestro::Fixo4 Percentual; // annual percentage
};

struct TnItemPeriodoAntigo {
    int CodigoEmpresa = 0;
    std::int64_t CodigoPatrimonioObjCtb = 0;
    std::int64_t ContaCtb = 0;
    kestro::Date DataInicial; // the period: one calendar month
    kestro::Date DataFinal;
    kestro::Date DataAquisicao;
    kestro::Fixo4 ValorPatrimonio;
    kestro::Fixo4 ValorBaixaTotal; // write-offs before the period
    int Quantidade = 0;
    int QuantidadeBaixas = 0;
    kestro::Fixo4 PercentEncargo;  // annual rate in percent
};

// A row of the item's ledger charges in the period, as the split reads it back.
struct TnEncargoCtbAntigo {
    kestro::Date DataInicial;
    kestro::Date DataFinal;
    std::int64_t ContaCtb = 0;
};

struct TnAlocacaoAntiga {
    kestro::Date DataLctoPat;
    std::int64_t CodigoAlocacao = 0; // cost centre or location
    kestro::Fixo4 ValorPatrimonio;
    int Quantidade = 0;
};

// The item's monthly rate: the annual rate over 12, truncated to six places.
double TaxaMensalAntiga(kestro::Fixo4 percentualAnual);

// The item's ledger rows for the period. `baixas` are the write-offs dated in the period, by date;
// `limiteConta` is the account's charge limit in percent (100 = the whole value).
std::vector<TnLinhaEncargoAntigo> EstruturarEncargoItem(const TnItemPeriodoAntigo& item,
                                                        const std::vector<TnBaixaItemAntigo>& baixas,
                                                        const std::vector<TnPercentualItemAntigo>& percentuais,
                                                        kestro::Fixo4 limiteConta);

// The item's split rows for the period. `alocacoes` are the shares dated in the period,
// `anteriores` those of the latest share date before it; `inicioUso` is the company's start of use
// of cost centres or locations. Days from the latest of the period start, the acquisition and the
// start of use; none when that falls after the period.
std::vector<TnLinhaEncargoAntigo> EstruturarEncargoRateio(const TnItemPeriodoAntigo& item,
                                                          std::vector<TnAlocacaoAntiga> alocacoes,
                                                          std::vector<TnAlocacaoAntiga> anteriores,
                                                          const std::vector<TnEncargoCtbAntigo>& encargosCtb,
                                                          const std::vector<TnPercentualItemAntigo>& percentuais,
                                                          kestro::Date inicioUso);

} // namespace ovex
