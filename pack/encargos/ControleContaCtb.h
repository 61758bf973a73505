#pragma once
// ControleContaCtb: charge settings of a ledger account of the suite's chart (PLANOESPEC):
// "TaxaEncargo" (annual rate), "TipoEncargo", "LimiteEncargo". Keys ignore case; an unknown key
// raises; an account that is not in the chart answers 0. Nothing is cached.
#include "pack/Export.h"

#include <cstdint>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnControleContaCtb {
public:
    explicit TnControleContaCtb(kestro::app::Context& context) : FContext(context) {}
    double AsFloat(int empresa, std::int64_t conta, std::string_view chave) const;
    int AsInteger(int empresa, std::int64_t conta, std::string_view chave) const;
    void Atualizar() {} // nothing cached

private:
    kestro::app::Context& FContext;
};

PACK_API TnControleContaCtb& ControleContaCtb(kestro::app::Context& context);

} // namespace pack
