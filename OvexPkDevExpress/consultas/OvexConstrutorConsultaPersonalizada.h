#pragma once
// The asset module's custom consultations: the thirteen registers they may read and the links
// their definitions do not give (a fiscal document's issuer, and its asset).
#include "kestro/process/ConsultaPersonalizada.h"

namespace ovex {

struct TTabelaOferecida {
    const char* Classe;
    const char* Grupo;
    const char* Tabela; // "" : the register's own table
};

// The registers offered, in the order the designer lists them.
const std::vector<TTabelaOferecida>& TabelasConsultaPersonalizada();

class TOvexConstrutorConsultaPersonalizada : public kestro::TnConstrutorConsultaPersonalizada {
public:
    explicit TOvexConstrutorConsultaPersonalizada(kestro::app::Context& context);

protected:
    void OnIncluirJoinLigacao(kestro::TnListaJoin& lista, const std::string& tipo) override;
};

} // namespace ovex
