#pragma once
// A ledger's grid read back per block, in cents: its four balances and the signed sum of its
// movement lines, so that a test can see whether the lines explain the closing.
#include "pack/encargos/Centavos.h"

#include "kestro/data/ClientDataSet.h"

#include <map>
#include <tuple>

namespace ovex::test {

struct TnSomasBloco {
    long long ValorAnterior = 0, ValorAtual = 0, EncargoAnterior = 0, EncargoAtual = 0, ValorMov = 0, EncargoMov = 0;
};

using TnChaveBloco = std::tuple<long long, long long, long long>; // branch, code, account (0 in the ledger)

// Title rows are left out; `relacao`: the breakdown by account (cdsRelacConta).
inline std::map<TnChaveBloco, TnSomasBloco> SomarBlocos(kestro::TnClientDataSet& ds, bool relacao) {
    std::map<TnChaveBloco, TnSomasBloco> r;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int tipo = int(ds.FieldByName("Tipo").AsInteger());
        if (tipo <= 0) continue;
        TnSomasBloco& b = r[{ds.FieldByName("CodigoEstab").AsInteger(), ds.FieldByName("Codigo").AsInteger(),
                             relacao ? ds.FieldByName("Conta").AsInteger() : 0}];
        const bool valor = ds.FieldByName("Origem").AsInteger() == 1;
        const long long v = pack::Centavos(ds.FieldByName("Valor").AsFloat());
        if (tipo == 1) (valor ? b.ValorAnterior : b.EncargoAnterior) += v;
        else if (tipo == 10) (valor ? b.ValorAtual : b.EncargoAtual) += v;
        else (valor ? b.ValorMov : b.EncargoMov) += (tipo == 2 || tipo == 3 || tipo == 7) ? v : -v;
    }
    ds.First();
    return r;
}

} // namespace ovex::test
