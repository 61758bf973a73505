#pragma once
// The users' posting window of the asset module over a range of dates, as the legacy calculation
// asks it: an empty text when the range is allowed, else the refusal text.
#include "kestro/core/Date.h"

#include <string>

namespace kestro::app {
class Context;
}

namespace ovex {

std::string VerificarLimiteUsuarioPat(kestro::app::Context& context, int empresa, kestro::Date inicio, kestro::Date fim);

} // namespace ovex
