#pragma once
// "Apuração do Encargo do Patrimônio": the ledger charge of one legacy item for one month, written
// to PATRIMONIOENCCTB when asked. Created by name by the monthly calculation, the legacy write-off
// and the transfer between ledger accounts, reused item after item.
#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"

namespace ovex {

class TOvexDPApurarEncObjPat : public TOvexDPApurarEncargoBase {
public:
    using TOvexDPApurarEncargoBase::TOvexDPApurarEncargoBase;

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void Executar() override;

protected:
    void CriarParametros() override;
    void PrepararSQLs() override;
    void InserirEncargos() override;
    void ExcluirEncargoBD() override;
    void CarregarLote() override;
    std::string TabelaEncargo() const override { return "PATRIMONIOENCCTB"; }

private:
    bool ValidarObjeto();
    bool ValidarContaCtb();
    bool ValidarDataExerc();
    void EstruturarCalculo();
    std::vector<TnBaixaItemAntigo> CarregarBaixa();

    std::map<std::int64_t, std::vector<TnBaixaItemAntigo>> FBaixasLote;
};

} // namespace ovex
