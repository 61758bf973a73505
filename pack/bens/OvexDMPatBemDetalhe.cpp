/*
 * Fills the header of a detail page from the asset's PATBEM row, replacing all six fields in one
 * call.
 */
#include "pack/bens/OvexDMPatBemDetalhe.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <cmath>

namespace pack {

using kestro::Value;

TOvexDMPatBemDetalhe::TOvexDMPatBemDetalhe(kestro::app::Context& context, kestro::TnFormDefinition definition)
    : TnDMClientDataSet(context, std::move(definition)) {}

TOvexDMPatBemDetalhe::~TOvexDMPatBemDetalhe() = default;

void TOvexDMPatBemDetalhe::CarregarCabecalhoBem(std::int64_t codigoBem) {
    const kestro::Values row = GetContext().Db().PegarValoresCampo(
        "PATBEM", "NUMEROBEM, ADICAO, DATAAQUISICAO, QUANTIDADE, VALOR", "CODIGOBEM = :CODIGOBEM",
        {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}});
    // A null NUMEROBEM stands for a missing row: the header is zeroed so nothing of the previous
    // asset stays, but the code asked for is kept.
    if (row[0].IsNull()) {
        FCodigoBem = codigoBem;
        FNumeroBem = FAdicao = FQuantidade = 0;
        FDataAquisicao = kestro::Date();
        FValor = 0;
        return;
    }
    FCodigoBem = codigoBem;
    FNumeroBem = row[0].AsInteger();
    FAdicao = row[1].AsInt();
    kestro::Date aquisicao;
    FDataAquisicao = row[2].TryAsDate(aquisicao) ? aquisicao : kestro::Date();
    // Rounded to the nearest whole number, not cut off: 2.9999 gives 3.
    FQuantidade = int(std::llround(row[3].AsFloat()));
    FValor = row[4].AsFloat();
}

} // namespace pack
