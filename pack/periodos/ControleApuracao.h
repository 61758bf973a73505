#pragma once
// ControleApuracao: the months of a company for which the legacy charge calculation ran
// (PERIODOAPURADOPAT). Calculated months run without gaps from the fiscal-year start, so "a
// later month is calculated" also means "this date's month is calculated". Every read and write
// runs in the caller's transaction.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <string_view>

namespace kestro {
class TnClientDataSet;
}
namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TOvexDMControleApuracao {
public:
    explicit TOvexDMControleApuracao(kestro::app::Context& context) : FContext(context) {}

    // True: a calculated month ends on or after the date (the date is covered). False: a
    // calculated month starts after the date.
    bool ProcurarApuracao(int empresa, kestro::Date data, bool flag) const;
    // A calculated month overlaps [de, ate].
    bool TemAlgumaApuracao(int empresa, kestro::Date de, kestro::Date ate) const;
    // Calculations exist after the date (flag False: months starting after it; True: as
    // ProcurarApuracao with True).
    bool CarregarPosterior(int empresa, kestro::Date data, bool flag) const;
    // False when the date in `campo` of the data set's current row lies in a calculated period of
    // the row's company (the current company when the data set has none); an empty date passes.
    bool ValidarDataApuracao(const kestro::TnClientDataSet& ds, std::string_view campo, bool flag) const;
    // Records every month from the month of `inicio` to that of `fim` for the logged user, now.
    void InserirPeriodoApuradoBD(int empresa, kestro::Date inicio, kestro::Date fim);
    // Removes the months starting from the month of `inicio` up to `fim`; kind 3 (monthly) only.
    void LimparApuracaoBD(int empresa, kestro::Date inicio, kestro::Date fim, int tipo = 3);

private:
    kestro::app::Context& FContext;
};

PACK_API TOvexDMControleApuracao& ControleApuracao(kestro::app::Context& context);

} // namespace pack
