#pragma once
// TOvexConversor: turns one company's legacy items into assets of the current structure, once,
// with effect from a start date (1 January after the last year kept in the legacy structure).
//
// What becomes what. The legacy item (PATRIMONIOOBJCTB, one object in one branch and ledger
// account) is the unit both structures share: each item still holding value on the day before the
// start becomes one asset (PATBEM), and one history row (PATHISTORICOCONVERSAO) ties the two.
//   - Which items: those of the company not written off in full (BAIXADO other than "1") whose
//     value less their write-offs is above zero. An item written off in part goes with what is
//     left of it: quantity and value less the sums of its write-offs.
//   - The asset: NUMEROBEM numbers the legacy (branch, account, item number) groups one after the
//     other, after the company's highest asset number, so that an item and its additions keep one
//     number; ADICAO is the legacy addition number (the next free one when two items of a group
//     share it). The description, plate, guarantee and type (acquisition or revaluation) come from
//     the object; the acquisition date is the object's, or the item's own when that is earlier;
//     the incorporation date is the item's.
//   - Allocations (PATBEMCONTACONTABIL): the item's branch and account from the start date, open,
//     split over the item's latest cost-centre shares and latest location shares on or before the
//     conversion date when the company uses them. Both kinds together are laid over each other by
//     value, so the rows of each centre and of each location add up to their shares. Shares are
//     proportions: their values are brought to the item's remaining value (the last row of an item
//     takes the remainder), because shares are not always reduced after a write-off. An item
//     without shares gets one row without centre or location.
//   - Configurations (PATCFGBEM): the legacy structure keeps one book, the fiscal one, so each
//     asset gets fiscal configurations only (method 1): from the start date at the item's annual
//     rate, or the rate of a dated percentage in force then; a dated percentage that starts or
//     ends later opens the next configuration on its day, so the rates of the legacy spans carry
//     over. An account that takes no charges gives rate 0. The first configuration carries the
//     item's own charge account and, as ENCARGOACUMULADO, the legacy charge accumulated up to the
//     conversion date (VALORENCARGOACUM plus the year's calculated charges), never above the
//     remaining value. A corporate book can be set up afterwards in the asset register.
//   - Charges (PATENCCONTACONTABIL): the charge engine's rows from the start date, computed in
//     memory from the rows just written: the opening balance (kind 6) on the start date and the
//     monthly charges after it. The first month charges value × rate / 1200, which is the legacy
//     month's charge, so the current structure goes on where the legacy one stopped.
//   - Credits (PATCFGDACON): an item with a PIS/COFINS rule keeps it, with the item's credit
//     dates and base (the object's when the item has none); its instalments are generated from the
//     start month on, the earlier ones having been taken in the legacy structure.
//   - History: one row per converted item with its branch, the asset and, in DATA, the conversion
//     date (the last day kept in the legacy structure).
//
// Refusals, before anything is written: a company already converted (any history row), and
// legacy rows dated after the conversion date (items, write-offs, shares or calculated charges),
// which the current structure would never see. The company's row is locked first, inside the
// caller's transaction, so two conversions of one company cannot both pass the check.
//
// Transaction: the caller's transaction 1, behind a savepoint: a failure leaves nothing of the
// conversion, whatever the caller does next. Keys are taken from the generators in one block per
// table and every row goes through statements prepared once.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro {
class TnFraProgresso;
}
namespace kestro::app {
class Context;
}

namespace pack {

struct TnItemConvertido {
    int CodigoEstab = 0;
    std::int64_t CodigoPatrimonioObjCtb = 0;
    std::int64_t CodigoBem = 0;
};

class PACK_API TOvexConversor {
public:
    // `texto` is accepted for the callers' sake and selects nothing: every item of the company is
    // converted.
    TOvexConversor(kestro::app::Context& context, int codigoEmpresa, std::string texto, kestro::Date inicio);

    // Converts the company with effect from `inicio` (the day after the conversion date).
    void Executar(kestro::Date inicio);

    // The items converted by the last Executar, with the asset made from each, in key order.
    const std::vector<TnItemConvertido>& ItensProcessados() const { return FItens; }
    void SetProgresso(kestro::TnFraProgresso* progresso) { FProgresso = progresso; }

private:
    kestro::app::Context& FContext;
    int FCodigoEmpresa;
    std::string FTexto;
    kestro::Date FInicio;
    kestro::TnFraProgresso* FProgresso = nullptr;
    std::vector<TnItemConvertido> FItens;
};

} // namespace pack
