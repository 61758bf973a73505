#pragma once
// "Configuração da Instalação": the settings that belong to the installation rather than to a
// company, kept in the database. Today one: whether this is the customer's installation, which
// brings its movement import, annual integration file, area register and posting file.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPConfiguracaoInstalacao : public kestro::TnDMPowerParam {
public:
    explicit TOvexDPConfiguracaoInstalacao(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

} // namespace ovex
