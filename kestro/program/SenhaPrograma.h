#pragma once
// Where the command line gets a password: the first line of the file named by OVEX_PASSWORD_FILE,
// else the terminal, without echo. Never the command line or another variable.
#include "kestro/program/TextoSecreto.h"

#include <string>

namespace kestro::program {

// With `confirmar` the terminal asks twice and both must match. Throws kestro::Exception when
// there is no password to be had (no file, no terminal) or the two do not match.
TextoSecreto LerSenhaPrograma(const std::string& prompt, bool confirmar);

} // namespace kestro::program
