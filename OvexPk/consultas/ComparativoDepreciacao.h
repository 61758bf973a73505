#pragma once
// The depreciation comparison's two workers, made by one factory: the one that defines the
// result data set (fields, labels, formats, which money fields the display form shows, bands and
// totals) and the one that fills it from the charge service, asset place by asset place, with the
// residuals and their differences. Each copies the parameters it is given.
#include "kestro/core/Date.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestro {
class TnClientDataSet;
namespace app {
class Context;
}
} // namespace kestro

namespace ovex {

enum class TnFormaDepreciacao : std::uint8_t {
    tpTodas,
    tpFiscal,
    tpSocietaria,
    tpValorJusto,
    tpComparativoResidual,
    tpComparativoFiscalSocietario,
    tpComparativoFiscalValorJusto,
    tpComparativoSocietarioValorJusto,
};

struct TnParametroConf {
    std::string CodigoEmpresa{};
    std::string CodigoEstab{};
    kestro::Date PeriodoInicial{};
    kestro::Date PeriodoFinal{};
    TnFormaDepreciacao FormaDepreciacao = TnFormaDepreciacao::tpTodas;
    std::string ContaContabil{};
    std::string NumeroBem{};
};

using TAtualizaProgresso = std::function<void(const std::string& texto)>;

class IDataSetDados {
public:
    virtual ~IDataSetDados() = default;
    virtual std::shared_ptr<IDataSetDados> Inicializar(const TnParametroConf& conf) = 0;
    virtual void ConfigurarDataSet(kestro::TnClientDataSet& dataSet) = 0;
};

class IGerarComparativoDepreciacao {
public:
    virtual ~IGerarComparativoDepreciacao() = default;
    virtual std::shared_ptr<IGerarComparativoDepreciacao> Inicializar(const TnParametroConf& conf) = 0;
    virtual std::shared_ptr<IGerarComparativoDepreciacao> AtualizaProgresso(TAtualizaProgresso progresso) = 0;
    virtual void Executar(kestro::TnClientDataSet& dataSet) = 0;
};

class IComparativoDepreciacaoFactory {
public:
    virtual ~IComparativoDepreciacaoFactory() = default;
    virtual std::shared_ptr<IGerarComparativoDepreciacao> GerarComparativoDepreciacao(const TnParametroConf& conf) = 0;
    virtual std::shared_ptr<IDataSetDados> DataSetDados(const TnParametroConf& conf) = 0;
};

std::shared_ptr<IComparativoDepreciacaoFactory> Factory(kestro::app::Context& context);

// Whether a money field shows for a display form ("FiscalValor" for tpFiscal...); the other fields
// always show.
bool CampoVisivel(const std::string& campo, TnFormaDepreciacao forma);

} // namespace ovex
