#pragma once
// "Razão": for one company and period, per branch and per code of a plan (ledger account, cost
// centre or physical location), the opening balance, the movements of the period and the closing
// balance of the assets' values and of their charges, in one book. The base holds all the work;
// its variants name the plan. It only reads, in a read-only transaction.
#include "kestro/core/Date.h"
#include "kestro/db/Params.h"
#include "kestro/process/DMPowerParamGrid.h"
#include "pack/relatorios/LivroRelatorio.h"
#include "relatorios/RelatorioPat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kestro::db {
class SQLDataSet;
}

namespace ovex {

// The ledger's depreciation kind (its "pTipoEncargo").
enum class TTipoDepreciacao { tdFiscal = 0, tdSocietario = 1, tdValorJusto = 2 };

// Origin of a result row: the assets' values, or their charges.
enum class TTipoOrigem { Normal = 0, Encargo = 1 };
struct TTipoOrigemHelper {
    static std::string Descricao(int origem);
};

// Operation codes of a result row (the value list of Operacao).
namespace razao {
inline constexpr int SaldoAnterior = 0, EncargosSaldoAcumulado = 1, EncargosPeriodo = 2,
                     BaixaEncargosPerda = 3, BaixaEncargosVenda = 4, BaixaEncargosDevolucao = 5,
                     BaixaEncargosTransferencia = 6, EntradaEncargosTransferencia = 7, Acrescimo = 8,
                     Baixa = 9, EntradaTransferencia = 10, SaidaTransferencia = 11, EncargoPeriodo = 12,
                     SaldoAtual = 13;
// Record kinds (TipoRegistro).
inline constexpr int Titulo = 0, SubTitulo = 1, Mestre = 2, Detalhe = 3, Total = 4;
// "Saldo Anterior", ... as stored in the value list.
const std::map<std::string, std::string>& LegendasOperacao();
// The operation of a charge kind: 2→3, 3→4, 4→6, 5→7, 6→1, 7→5, any other →2.
int GetOperacao(int tipoEncargo);
} // namespace razao

class TOvexDPRazao : public kestro::TnDMPowerParamGrid {
public:
    explicit TOvexDPRazao(kestro::app::Context& context);
    static void GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                 kestro::app::Context& context);

    void ValidarDado() override;
    void Executar() override;

    kestro::TnClientDataSet& cdsRazao() { return nClientDataSet(); }

    std::vector<kestro::TnRelatorioInfo> PegarRelatorios() override;
    std::unique_ptr<kestro::TnRelatorio> CriarRelatorio(std::string_view nome) override;

    // The plan, from the variant.
    virtual std::string GetTabelaPlano() const = 0;
    virtual std::string GetCampoTipoPlano() const = 0;
    virtual std::string GetCampoDescricaoPlano() const = 0;
    virtual std::string GetCampoClassificacaoPlano() const = 0;
    virtual std::string GetCodigoLocal() const = 0;

    // --- query texts
    std::string GetSQLAcrescimos() const;
    std::string GetSQLBaixas() const;
    std::string GetSQLTransfSaidas() const;
    std::string GetSQLEntradaTransf() const;
    std::string GetSQLEncargos() const;
    std::string GetSQLSaldoAnterior() const;
    std::string GetSQLSaldoAtual() const;
    std::string GetSQLSaldoAnteriorEnc() const;
    std::string GetSQLSaldoAtualEnc() const;
    // The allocations held at the close of day `dia` (":A" or ":F") of the assets incorporated by
    // then (`incorporacao`: "< :I" or "<= :F"), in the book's value.
    std::string SaldoValores(const char* dia, const char* incorporacao) const;
    std::string PegarCamposPlano() const;
    // The plan joined to the sums of alias `alias` on the company and the code.
    std::string PegarJoinPlano(const std::string& alias) const;
    std::string GetSQLSelectMinimaCfgBem(const std::string& alias) const;
    std::string FiltroParamTabelaParaAlias(const std::string& alias) const;

