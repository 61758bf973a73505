#pragma once
// "Gerar Saldo Encargo - Contábil/Gerencial": the legacy charge balances (previous balance,
// movement, current balance) over two crossed charts: the ledger chart with the cost centres or
// locations that bore its charges beneath each account, or a cost-centre or location chart with
// the ledger accounts beneath each code; per branch on request, summed up into the main chart.
// It reads in one snapshot and writes nothing.
#include "OvexPk/antigo/saldos/SaldoCtbGerAntigo.h"

#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <string>
#include <vector>

namespace ovex {

class TOvexDPGerarSaldoEncCtbGer : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPGerarSaldoEncCtbGer(kestro::app::Context& context);

    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);
    static std::string PegarVerificaSelecao() { return "CodigoEmpresa"; }

    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FResultado; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    bool SemResultado() override;

private:
    // The main chart of the kind of crossing, trimmed and filtered.
    std::vector<TnLinhaPlanoCtbGer> CriarPlano();
    TnMascarasCtbGer CriarMascaras(const char* tabela);
    void CarregarValores(const std::vector<TnLinhaCtbGer>& linhas);

    int FCodigoEmpresa = 0;
    std::string FCodigoPatrimonio;
    std::string FCodigoEstab;
    std::string FContaCtb;
    std::string FCodigoCentroCusto;
    std::string FCodigoLocalFisico;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    int FRelacionarFilial = 0;
    bool FListarMovimentoZero = false;
    int FTipoPlano = 1;
    bool FTotalizarSintetica = true;
    kestro::TnClientDataSet FResultado{"nClientDataSet"};
    kestro::TnGerenteDBGrid FGrade{FResultado};
};

} // namespace ovex
