#pragma once
// The depreciation configurations of an asset (PATCFGBEM rows) as objects: one class per method.
// Each knows its month's weight in the "remaining over remaining" schedule; the charge engine
// turns weights into cents.
#include "pack/Export.h"
#include "pack/encargos/Centavos.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <map>
#include <memory>

namespace pack {

// Weight of this month and remaining weight of the life, this month included, over one common
// denominator. The month takes remaining × W / R of what is still to charge: all of it when
// w ≥ W or W ≤ 0, nothing when w ≤ 0.
struct Peso {
    Inteiro W = 0;
    Inteiro Restante = 1;
};

// The month being charged, as the engine sees it.
struct MesDaVida {
    kestro::Date FimMes; // last day of the month
    int K = 1;           // month of the life, 1 = the life's first month
    // Units produced: months from acquisition to the configuration's start already covered by
    // its opening balance (0 unless the life counts from acquisition).
    int MesesAnteriores = 0;
    // Fiscal: charged fraction of the value at the configuration's start, as cents over cents.
    std::int64_t AcumuladoInicio = 0;
    std::int64_t ValorInicio = 0;
};

enum class Livro { Fiscal, Societario, Justo };

class PACK_API IConfiguracao {
public:
    virtual ~IConfiguracao() = default;
    virtual std::int64_t CodigoCfgBem() const = 0; // 0 = a throw-away object, never stored
    virtual std::int64_t CodigoBem() const = 0;
    virtual int TipoDepreciacao() const = 0; // 1..5
    virtual int TipoConfiguracao() const = 0; // 1 useful life, 2 fair value
    virtual kestro::Date DataInicial() const = 0;
    virtual kestro::Date DataFinal() const = 0; // zero date = open
    virtual std::int64_t ContaCtbEncargo() const = 0;
    virtual double EncargoAcumulado() const = 0;
    virtual double ValorSocietario() const { return 0; }
    virtual double ValorResidual() const { return 0; }
    virtual double PercentualEncargo() const { return 0; }
    virtual int VidaUtil() const { return 0; }
    virtual Peso PesoDoMes(const MesDaVida& m) const = 0;