    void SetCodigoEstab(std::string value) { FCodigoEstab = std::move(value); }
    void SetDataFinal(kestro::Date value) { FDataFinal = value; }
    void SetDataInicial(kestro::Date value) { FDataInicial = value; }
    void SetParamTabela(std::string value) { FParamTabela = std::move(value); }

protected:
    void DataModuleCreate() override;
    void DepoisConfigurar(kestro::ui::FormModel& form) override;
    // The report's layout: its name, its title and the caption of the plan's code.
    virtual std::string NomeRelatorioRazao() const = 0;
    virtual std::string TituloRelatorioRazao() const = 0;

    // The panel the variants share, in position order: company (hidden), the period, the branches,
    // the plan codes of `dicionario` and the kind of charge; each variant adds its own option.
    struct TPainelRazao {
        std::string Caption{}, CaptionEmpresa{}, Dicionario{}, HintDataFinal{}, HintTipoEncargo{};
    };
    void CriarParametrosRazao(const TPainelRazao& painel);
    // "Relacionar Conta Contábil": a row per account under each movement, read at each check.
    void CriarRelacionarConta();

    // --- the building steps
    void GerarSaldos();
    void GerarValoresNormais();
    void GerarAcrescimos();
    void GerarBaixa();
    void GerarTransfSaidas();
    void GerarTransfEntradas();
    void GerarEncargos();
    void InserirSaldos();
    // Writes the result table in its order, with a title per branch and a subtitle per plan code
    // (per plan code and branch on the customer's installation).
    void GerarTitulos();

    // --- texts of branches and accounts
    std::string GetApelidoEstab(int estab);
    std::string GetDescricaoConta(std::int64_t conta);
    std::string BuscaDadosContaCTB(std::int64_t conta);

    kestro::Date FDataFinal;
    kestro::Date FDataInicial;
    std::string FCodigoEstab;
    int FCodigoEmpresa = 0;
    std::string FParamTabela;
    std::string FiltroCodigoEstab;
    std::string FiltroParamTabela;
    std::string FiltroParamTabelaAlias;
    TTipoDepreciacao FTipoDepreciacao = TTipoDepreciacao::tdFiscal;
    int FTipoConfiguracao = 1;
    bool FDetalharConta = false;
    bool FGerarSomenteSaldos = false;

private:
    // One balance row per plan code, branch and account (CurSaldo).
    struct Saldo {
        std::string DescrLocal;
        std::string ApelidoEstab;
        std::string DescrConta;
        double ValorAnteriorNormal = 0, ValorAnteriorEncargo = 0, ValorAtualNormal = 0, ValorAtualEncargo = 0;
    };
    using ChaveSaldo = std::tuple<double, int, double>; // CodigoLocal, CodigoEstab, ContaCtb
    // A row of the result before it is written, and a master row with the detail rows under it.
    struct Linha {
        double CodigoLocal = 0;
        int CodigoEstab = 0;
        int Origem = 0;
        int Operacao = 0;
        kestro::Date Data;
        int Tipo = 0;
        double Valor = 0;
        double ContaCtb = 0;
        std::string DescOrigem, DescrLocal, ApelidoEstab, DescrConta;
    };
    struct Mestre {
        Linha Dados;
        std::vector<Linha> Detalhes;
    };
    // The result's index: branch (or, for the customer, plan code) first, then the other, origin,
    // operation and date; master rows are unique on it.
    using ChaveMestre = std::tuple<double, double, int, int, std::int32_t>;

    pack::Livro Livro() const;
    kestro::db::NamedParams Parametros() const;
    void LerSaldos(const std::string& sql, int origem, int operacao);
    void LerMovimentos(const std::string& sql, int origem, int operacao);
    void InserirRegistroSaldo(const kestro::db::SQLDataSet& holder, int origem, int operacao);
    void InserirRegistroRazao(const kestro::db::SQLDataSet& holder, int origem, int operacao);
    Mestre& AcharMestre(const Linha& linha);
    std::string DescricaoLocal(double codigo, const std::string& classificacao,
                               const std::string& descricao) const;
    kestro::Date DataDaLinha(kestro::Date data) const;
    void InserirTitulo(int tipo, const Linha& linha);
    void Escrever(const Linha& linha);

    std::map<ChaveSaldo, Saldo> FCurSaldo;
    std::map<ChaveMestre, Mestre> FMestres;
    TApelidosEstab FApelidos;
    std::map<std::int64_t, std::string> FDescricoesConta;
    bool FVantrel = false;
};

} // namespace ovex
