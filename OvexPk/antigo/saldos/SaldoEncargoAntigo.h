#pragma once
// The legacy charge balance on plain rows, apart from the database: which chart codes it covers,
// which items still stand at the end date, and the rows per code and branch with their synthetic
// totals. Money is in cents all along, so totals and zero tests are exact.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovex {

// One code of a chart (ledger account, cost centre or location).
struct TnContaPlanoSaldo {
    std::int64_t Codigo = 0;
    int Tipo = 2; // 1 synthetic, 2 analytic
    std::string Classif;
    std::string Descr;
    bool ContaImob = true; // ledger accounts: false for an account outside the fixed assets
};

struct TnFiltroEstruturaSaldo {
    std::string Codigos;  // inclusion text of chart codes
    std::string Classifs; // inclusion text of classifications
    bool TotalizarSintetica = true;
    // Ledger accounts: only fixed-asset accounts and the synthetic accounts above them.
    bool SoContasImob = false;
    // The codes that hold the chosen items; none: no item was chosen.
    std::optional<std::set<std::int64_t>> CodigosDosItens;
};

// The chart codes a balance covers, in classification order: the chosen codes and
// classifications (a chosen synthetic code brings every code beneath it), analytic codes always
// and synthetic ones only when they are totalled.
std::vector<TnContaPlanoSaldo> MontarEstruturaSaldo(const std::vector<TnContaPlanoSaldo>& plano,
                                                    const TnFiltroEstruturaSaldo& filtro);

// What the write-offs dated up to the end date did to an item.
struct TnBaixasItemSaldo {
    std::int64_t ValorBaixa = 0; // cents written off
    bool Total = false;          // a write-off took the whole item (total, transfer, merge)
    bool Desmembrado = false;    // a partial write-off moved the rest into a new item
};

// Whether the item still stands at the end date, and its value net of its partial write-offs.
// An item whose rest lives on in the item split off is that item's from then on.
std::optional<std::int64_t> ValorEmVigor(std::int64_t valor, const TnBaixasItemSaldo* baixas);

// One item's part in one code: its charges before and within the range, its value there and its
// accumulated charge from before the charge tables (counted on one code of the item only).
struct TnMovimentoItemSaldo {
    std::int64_t Item = 0;
    std::int64_t Codigo = 0;
    int Estab = 0;
    std::int64_t Conta = 0; // the item's ledger account
    std::int64_t EncargoAnterior = 0;
    std::int64_t EncargoPeriodo = 0;
    std::int64_t Acumulado = 0;
    std::int64_t Aquisicao = 0;
};

struct TnSomaSaldo {
    std::int64_t Anterior = 0; // the balance before the range
    std::int64_t Periodo = 0;  // the range's charges
    std::int64_t Aquisicao = 0;
};

using TnChaveSaldo = std::pair<std::int64_t, int>; // code, branch
std::map<TnChaveSaldo, TnSomaSaldo> SomarMovimento(const std::vector<TnMovimentoItemSaldo>& linhas);

struct TnEstabSaldo {
    int Codigo = 0;
    std::string Apelido;
};

struct TnOpcoesSaldo {
    int RelacionarEstab = 0; // 0 no, 1 branches without consolidated rows, 2 with, 3 with unless one branch
    bool TotalizarSintetica = true;
    bool ListarMovimentoZero = false;
};

struct TnLinhaSaldo {
    std::int64_t Codigo = 0;
    int Tipo = 2;
    std::string Classif;
    std::string Descr;
    int CodigoEstab = 0;
    std::int64_t TotalAnterior = 0;
    std::int64_t TotalPeriodo = 0;
    std::int64_t TotalEncargo = 0; // TotalAnterior + TotalPeriodo
    std::string ApelidoEstab;
    std::int64_t ValorAquisicao = 0;
};

// The balance rows ordered by classification, code, description, branch and type: a row per
// analytic code and branch, one per code for all branches, the totals of the synthetic codes.
std::vector<TnLinhaSaldo> MontarSaldo(const std::vector<TnContaPlanoSaldo>& estrutura,
                                      const std::vector<TnEstabSaldo>& estabs,
                                      const std::map<TnChaveSaldo, TnSomaSaldo>& movimento,
                                      const TnOpcoesSaldo& opcoes);

struct TnLinhaDetalheSaldo {
    int CodigoEstab = 0;
    std::int64_t Codigo = 0;
    std::int64_t Conta = 0;
    std::int64_t ValorTotal = 0;     // the range's charges
    std::int64_t ValorTotalAcum = 0; // the accumulated charge at the end date
};

// The detail per ledger account of a cost-centre or location balance: per branch (0 when branches
// are not related), code and account, over every item with charges in the range.
std::vector<TnLinhaDetalheSaldo> MontarDetalheSaldo(const std::vector<TnMovimentoItemSaldo>& linhas,
                                                    const std::set<std::int64_t>& codigos, bool porEstab);

} // namespace ovex
