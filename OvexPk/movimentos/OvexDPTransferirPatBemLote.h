#pragma once
// "Transferência de Bens": transfers the chosen assets of one company to one destination on one
// date, running the single-asset transfer once per asset, each in its own transaction; one
// asset's failure is reported and the run goes on with the next.
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/DMPowerParam.h"

#include <memory>

#include <string>

namespace ovex {

class TOvexDPTransferirPatBemLote : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    void npqPowerParamParamChange(kestro::TnpqParamItem& item) override;

private:
    std::string GetSQLDadosPatBem() const;
    void CarregarDadosPatBem();
    void ProcessarTransferencia();

    int FCodigoEmpresa = 0;
    std::string FCodigoBem;
    std::unique_ptr<kestro::db::SQLDataSet> curPatBem;
};

} // namespace ovex
