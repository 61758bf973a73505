#pragma once
// Settings of the installation kept in the database (PATCONFIGURACAOPACOTE), by key without
// regard to case. The customer switch EhVantrel is one of them, off unless set to "1".
#include "pack/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace pack {

inline constexpr const char* ChaveEhVantrel = "EHVANTREL";

// The setting's text, nullopt when it was never set.
PACK_API std::optional<std::string> LerConfiguracaoPacote(kestro::app::Context& context,
                                                          std::string_view chave);
// Inserts or replaces the setting, in transaction 1 (nested in the caller's when one is open).
PACK_API void GravarConfiguracaoPacote(kestro::app::Context& context, std::string_view chave,
                                       std::string_view valor);

// True on the customer's installation. Read on every call: the setting is the database's.
PACK_API bool EhVantrel(kestro::app::Context& context);
PACK_API void SetEhVantrel(kestro::app::Context& context, bool ligado);

} // namespace pack
