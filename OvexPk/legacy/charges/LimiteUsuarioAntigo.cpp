/*
 * Turns the exceptions of the user posting-window check into text, testing the first and then the
 * last date and stopping at the first refusal.
 */
#include "OvexPk/legacy/charges/LimiteUsuarioAntigo.h"

#include "pack/bens/ControleUsuarioPat.h"

#include "kestro/core/Exception.h"

namespace ovex {

std::string VerificarLimiteUsuarioPat(kestro::app::Context& context, int empresa, kestro::Date inicio, kestro::Date fim) {
    pack::TnControleUsuarioPat controle(context);
    try {
        controle.ValidarData(empresa, inicio);
        controle.ValidarData(empresa, fim);
    } catch (const kestro::Exception& e) {
        return e.what();
    }
    return "";
}

} // namespace ovex
