#pragma once
// What the framework checks of a process's codes before the work sees them: each company, branch
// and integer item holds only what its column's type holds (the data dictionary's entry), and a
// code that names a register's row (company, branch, asset...) names one that exists.
#include "kestro/app/Export.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestro::app {
class Context;
}

namespace kestro {

class TnpqPowerParam;
class TnpqParamItem;

// What a message calls the item: its caption, else its dictionary entry's caption (a company item
// reads "Empresa"), else what the item itself says.
KESTRO_APP_API std::string TituloParametro(app::Context& context, const TnpqParamItem& item);

// Narrows each integer item to its entry's type: SMALLINT, INTEGER or BIGINT.
KESTRO_APP_API void AplicarFaixasDicionario(app::Context& context, TnpqPowerParam& panel);
// An integer or text item whose entry lists its codes (a tax-situation code) takes only those.
KESTRO_APP_API void AplicarListasDicionario(app::Context& context, TnpqPowerParam& panel);
// Every filled and enabled item whose code must exist is looked up, companies first; the first
// that does not is an EnParam on it. A selection of several codes must name existing rows for
// each code it lists and match at least one row as a whole. Nothing is checked without a database.
KESTRO_APP_API void VerificarExistencia(app::Context& context, const TnpqPowerParam& panel);

// The company the panel's codes belong to: its single company item when filled and enabled; none
// when the panel asks for several companies or has left its company empty; otherwise the user's
// current company.
KESTRO_APP_API std::optional<std::int64_t> EmpresaDoPainel(app::Context& context, const TnpqPowerParam& panel);
// The condition an item's lookup picks its rows by: the panel's company for codes that are unique
// only within a company, and the item's own LookupFilter. "" when nothing restricts it.
// The company a parameter's lookup lists the rows of when its codes are unique only within a
// company (the panel's company), 0 when the lookup is not per company or the panel names none.
KESTRO_APP_API std::int64_t EmpresaLookupParametro(app::Context& context, const TnpqParamItem& item);
KESTRO_APP_API std::string FiltroLookupParametro(app::Context& context, const TnpqParamItem& item);

} // namespace kestro
