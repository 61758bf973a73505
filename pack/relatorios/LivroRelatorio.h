#pragma once
// What the reports and consultations of the current structure share: the book a report reads
// (fiscal, corporate, fair value) and the SQL pieces that select an allocation in force and value
// it in that book, written once so every report counts an asset the same way.
#include "pack/Export.h"
#include "pack/encargos/Configuracao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pack {

// The book of a report's parameter: 0 fiscal, 1 corporate ("Societário"), 2 fair value; nullopt for
// a value that names no book.
PACK_API std::optional<Livro> LerLivro(std::int64_t valor);
PACK_API const char* NomeLivro(Livro livro);

// The configurations and charge rows of the book, on alias `a`: fiscal "TIPODEPRECIACAO = 1 and
// TIPOCONFIGURACAO = 1", corporate "<> 1" and 1, fair value "<> 1" and 2.
PACK_API std::string SqlCondicaoLivro(std::string_view a, Livro livro);

// An open allocation: no end, or the zero date that older rows store for none.
PACK_API std::string SqlAlocacaoAberta(std::string_view a);

// The allocation is held at the close of the day bound as `:dia`: it began by then, and it had
// neither ended before nor was written off on that day. A transfer closes its origin the day
// before, so an allocation transferred on the next day is still held; a write-off ends it on its
// own day.
PACK_API std::string SqlAlocacaoNoFimDoDia(std::string_view a, std::string_view dia);

// `montante` (an allocation's or a movement's VALOR) of asset `pb` valued in the book of its
// configuration `cf`: the amount itself for method 1; for the other methods the configuration's
// corporate value in the share the amount is of the asset's value (all of it when the asset has
// no value).
PACK_API std::string SqlValorNoLivro(std::string_view cf, std::string_view pb, std::string_view montante);

} // namespace pack
