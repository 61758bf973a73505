#pragma once
// TOvexRepositorioConfiguracao: an asset's PATCFGBEM rows as configuration objects, ordered by
// DATAINICIAL, CODIGOCFGBEM; the units-produced method gets its monthly figures.
#include "pack/Export.h"
#include "pack/encargos/Configuracao.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kestro::app {
class Context;
}
namespace kestro::db {
class Cursor;
class SQLDataSet;
} // namespace kestro::db

namespace pack {

// A PATCFGBEM row (with the asset's DATAAQUISICAO beside it) as its configuration; null for a
// method the engine does not know (it charges nothing). `unidades`: a units-produced method's
// monthly figures.
ConfiguracaoPtr ConfiguracaoDaLinha(const kestro::db::SQLDataSet& linha, std::shared_ptr<const UnidadesPorMes> unidades);
ConfiguracaoPtr ConfiguracaoDaLinha(const kestro::db::Cursor& linha, std::shared_ptr<const UnidadesPorMes> unidades);

class PACK_API TOvexRepositorioConfiguracao {
public:
    explicit TOvexRepositorioConfiguracao(kestro::app::Context& context) : FContext(context) {}

    std::vector<std::shared_ptr<TConfiguracaoFiscal>> ConfiguracoesFiscaisBem(std::int64_t codigoBem) const;
    std::vector<ConfiguracaoPtr> ConfiguracoesBem(std::int64_t codigoBem) const;
    // Null when there is no such row.
    ConfiguracaoPtr ConfiguracaoPeloCodigo(std::int64_t codigoCfgBem) const;

private:
    std::vector<ConfiguracaoPtr> Carregar(const char* coluna, std::int64_t codigo) const;
    kestro::app::Context& FContext;
};

} // namespace pack
