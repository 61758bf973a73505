#pragma once
// The legacy structure's entries in the suite's accounting, found by their origin key ("PAT", eight
// characters of the date, the origin letter, the item): entries of the current structure (those
// with their link to the assets) and of other modules are never touched. The kinds are chosen by
// letter among R (revaluations), E (charges), V (sales) and P (losses); a sale or a loss goes with
// the written-off charge (B) of the same item and day. A LCTOGER line goes with its entry.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <string>
#include <string_view>

namespace kestro::db {
class Database;
}

namespace pack {

// The letters of "R;E;V;P"-like text, each once, in "REVP" order; an empty choice or any other
// letter is refused (kestro::Exception), so no text reaches the statement.
PACK_API std::string LetrasOrigemPat(std::string_view escolha);
// Rows of LCTOCTB deleted.
PACK_API long long ExcluirLancamentosPat(kestro::db::Database& db, int empresa, int estab, kestro::Date inicio,
                                         kestro::Date fim, std::string_view letras);
PACK_API bool ExistemLancamentosPat(kestro::db::Database& db, int empresa, int estab, kestro::Date inicio,
                                    kestro::Date fim, std::string_view letras);

} // namespace pack
