#pragma once
// Picking rows from a lookup: a fresh instance of the lookup register, restricted by the filter,
// is shown modally in selection mode ("Selecionar", "Cancelar", a search over its shown columns,
// several rows when asked); the values of one column of the rows picked come back.
//
//   auto codes = SelecionarLookup(context, {.Classe = "TOvexDCPATBEM", .Filtro = "SITUACAO <> 3",
//                                           .Varios = true, .Coluna = "CODIGOBEM"});
//   if (codes) item.SetValue(TextoIntervalo(*codes));   // "3;7;12"
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

struct TnPedidoLookup {
    std::string Classe{};  // the lookup register
    std::string Filtro{};  // a condition of the program's (never a person's text); "" none
    bool Varios = false;
    std::string Coluna{};  // the column whose values are returned
    // The company whose rows a lookup restricted to a company lists, in place of the company in use
    // (a process panel working on another company); 0 keeps the company in use.
    std::int64_t Empresa = 0;
    // Columns of the lookup that must equal these values (bound as parameters).
    std::vector<std::pair<std::string, Value>> Igual{};
};

// nullopt when the person cancelled or there is no window to ask in. Throws kestro::Exception
// when the class is not a registered register or has no such column.
KESTRO_DATA_API std::optional<std::vector<Value>> SelecionarLookup(app::Context& context, const TnPedidoLookup& pedido);

// What a person reads beside a code picked in the lookup: the description column of the lookup's
// row whose `pedido.Coluna` is `codigo` among the rows `pedido.Filtro` leaves. "" when no row has it,
// the lookup has no description column, or the lookup cannot be read (the code typed is no number).
KESTRO_DATA_API std::string DescricaoLookup(app::Context& context, const TnPedidoLookup& pedido, const Value& codigo);

// The lookup's own column named by a field's link ("CODIGOEMPRESA;CONTACTB"): its last key, the
// others restricting the pick; `padrao` when the link names none.
KESTRO_DATA_API std::string ColunaDoLookup(std::string_view link, std::string padrao);

// Codes as the interval text a multiple parameter takes: "3;7;12".
KESTRO_DATA_API std::string TextoIntervalo(const std::vector<Value>& values);

} // namespace kestro
