#pragma once
// ControleUsuario: the users' posting window of a company (DATAINICIALLCTOUSU to
// DATAFINALLCTOUSU of CFGEMPRESAPAT), for the asset entries and for the accounting entries the
// posting writes. Every user is subject to it; a company without a window limits nobody, and a
// side without a date is open. The answers are "" when allowed, else the refusal text.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

class PACK_API TnDMControleUsuario {
public:
    explicit TnDMControleUsuario(kestro::app::Context& context) : FContext(context) {}

    // " Período liberado para lançamentos: 01/01/2024 a 30/06/2024." (leading blank: callers
    // append it to their own sentence). `levantar`: raise it instead.
    std::string VerificarLimiteUsuarioLctoPat(int empresa, int estab, kestro::Date inicio, kestro::Date fim,
                                              bool levantar = false) const;
    // "Período liberado para lançamentos contábeis: 01/01/2024 a 30/06/2024."
    std::string VerificarLimiteUsuarioCtb(int empresa, int estab, kestro::Date inicio, kestro::Date fim,
                                          bool levantar = false) const;

private:
    std::string Verificar(int empresa, kestro::Date inicio, kestro::Date fim, const char* prefixo, bool levantar) const;
    kestro::app::Context& FContext;
};

PACK_API TnDMControleUsuario& ControleUsuario(kestro::app::Context& context);

} // namespace pack
