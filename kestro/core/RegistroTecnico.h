#pragma once
// The program's technical log: what the engine or the system said beneath a message a person
// reads, which says in Portuguese what happened and what to do, never the engine's own text.
// The program names the file at start; without one nothing is kept, and writing to it never
// fails the work.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestro {

void DefinirRegistroTecnico(std::string arquivo);
std::string ArquivoRegistroTecnico();
// One entry, with the time.
void RegistrarDetalhe(std::string_view texto);
// Entries written since the file was named.
std::size_t DetalhesRegistrados();

} // namespace kestro
