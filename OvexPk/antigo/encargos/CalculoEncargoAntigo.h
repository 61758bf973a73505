#pragma once
// The legacy structure's monthly charge formula and the merging of day rows, on plain rows. The
// calculators lay out an item's rows for one period (a whole month, or spans of days) in their
// work table, hand them here and copy the results back; keeping the arithmetic on plain values
// makes it exact (Fixo4) and fast over a company's whole set of items.
#include "kestro/core/Date.h"
#include "kestro/core/Fixo4.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ovex {

struct TnLinhaEncargoAntigo {
    int Dia = 31;                        // day the row was built for (31 for a whole month)
    int CodigoEmpresa = 0;
    std::int64_t CodigoPatrimonioObjCtb = 0;
    std::int64_t Codigo = 0;             // ledger account, cost centre or location charged
    std::optional<std::int64_t> ContaCtb; // ledger account of a split row
    kestro::Date DataInicial;
    kestro::Date DataFinal;
    kestro::Fixo4 ValorPatrimonio;
    int Quantidade = 0;
    std::optional<double> TaxaMensal;        // monthly rate in percent, truncated to 6 places
    std::optional<kestro::Fixo4> Percentual; // dated percentage, as a monthly rate in percent
    kestro::Fixo4 Encargo;
};

// What the formula knows of the item for the whole run.
struct TnItemEncargoAntigo {
    int ControleEncargo = 1;          // company's charge mode; 2 = "Considerar Valor Residual"
    kestro::Fixo4 PercentEncargo;     // annual rate in percent
    kestro::Date DataAquisicao;
    kestro::Fixo4 ValorPatrimonio;
    kestro::Fixo4 ValorBaixaTotal;    // written off before the period
    kestro::Fixo4 LimiteEncargo = kestro::Fixo4::FromInt(100); // percent of the value; 100 = no cap
    kestro::Fixo4 ValorEncargoAcum;   // accumulated before the fiscal year
    kestro::Fixo4 ValorEncTotal;      // calculated in the fiscal year before the period
};

// Whole months of useful life: 100 over the monthly rate (R / 12 as a double), truncated; when
// that is 0, 100 over the first row's percentage.
int MesesVidaUtilAntigo(const TnItemEncargoAntigo& item, const std::vector<TnLinhaEncargoAntigo>& linhas);
// Acquisition date plus the useful life in calendar months.
kestro::Date FimVidaUtilAntigo(const TnItemEncargoAntigo& item, const std::vector<TnLinhaEncargoAntigo>& linhas);

// Fills Encargo of every row in order, removing the rows that start after the end of useful life
// (except in mode 2). The cap by the remaining chargeable amount counts the charges of the rows
// before it in this run (same Codigo) and never gives a negative charge.
void CalcularEncargoLinhas(std::vector<TnLinhaEncargoAntigo>& linhas, const TnItemEncargoAntigo& item);

// Orders the rows by company, item, Codigo and start, and merges neighbours of equal value,
// Codigo, quantity and percentage into one row ending on the last absorbed row's start day.
void AgruparLinhasEncargo(std::vector<TnLinhaEncargoAntigo>& linhas);

} // namespace ovex
