#pragma once
// ControlePat: the asset configuration of one company (its CFGEMPRESAPAT row), as the menu, the
// registers and the processes ask for it. A company without a row is "not configured": every
// flag answers false, the posting modes their column defaults (1 per account, DACON 2), the
// charge control 1 and every date the zero date.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnUtilCFGPat {
public:
    explicit TnUtilCFGPat(kestro::app::Context& context);

    // Reads the company's row, also when that company is already loaded: the menu reloads the
    // same company after its configuration was edited and must see the new flags.
    void SetCodigoEmpresa(int empresa);
    void Atualizar() { SetCodigoEmpresa(FCodigoEmpresa); }

    int GetCodigoEmpresa() const { return FCodigoEmpresa; }
    bool PossuiConfiguracao() const { return FPossuiConfiguracao; }

    bool UtilizaCentroCusto() const { return FUtilCentroCusto; }
    bool UtilizaLocalFisico() const { return FUtilLocalFisico; }
    bool UtilizaRateioGerencial() const { return FUtilizaRateioGerencial; }
    bool UsaControleGarantia() const { return FUsaControleGarantia; }
    bool UsaControleGrupo() const { return FUsaControleGrupo; }
    bool UsaControleChapeira() const { return FUsaControleChapeira; }
    bool UsaNumeracaoAuto() const { return FUsaNumeracaoAuto; }
    bool DepreciacaoRetroativa() const { return FDepreciacaoRetroativa; }

    // 1 per ledger account, 2 per item.
    int TipoContabilizacao() const { return FTipoContabilizacao; }
    bool ContabilizaPorItem() const { return FTipoContabilizacao == 2; }
    // 0 not posted, 1 per ledger account, 2 per item.
    int TipoContabilizacaoDacon() const { return FTipoContabilizacaoDacon; }
    // 1 by acquisition date, 2 by residual value.
    int ControleEncargo() const { return FControleEncargo; }

    // The zero date (kestro::Date()) when empty.
    kestro::Date DataInicialExerc() const { return FDataInicialExerc; }
    kestro::Date DataFinalExerc() const { return FDataFinalExerc; }
    kestro::Date InicioUtilCentroCusto() const { return FInicioUtilCentroCusto; }
    kestro::Date InicioUtilLocalFisico() const { return FInicioUtilLocalFisico; }
    kestro::Date DataInicialLctoUsu() const { return FDataInicialLctoUsu; }
    kestro::Date DataFinalLctoUsu() const { return FDataFinalLctoUsu; }

private:
    void Limpar();

    kestro::app::Context& FContext;
    int FCodigoEmpresa = 0;
    bool FPossuiConfiguracao = false;
    bool FUtilCentroCusto = false;
    bool FUtilLocalFisico = false;
    bool FUtilizaRateioGerencial = false;
    bool FUsaControleGarantia = false;
    bool FUsaControleGrupo = false;
    bool FUsaControleChapeira = false;
    bool FUsaNumeracaoAuto = false;
    bool FDepreciacaoRetroativa = false;
    int FTipoContabilizacao = 1;
    int FTipoContabilizacaoDacon = 2;
    int FControleEncargo = 1;
    kestro::Date FDataInicialExerc;
    kestro::Date FDataFinalExerc;
    kestro::Date FInicioUtilCentroCusto;
    kestro::Date FInicioUtilLocalFisico;
    kestro::Date FDataInicialLctoUsu;
    kestro::Date FDataFinalLctoUsu;
};

// The context's one configuration control.
PACK_API TnUtilCFGPat& ControlePat(kestro::app::Context& context);

// Whether the company has its CFGEMPRESAPAT row (the menu refuses a company without one).
PACK_API bool ChecarConfiguracaoPat(kestro::app::Context& context, int empresa);
// What a person is told of a company without that row, naming where it is made; "" when the
// company has it (or is none).
PACK_API std::string AvisoSemConfiguracaoPat(kestro::app::Context& context, int empresa);
// Raises that warning for a company without the row: registers that need it refuse to insert.
PACK_API void ExigirConfiguracaoPat(kestro::app::Context& context, int empresa);

} // namespace pack
