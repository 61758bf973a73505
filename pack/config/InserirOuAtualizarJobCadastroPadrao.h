#pragma once
// The standard job registration run after every database conversion: the module's processes
// that the job runner may start are inserted into JOBCADASTRO, or their description brought up
// to date. Parameters a user gave a job are kept.
#include "pack/Export.h"

#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct JobCadastroPadrao {
    const char* NomeClasse;
    const char* Descricao;
};

class PACK_API TnInserirOuAtualizarJobCadastroPadrao {
public:
    // In transaction 1 (nested in the caller's when one is open); a failure rolls back and is
    // raised, never passed over.
    static void Executar(kestro::app::Context& context);
    static const std::vector<JobCadastroPadrao>& Jobs();
};

} // namespace pack
