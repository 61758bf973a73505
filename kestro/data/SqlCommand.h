#pragma once
// The command text of a register with the framework's own conditions added (the selection and
// the master's link fields), without touching literals, comments or sub-queries.
#include "kestro/data/Export.h"

#include <string>
#include <string_view>

namespace kestro {

// `sql` with `condition` added to its outermost where clause ("where (old) and (condition)"), or
// a where clause added before group by / having / order by / plan / rows. Throws kestro::Exception
// for a text without a top-level from, or one that joins selects with union.
KESTRO_DATA_API std::string AdicionarCondicao(std::string_view sql, std::string_view condition);

// The rows of `sql` that meet `condition`, which names the columns as `sql` gives them (its output
// names): "select * from (sql) RESULTADO where (condition)". The rows keep the order `sql` gives.
KESTRO_DATA_API std::string FiltrarResultado(std::string_view sql, std::string_view condition);

// The name that qualifies the columns of the table after the outermost from: its alias ("t_t"),
// else the table's name.
KESTRO_DATA_API std::string AliasTabelaPrincipal(std::string_view sql);

} // namespace kestro
