#pragma once
// What the framework checks of a process's codes before the work sees them: each company, branch
// and integer item holds only what its column's type holds (the data dictionary's entry), and a
// code that names a register's row (company, branch, asset...) names one that exists.
#include "kestro/app/Export.h"

namespace kestro::app {
class Context;
}

namespace kestro {

class TnpqPowerParam;

// Narrows each integer item to its entry's type: SMALLINT, INTEGER or BIGINT.
KESTRO_APP_API void AplicarFaixasDicionario(app::Context& context, TnpqPowerParam& panel);
// Every filled and enabled item whose code must exist is looked up, companies first; the first
// that does not is an EnParam on it. A selection of several codes must name existing rows for
// each code it lists and match at least one row as a whole. Nothing is checked without a database.
KESTRO_APP_API void VerificarExistencia(app::Context& context, const TnpqPowerParam& panel);

} // namespace kestro
