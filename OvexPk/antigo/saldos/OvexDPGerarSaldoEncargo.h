#pragma once
// The legacy charge balances of one company over a date range, per code of a chart (ledger
// account, cost centre or location) and branch: the balance before the range, the range's charges,
// the balance at its end and the acquisition value, with a row per code for all branches, the
// totals of the synthetic codes and, for cost centres and locations, a detail per ledger account.
// Only the items still standing at the end date count. It reads in one snapshot and writes nothing.
// This template holds the run; each chart's variant says which chart and rows it reads.
#include "OvexPk/antigo/saldos/SaldoEncargoAntigo.h"

#include "kestro/app/Action.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/process/DMPowerParamConsulta.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovex {

// Where a chart and the rows of its items live.
struct TnPlanoSaldoEncargo {
    const char* Tabela;     // the chart: PLANOESPEC, CENTROCUSTO, LOCALFISICO
    const char* Codigo;     // its code, type, classification and description columns
    const char* Tipo;
    const char* Classif;
    const char* Descr;
    const char* ContaImob;  // ledger accounts only; nullptr elsewhere
    const char* TabelaItem; // where an item meets the chart's codes: PATRIMONIOOBJCTB or its shares
    const char* MsgEstrutura; // when the chart cannot be read
};

class TOvexDPGerarSaldoEncargo : public kestro::TnDMPowerParamConsulta {
public:
    explicit TOvexDPGerarSaldoEncargo(kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& nClientDataSet() { return FResultado; }
    kestro::TnClientDataSet& cdsDetalhamento() { return FDetalhamento; }

    int CodigoEmpresa() const { return FCodigoEmpresa; }
    const std::string& CodigoPatrimonio() const { return FCodigoPatrimonio; }
    const std::string& CodigoEstab() const { return FCodigoEstab; }
    const std::string& Codigo() const { return FCodigo; }
    const std::string& Classif() const { return FClassif; }
    kestro::Date DataInicial() const { return FDataInicial; }
    kestro::Date DataFinal() const { return FDataFinal; }
    int RelacionarEstab() const { return FRelacionarEstab; }
    bool TotalizarSintetica() const { return FTotalizarSintetica; }
    bool ListarMovimentoZero() const { return FListarMovimentoZero; }
    bool GerarDetalhe() const { return FGerarDetalhe; }
    void SetCodigoEmpresa(int v) { FCodigoEmpresa = v; }
    void SetCodigoPatrimonio(std::string v) { FCodigoPatrimonio = std::move(v); }
    void SetCodigoEstab(std::string v) { FCodigoEstab = std::move(v); }
    void SetCodigo(std::string v) { FCodigo = std::move(v); }
    void SetClassif(std::string v) { FClassif = std::move(v); }
    void SetDataInicial(kestro::Date v) { FDataInicial = v; }
    void SetDataFinal(kestro::Date v) { FDataFinal = v; }
    void SetRelacionarEstab(int v) { FRelacionarEstab = v; }
    void SetTotalizarSintetica(bool v) { FTotalizarSintetica = v; }
    void SetListarMovimentoZero(bool v) { FListarMovimentoZero = v; }

protected:
    void CriarParametros() override;
    void DataModuleCreate() override;
    bool SemResultado() override;

    // The alias of the panel's chart-code filter ("pContaCtb", "pCCusto", "pLFisico").
    virtual std::string GetNomeParam() const { return ""; }
    virtual std::string TituloPainel() const { return "Gerar Saldo Encargo"; }
    // The caption of the chart-code column.
    virtual std::string TituloCodigo() const { return "Código"; }
    // The chart rows the balance covers.
    virtual std::vector<TnContaPlanoSaldo> CriarEstrutura();
    // One row per item and code, for the items standing at the end date; `codigos` an inclusion
    // text of chart codes, or empty.
    virtual std::vector<TnMovimentoItemSaldo> PegarMovimento(const std::string& codigos);
    // The code column and the charge table of a cost-centre or location chart; empty for accounts.
    virtual std::string GetFieldName() const { return ""; }
    virtual std::string GetTableEnc() const { return ""; }
    // Cost centres and locations offer the detail per ledger account.
    virtual bool OfereceDetalhe() const { return false; }

    // The panel's chart-code filter (position 3) and the detail choice of cost centres and
    // locations (position 10).
    void AdicionarParamCodigo(const char* dicionario, const char* dica);
    void AdicionarParamRelacConta();
    // The menu entry of a variant.
    static void GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                          const char* caption, int indice);

    // The chart as the variant describes it, filtered as the panel asks.
    std::vector<TnContaPlanoSaldo> MontarEstrutura(const TnPlanoSaldoEncargo& plano);
    // The items standing at the end date (the panel's branch and item filters applied), with
    // their value net of partial write-offs; `codigosConta` restricts their ledger accounts.
    struct TnItemSaldo {
        std::int64_t Conta = 0;
        int Estab = 0;
        std::int64_t Valor = 0;   // cents, net of partial write-offs
        std::int64_t Bruto = 0;   // cents, as stored
        std::int64_t Acumulado = 0;
    };
    std::unordered_map<std::int64_t, TnItemSaldo> CarregarItens(const std::string& codigosConta);
    // Per item and code of a share chart: the shares in force at the end date carry the value and
    // the accumulated charge; the charges stay with the code that bore them.
    std::vector<TnMovimentoItemSaldo> PegarMovimentoPorPartilha(const char* tabelaPartilha,
                                                                const std::string& codigos);
    // Sums of a charge table per item (and code), before and within the range.
    std::string SqlEncargos(const std::string& tabela, const std::string& coluna, const std::string& filtro) const;

private:
    void LimparCDS();
    void ListarNoJob();
    void CarregarResultado(const std::vector<TnLinhaSaldo>& linhas);
    void CriarDetalhamento(const std::vector<TnMovimentoItemSaldo>& movimento,
                           const std::vector<TnContaPlanoSaldo>& estrutura);
    std::vector<TnEstabSaldo> CriarListaEstab();

    int FCodigoEmpresa = 0;
    std::string FCodigoPatrimonio;
    std::string FCodigoEstab;
    std::string FCodigo;
    std::string FClassif;
    kestro::Date FDataInicial;
    kestro::Date FDataFinal;
    int FRelacionarEstab = 0;
    bool FTotalizarSintetica = true;
    bool FListarMovimentoZero = false;

protected:
    bool FGerarDetalhe = false;

private:
    kestro::TnClientDataSet FResultado{"nClientDataSet"};
    kestro::TnClientDataSet FDetalhamento{"cdsDetalhamento"};
    kestro::TnGerenteDBGrid FGradeSaldo{FResultado};
    kestro::TnGerenteDBGrid FGradeDetalhe{FDetalhamento};
};

} // namespace ovex
