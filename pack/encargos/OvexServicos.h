#pragma once
// TOvexServicos: the asset services over the context's shared connection. The writing ones run
// in the caller's transaction 1 (or their own when there is none) behind a savepoint, so a
// failure leaves nothing of theirs, whatever the caller then does.
#include "pack/Export.h"
#include "pack/encargos/Configuracao.h"

#include "kestro/core/Date.h"
#include "kestro/core/Exception.h"

#include <cstdint>

namespace kestro::app {
class Context;
}

namespace pack {

// An asset whose configuration or allocations the engine cannot charge by: refused with the
// reason, its charges left as they were.
class PACK_API EEncargosRecusados : public kestro::Exception {
public:
    using kestro::Exception::Exception;
};

class PACK_API TOvexServicos {
public:
    // Deletes the asset's PATENCCONTACONTABIL rows with DATAFINAL on or after `data` (zero: all)
    // and writes them again from its allocations, configurations, units, movements and merge.
    // Refuses, before writing anything, when a branch of the asset has a posted period in the
    // months it would rewrite, and (EEncargosRecusados) when its configuration or allocations
    // cannot be charged by. An asset that does not exist does nothing.
    static void RegerarEncargos(kestro::app::Context& context, std::int64_t codigoBem, kestro::Date data);

    // Each configuration ends the day before the next one of its method and kind starts; the
    // last of each is open.
    static void AtualizarDataFinalCFGs(kestro::app::Context& context, std::int64_t codigoBem);

    // VALORSOCIETARIO of every allocation := valor × its share of the value; the entered rows add
    // up to `valor` exactly (the highest key takes the remainder).
    static void AtualizarValorSocietarioAlocacoes(kestro::app::Context& context, std::int64_t codigoBem,
                                                  double valor);

    // A stored configuration: its book's charge of the asset before `data`. A throw-away one
    // (code 0): what it alone would have charged from its start up to the day before `data`,
    // plus its opening balance.
    static double PegarEncargoAcumuladoParaConfiguracao(kestro::app::Context& context, const IConfiguracao& cfg,
                                                        kestro::Date data);

    // A regular month's quota, as the engine charges it.
    static double CalcularQuotaMensalFiscal(double valor, double taxaAnual);
    static double CalcularQuotaMensalLinhaReta(double valor, int meses);

    // SITUACAO 4, 5, 6 or 0 and the completion dates of the company's active assets, by the books
    // completed by `data`.
    static void AtualizarTotalmenteDepreciados(kestro::app::Context& context, int codigoEmpresa, kestro::Date data);

    // Re-points the company's CIAP entries (LCTOBEM) from its converted legacy items to the assets made
    // from them (PATHISTORICOCONVERSAO); running it again changes nothing. Gives the entries changed.
    static int AtualizarBensCIAPFiscal(kestro::app::Context& context, int codigoEmpresa);

};

} // namespace pack
