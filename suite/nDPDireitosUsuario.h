#pragma once
// "Direitos dos Usuários": per user, every action subject to rights and every pure right of the
// installed modules, each ticked when granted; the administrator ticks and unticks them and saves
// with "Gravar". The first row makes the user an administrator, who may use every function and
// grant the rights.
#include "kestro/process/DMPowerParamTab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex::suite {

class TnDPDireitosUsuario : public kestro::TnDMPowerParamTab {
public:
    explicit TnDPDireitosUsuario(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    std::int64_t FCodigoUsuario = 0;
};

} // namespace ovex::suite
