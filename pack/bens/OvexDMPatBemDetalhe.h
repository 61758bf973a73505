#pragma once
// TOvexDMPatBemDetalhe: base of the asset register's detail pages (allocation, depreciation
// configuration, credits, fiscal documents). The register hands each page the header of the
// asset on screen and then asks it to re-read what it derives from it; a page may also load the
// header itself from the asset's code.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/data/DMClientDataSet.h"

#include <cstdint>

namespace pack {

class PACK_API TOvexDMPatBemDetalhe : public kestro::TnDMClientDataSet {
public:
    TOvexDMPatBemDetalhe(kestro::app::Context& context, kestro::TnFormDefinition definition);
    ~TOvexDMPatBemDetalhe() override;

    std::int64_t CodigoBem() const { return FCodigoBem; }
    std::int64_t NumeroBem() const { return FNumeroBem; }
    int Adicao() const { return FAdicao; }
    // The zero date when the asset has none.
    kestro::Date DataAquisicao() const { return FDataAquisicao; }
    int Quantidade() const { return FQuantidade; }
    double Valor() const { return FValor; }
    void SetCodigoBem(std::int64_t v) { FCodigoBem = v; }
    void SetNumeroBem(std::int64_t v) { FNumeroBem = v; }
    void SetAdicao(int v) { FAdicao = v; }
    void SetDataAquisicao(kestro::Date v) { FDataAquisicao = v; }
    void SetQuantidade(int v) { FQuantidade = v; }
    void SetValor(double v) { FValor = v; }

    // Re-reads the page's parameters and selection; nothing of the base's own.
    virtual void AtualizarParametro() {}
    // Re-reads what the page derives from the header (running totals and the like).
    virtual void CarregarInfoLancamentoBem() {}
    // The page's own sub-page, if any.
    virtual kestro::TnDMClientDataSet* GetDetalhe() const { return nullptr; }

protected:
    // The header from the asset's PATBEM row; an asset that does not exist leaves it zero.
    void CarregarCabecalhoBem(std::int64_t codigoBem);

private:
    std::int64_t FCodigoBem = 0;
    std::int64_t FNumeroBem = 0;
    int FAdicao = 0;
    kestro::Date FDataAquisicao;
    int FQuantidade = 0;
    double FValor = 0;
};

} // namespace pack
