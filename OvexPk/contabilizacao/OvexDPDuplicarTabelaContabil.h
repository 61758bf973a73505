#pragma once
// "Duplicar Tabela Contábil": copies a company's accounting tables and their lines into other
// companies that have an asset configuration, only where the account exists in their chart.
#include "kestro/process/DMPowerParam.h"

namespace ovex {

class TOvexDPDuplicarTabelaContabil : public kestro::TnDMPowerParam {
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
    void VerificarContasNaoExistentes(int origem, int destino, const std::string& contas, kestro::TnMsgNode* linhaEmpresa);
};

} // namespace ovex
