#pragma once
// TOvexServicosBem: the asset questions the registers and the operations ask before they change
// an asset (does it belong to the company, has it moved, was it merged, is it posted), and the
// opening of the asset register on one asset. They only read; nothing is kept between calls.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

inline constexpr const char* MsgBemNaoPertenceEmpresa = "Bem informado não existe ou não pertence a empresa!";

class PACK_API TOvexServicosBem {
public:
    explicit TOvexServicosBem(kestro::app::Context& context) : FContext(context) {}

    // Raises MsgBemNaoPertenceEmpresa unless PATBEM has the asset in that company.
    void VerificaSeBemPertenceEmpresa(std::int64_t codigoBem, int codigoEmpresa) const;
    // A write-off, transfer or merge of the asset dated strictly after `data`; the zero date
    // counts every movement.
    bool PossuiMovimentoAposData(std::int64_t codigoBem, kestro::Date data) const;
    // The asset was merged into another.
    bool BemAglutinado(std::int64_t codigoBem) const;
    // The asset was created by a merge (a merge row names it, or its BEMAGLUTINADO flag is "1").
    bool BemOriginadoAglutinacao(std::int64_t codigoBem) const;

    // The date posted periods are checked against: the start of the asset's earliest
    // depreciation configuration, else its acquisition date (the zero date when neither).
    kestro::Date DataParaVerificacaoDaContabilizacao(std::int64_t codigoBem, kestro::Date aquisicao) const;
    // The branches the asset is allocated to; empty when it has no allocation yet.
    std::vector<int> EstabsDoBem(std::int64_t codigoBem) const;
    // Something is posted on or after the date in a branch of the asset, or, for an asset not yet
    // allocated, in any branch of the company: a period posted elsewhere than the user's branch
    // counts as well.
    bool PossuiContabilizacaoAposData(int codigoEmpresa, std::int64_t codigoBem, kestro::Date data) const;

    // The identity and value of the asset may still change: it has no movement after `aquisicao`
    // (every movement counts without it), was not merged and, with an acquisition date, nothing
    // is posted from its check date on. The register asks this on every row it moves to, so it
    // is one statement in place of the questions above one by one.
    bool PodeAlterarIdentidade(int codigoEmpresa, std::int64_t codigoBem,
                               std::optional<kestro::Date> aquisicao) const;

    // The refusals of an asset's deletion, in order: created by a merge, merged into another,
    // posted on or after its check date.
    void ValidarExclusaoBem(int codigoEmpresa, std::int64_t codigoBem, kestro::Date aquisicao) const;

    // Opens the asset register on the asset, shown without blocking; raises
    // MsgBemNaoPertenceEmpresa for an asset that does not exist.
    void AbrirDMPatBemParaCodigo(std::int64_t codigoBem) const;

private:
    kestro::app::Context& FContext;
};

// After a movement of an asset, or its cancellation, is committed: the open windows that show an
// asset's credits, charges, write-offs, transfers and merges read them again, as the registers do.
PACK_API void AtualizarJanelasMovimentoBem(kestro::app::Context& context);

} // namespace pack
