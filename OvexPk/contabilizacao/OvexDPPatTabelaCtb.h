#pragma once
// "Duplicar Configurações Tabela Contábil Patrimonial": replaces the lines of one accounting table
// by a copy of another table's of the same company, in one write.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPPatTabelaCtb : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void DataModuleDestroy() override;
};

} // namespace ovex
