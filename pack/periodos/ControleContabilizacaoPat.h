#pragma once
// ControleContabilizacaoPat: the posted periods of the current structure, one row per branch and
// calendar month in PATPERIODOCONTABILIZADO. The Part-named operations use the company chosen
// with SetCodigoEmpresa; each has a twin with the company explicit, which new code should
// prefer over the shared selection. A branch 0 in a query means every branch of the company.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnControleContabilizacaoPat {
public:
    explicit TnControleContabilizacaoPat(kestro::app::Context& context);

    void SetCodigoEmpresa(int empresa) { FCodigoEmpresa = empresa; }
    int GetCodigoEmpresa() const { return FCodigoEmpresa; }

    // A posted period of the branch ends on or after the date.
    bool PossuiContabilizacaoAposData(int estab, kestro::Date data) const {
        return PossuiContabilizacaoAposData(FCodigoEmpresa, estab, data);
    }
    // The month of the date is posted for the branch.
    bool PeriodoContabilizado(int estab, kestro::Date data) const {
        return PeriodoContabilizado(FCodigoEmpresa, estab, data);
    }
    // The last day of the branch's last posted month; the zero date when nothing is posted.
    kestro::Date DataUltimaContabilizacao(int estab) const {
        return DataUltimaContabilizacao(FCodigoEmpresa, estab);
    }
    // Records every month from the month of `inicio` to that of `fim` (again: new user and
    // time). Nothing when fim is before inicio; a branch 0 is refused, a period is a branch's.
    void InserirContabilizacaoPeriodo(int estab, kestro::Date inicio, kestro::Date fim) {
        InserirContabilizacaoPeriodo(FCodigoEmpresa, estab, inicio, fim);
    }
    // Removes the branch's months (every branch's for 0) that start from the month of `inicio`
    // up to `fim`.
    void ExcluirContabilizacoesPeriodo(int estab, kestro::Date inicio, kestro::Date fim) {
        ExcluirContabilizacoesPeriodo(FCodigoEmpresa, estab, inicio, fim);
    }
    void Atualizar() {} // nothing cached

    // Locks the branch's row until the caller's transaction ends: the posting of its months and
    // every rewrite of its charges take it, so they never run at once. When another workstation
    // holds it past the lock wait, throws kestro::Exception with `ocupada`.
    void TravarFilial(int empresa, int estab, const std::string& ocupada) const;

    bool PossuiContabilizacaoAposData(int empresa, int estab, kestro::Date data) const;
    bool PeriodoContabilizado(int empresa, int estab, kestro::Date data) const;
    kestro::Date DataUltimaContabilizacao(int empresa, int estab) const;
    void InserirContabilizacaoPeriodo(int empresa, int estab, kestro::Date inicio, kestro::Date fim);
    void ExcluirContabilizacoesPeriodo(int empresa, int estab, kestro::Date inicio, kestro::Date fim);

private:
    kestro::app::Context& FContext;
    int FCodigoEmpresa = 0;
};

PACK_API TnControleContabilizacaoPat& ControleContabilizacaoPat(kestro::app::Context& context);

} // namespace pack
