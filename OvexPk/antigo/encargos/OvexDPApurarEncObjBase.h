#pragma once
// The legacy item's charges per cost centre or physical location: each day of the month goes to
// the shares valid that day, on the days the item's ledger charge rows cover, charged by the legacy
// formula on the share's own value with the item's rate. The subclasses name the tables.
#include "OvexPk/antigo/encargos/OvexDPApurarEncargoBase.h"
#include "OvexPk/antigo/encargos/SqlRateioAntigo.h"

#include <map>
#include <optional>
#include <string>

namespace ovex {

class TOvexDPApurarEncObjBase : public TOvexDPApurarEncargoBase {
public:
    using TOvexDPApurarEncargoBase::TOvexDPApurarEncargoBase;

    void Executar() override;

protected:
    void PrepararSQLs() override;
    void ExcluirEncargoBD() override;
    void InserirEncargos() override;
    void CarregarLote() override;
    std::string TabelaEncargo() const override { return Tabelas().TabelaEncargo; }

    // The tables of the split; every statement and parameter of the run follows from them.
    virtual TnTabelasRateioAntigo Tabelas() const = 0;

private:
    bool ValidarObjeto();
    void EstruturarCalculo();
    std::vector<TnAlocacaoAntiga> CarregarAlocacao(const std::string& sql, bool comFim);
    std::map<std::int64_t, std::vector<TnAlocacaoAntiga>> CarregarAlocacaoEmpresa(const std::string& sql, bool comFim);
    std::vector<TnEncargoCtbAntigo> FEncargosCtb;
    std::map<std::int64_t, std::vector<TnEncargoCtbAntigo>> FEncargosCtbLote;
    std::map<std::int64_t, std::vector<TnAlocacaoAntiga>> FAlocacoesLote;
    std::map<std::int64_t, std::vector<TnAlocacaoAntiga>> FAnterioresLote;
    std::optional<kestro::Date> FInicioUsoLote;
};

} // namespace ovex
