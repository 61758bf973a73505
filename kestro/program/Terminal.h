#pragma once
// Asking a person at the terminal (/dev/tty, so redirected input and output are left alone), and
// reading a password from a file. A password is read without echo, straight into a TextoSecreto.
#include "kestro/program/TextoSecreto.h"

#include <optional>
#include <string>

namespace kestro::program {

// Whether there is a terminal to ask on.
bool TemTerminal();

// nullopt when there is no terminal to ask on. Throws kestro::Exception when the answer is
// longer than a TextoSecreto holds.
std::optional<TextoSecreto> LerSenhaTerminal(const std::string& prompt);
// A line typed with echo; nullopt when there is no terminal.
std::optional<std::string> LerLinhaTerminal(const std::string& prompt);

// The first line of the file, without its line end. Throws kestro::Exception naming the file (and
// never its contents) when it cannot be read or the line is too long.
TextoSecreto LerSenhaArquivo(const std::string& path);

} // namespace kestro::program
