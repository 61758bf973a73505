#pragma once
// The ledger and management charge balances on plain rows: one chart (the main one) listed with
// its synthetic levels, under each analytic code the codes of the other chart that bore charges
// for it (allocation rows), per branch, summed up into the main chart. Money in cents.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ovex {

struct TnLinhaPlanoCtbGer {
    std::int64_t Codigo = 0;
    int Tipo = 2; // 1 synthetic, 2 analytic
    std::string Classif;
    std::string Descr;
    std::optional<int> ContaImob; // ledger charts only
};

// The masks of a chart, MASCGRUPO1 to MASCGRUPO9; none without the chart's configuration row.
using TnMascarasCtbGer = std::optional<std::array<std::string, 9>>;

// Ledger chart: drops the synthetic accounts that have no analytic account beneath them right
// after them in classification order, and whatever follows the last analytic account.
std::vector<TnLinhaPlanoCtbGer> LimparPlanoCtbGer(std::vector<TnLinhaPlanoCtbGer> plano);
// Keeps the chosen codes and, for a chosen synthetic code, everything beneath it.
std::vector<TnLinhaPlanoCtbGer> FiltrarPlanoCtbGer(const std::vector<TnLinhaPlanoCtbGer>& plano,
                                                   const std::string& filtro);
// The classification of an allocation row: the parent's, one level down, numbered 1 in the width
// the parent's group mask gives that level (three digits without a mask).
std::string ArrumarClassifCtbGer(const TnMascarasCtbGer& mascaras, const std::string& classif);

struct TnAlocacaoCtbGer {
    std::int64_t Principal = 0;
    std::int64_t Alocacao = 0;
    std::string Descr;
};

// Charges of one branch, main code and allocation code: before the range and within it.
struct TnValorCtbGer {
    std::int64_t Anterior = 0;
    std::int64_t Movimento = 0;
};
using TnChaveValorCtbGer = std::tuple<int, std::int64_t, std::int64_t>; // branch, main, allocation

struct TnOpcoesCtbGer {
    int RelacionarFilial = 0;
    bool TotalizarSintetica = true;
    bool ListarMovimentoZero = false;
};

struct TnLinhaCtbGer {
    std::int64_t ContaPlano = 0;
    int TipoConta = 2; // 1 synthetic, 2 analytic, 3 allocation
    std::string Classificacao;
    std::string DescrConta;
    std::optional<int> ContaImob;
    int Id = 0;
    std::optional<std::int64_t> CodigoAlocacao;
    int CodigoEstab = 0;
    std::int64_t SaldoAnterior = 0;
    std::int64_t Movimento = 0;
    std::int64_t SaldoAtual = 0;
};

// The rows ordered by ID, classification, allocation code, branch and kind.
std::vector<TnLinhaCtbGer> MontarSaldoCtbGer(const std::vector<TnLinhaPlanoCtbGer>& plano,
                                             const std::vector<TnAlocacaoCtbGer>& alocacoes,
                                             const TnMascarasCtbGer& mascaras, const std::vector<int>& estabs,
                                             const std::map<TnChaveValorCtbGer, TnValorCtbGer>& valores,
                                             const TnOpcoesCtbGer& opcoes);

} // namespace ovex
