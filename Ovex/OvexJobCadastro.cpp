/*
 * Passes the hook's context straight to the pack library's job registration; the init macro below
 * stores the function's address in the program's context.
 */
#include "Ovex/OvexJobCadastro.h"

#include "kestro/app/Context.h"
#include "kestro/program/ProgramUnit.h"
#include "pack/config/InserirOuAtualizarJobCadastroPadrao.h"

namespace ovex {

void TOvexJobCadastro::DepoisConverter(kestro::app::Context& sender) {
    pack::TnInserirOuAtualizarJobCadastroPadrao::Executar(sender);
}

} // namespace ovex

KESTRO_PROGRAM_INIT(OvexJobCadastro,
                    [](kestro::app::Context& c) { c.SetDepoisConverter(&ovex::TOvexJobCadastro::DepoisConverter); })
