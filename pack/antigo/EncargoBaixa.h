#pragma once
// The accumulated charge each write-off of a legacy item takes away, computed per write-off with
// its own date: the item's charge up to that date (what it carried from before the fiscal year
// plus its monthly charges) less what its earlier write-offs took, in the share of the value then
// held that the write-off took. The posting of sales and losses and the item consultation read it
// from here.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::db {
class Database;
}

namespace pack {

struct TnEncargoBaixa {
    std::int64_t Item = 0;
    int Seq = 0;
    int TipoBaixa = 0; // 1 sale, 2 loss, 3 transfer, 4 merge
    kestro::Date DataBaixa;
    double ValorBaixa = 0;      // the value written off
    double ValorPatrimonio = 0; // the value the item held then
    int QuantidadeBaixa = 0;
    std::string Sumaria;
    std::int64_t ContaCtb = 0; // the item's account and branch
    int CodigoEstab = 0;
    double EncargoAcumulado = 0; // the item's charge at the write-off date, earlier write-offs taken out
    double Encargo = 0;          // the part of it the write-off took (2 decimals)
};

struct TnFiltroEncargoBaixa {
    int Empresa = 0;
    kestro::Date Inicio, Fim; // write-offs dated in the range
    int Estab = 0;            // 0: every branch (the item's branch)
    std::int64_t Item = 0;    // 0: every item
    std::int64_t ContaCtb = 0; // 0: every account
    int TipoBaixa = 0;        // 0: every kind
};

// The write-offs of the filter, ordered by item and sequence.
PACK_API std::vector<TnEncargoBaixa> EncargosBaixados(kestro::db::Database& db, const TnFiltroEncargoBaixa& filtro);

} // namespace pack
