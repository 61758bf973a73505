#pragma once
// "Cancelar Transferência de Bem": undoes one transfer operation of an asset through the
// package's transfer service, in one transaction.
#include "kestro/core/Date.h"
#include "kestro/process/DMPowerParam.h"

#include <cstdint>

namespace ovex {

class TOvexDPCancelarTransferenciaPatBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
};

// "Cancelar Baixa": undoes one write-off operation of an asset through the package's
// write-off service, in one transaction.
class TOvexDPCancelarBaixaPatBem : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;

private:
    kestro::Date FDataBaixa;
};

} // namespace ovex