    Livro LivroDaConfiguracao() const;
    bool Aberta() const { return DataFinal() == kestro::Date(); }
    // False for a configuration whose end is before its start (two that start on one day).
    bool PossuiVigencia() const { return Aberta() || DataFinal() >= DataInicial(); }
    bool VigenteEm(kestro::Date dia) const {
        return PossuiVigencia() && DataInicial() <= dia && (Aberta() || DataFinal() >= dia);
    }
};

using ConfiguracaoPtr = std::shared_ptr<IConfiguracao>;

// Whatever the method, the fields every row has.
class PACK_API TConfiguracaoBase : public IConfiguracao {
public:
    std::int64_t CodigoCfgBem() const override { return FCodigoCfg; }
    std::int64_t CodigoBem() const override { return FCodigoBem; }
    int TipoConfiguracao() const override { return FTipoConfiguracao; }
    kestro::Date DataInicial() const override { return FDataInicial; }
    kestro::Date DataFinal() const override { return FDataFinal; }
    std::int64_t ContaCtbEncargo() const override { return FContaCtbEncargo; }
    double EncargoAcumulado() const override { return FEncargoAcumulado; }
    double ValorSocietario() const override { return FValorSocietario; }
    double ValorResidual() const override { return FValorResidual; }

protected:
    TConfiguracaoBase(std::int64_t codigoCfg, std::int64_t codigoBem, kestro::Date dataInicial,
                      kestro::Date dataFinal, double valorSocietario, std::int64_t contaCtbEncargo,
                      double valorResidual, double encargoAcumulado, int tipoConfiguracao);

private:
    std::int64_t FCodigoCfg;
    std::int64_t FCodigoBem;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    double FValorSocietario;
    std::int64_t FContaCtbEncargo;
    double FValorResidual;
    double FEncargoAcumulado;
    int FTipoConfiguracao;
};

// Method 1: an annual rate on the asset's value, its life 1200 / rate months less what was
// already charged when it starts.
class PACK_API TConfiguracaoFiscal : public TConfiguracaoBase {
public:
    TConfiguracaoFiscal(std::int64_t codigoCfg, std::int64_t codigoBem, double percentualEncargo,
                        kestro::Date dataInicial, kestro::Date dataFinal, std::int64_t contaCtbEncargo,
                        double encargoAcumulado);
    int TipoDepreciacao() const override { return 1; }
    double PercentualEncargo() const override { return FPercentual; }
    Peso PesoDoMes(const MesDaVida& m) const override;

private:
    double FPercentual;
};

// Method 2: equal weights over the useful life.
class PACK_API TConfiguracaoLinhaReta : public TConfiguracaoBase {
public:
    TConfiguracaoLinhaReta(std::int64_t codigoCfg, std::int64_t codigoBem, double vidaUtil,
                           kestro::Date dataInicial, kestro::Date dataFinal, double valorSocietario,
                           std::int64_t contaCtbEncargo, double valorResidual, double encargoAcumulado,
                           int tipoConfiguracao);
    int TipoDepreciacao() const override { return 2; }
    int VidaUtil() const override { return FVidaUtil; }
    Peso PesoDoMes(const MesDaVida& m) const override;

private:
    int FVidaUtil;
};

// Method 3: monthly sum of the digits, weights N, N-1, ..., 1.
class PACK_API TConfiguracaoSaldoDecrescente : public TConfiguracaoBase {
public:
    TConfiguracaoSaldoDecrescente(std::int64_t codigoCfg, std::int64_t codigoBem, double vidaUtil,
                                  kestro::Date dataInicial, kestro::Date dataFinal, kestro::Date dataAquisicao,
                                  double valorSocietario, std::int64_t contaCtbEncargo, double valorResidual,
                                  double encargoAcumulado, int tipoConfiguracao);
    int TipoDepreciacao() const override { return 3; }
    int VidaUtil() const override { return FVidaUtil; }
    kestro::Date DataAquisicao() const { return FDataAquisicao; }
    Peso PesoDoMes(const MesDaVida& m) const override;

protected:
    int FVidaUtil;
    kestro::Date FDataAquisicao;
};

// Method 5: monthly sum of the digits, weights 1, 2, ..., N.
class PACK_API TConfiguracaoSaldoCrescente : public TConfiguracaoSaldoDecrescente {
public:
    using TConfiguracaoSaldoDecrescente::TConfiguracaoSaldoDecrescente;
    int TipoDepreciacao() const override { return 5; }
    Peso PesoDoMes(const MesDaVida& m) const override;
};

// Units produced per month, in hundredths of a unit, keyed by the month's first day.
using UnidadesPorMes = std::map<kestro::Date, std::int64_t>;

// Method 4: the month's units over the capacity still left; a month without a figure uses the
// monthly estimate.
class PACK_API TConfiguracaoUnidadeProduzida : public TConfiguracaoBase {
public:
    TConfiguracaoUnidadeProduzida(std::int64_t codigoCfg, std::int64_t codigoBem, double producaoTotal,
                                  double producaoMensal, kestro::Date dataInicial, kestro::Date dataFinal,
                                  double valorSocietario, std::int64_t contaCtbEncargo,
                                  std::shared_ptr<const UnidadesPorMes> unidades, double valorResidual,
                                  double encargoAcumulado, int tipoConfiguracao);
    int TipoDepreciacao() const override { return 4; }
    double ProducaoTotal() const { return DeCentavos(FTotal); }
    double ProducaoMensal() const { return DeCentavos(FMensal); }
    const UnidadesPorMes* Unidades() const { return FUnidades.get(); }
    Peso PesoDoMes(const MesDaVida& m) const override;

private:
    std::int64_t UnidadesDoMes(kestro::Date inicioMes) const;
    std::int64_t FTotal;  // hundredths
    std::int64_t FMensal; // hundredths
    std::shared_ptr<const UnidadesPorMes> FUnidades;
};

} // namespace pack
