#pragma once
// The legacy ledger on plain rows, apart from the database: per branch and chart code (ledger
// account, cost centre or location) how the value of the legacy items and their accumulated
// charge moved over a period. Each item is followed through its own life (its entry, its dated
// shares, its charges, its write-offs, the item it continues or passes into), so a code is valued
// by what stands in it at each date and every movement line is the change one event made there:
// a block's opening plus its lines is its closing, and a later period opens where an earlier one
// closed. Money is in cents all along.
#include "kestro/core/Date.h"

#include <cstdint>
#include <vector>

namespace ovex {

inline constexpr int OrigemValores = 1;  // "Valores Normais"
inline constexpr int OrigemEncargos = 2; // "Encargos"

// The kinds of ledger line; title and branch sub-title rows only head the grid's groups.
enum TnTipoLinhaRazao : int {
    TituloRazao = -1,
    SubtituloRazao = 0,
    SaldoAnterior = 1,
    AcrescimosPeriodo = 2,
    EntradaTransferencia = 3,
    BaixasPeriodo = 4,
    SaidasTransferencia = 5,
    EncargosPeriodo = 7,
    BaixasEncargo = 8,
    SaldoAtual = 10,
};

// "Saldo Anterior", "Encargos no Período"...; empty for a kind that is none of these.
const char* NomeTipoRazao(int tipo);
const char* NomeOrigemRazao(int origem);

struct TnItemRazao {
    std::int64_t Item = 0;
    int Estab = 0;
    std::int64_t Conta = 0;
    kestro::Date Data;
    std::int64_t Valor = 0;     // as entered
    std::int64_t Acumulado = 0; // charge accumulated before the charge tables
    int TipoEntrada = 0;        // 0: typed; 2 split off by a partial write-off; 3 transfer; 4 merge
    std::int64_t Origem = 0;    // the item it was made from; 0: none
};

struct TnBaixaRazao {
    std::int64_t Item = 0;
    int Seq = 0;
    kestro::Date Data;
    int Tipo = 1; // 1 sale, 2 loss, 3 transfer between accounts, 4 merge
    std::int64_t Valor = 0;
};

// One dated share of an item in a cost centre or location.
struct TnPartilhaRazao {
    std::int64_t Item = 0;
    std::int64_t Codigo = 0;
    kestro::Date Data;
    std::int64_t Valor = 0;
};

// One charge row: the span's charge, dated its last day, in the code that bore it.
struct TnEncargoRazao {
    std::int64_t Item = 0;
    std::int64_t Codigo = 0;
    kestro::Date Data;
    std::int64_t Valor = 0;
};

struct TnDadosRazao {
    // Items, write-offs, shares and charge rows dated up to the end of the period.
    std::vector<TnItemRazao> Itens;
    std::vector<TnBaixaRazao> Baixas;
    std::vector<TnPartilhaRazao> Partilhas;
    std::vector<TnEncargoRazao> Encargos;
    // Off: the code of an item is its ledger account for its whole life, and Partilhas is unused.
    bool PorPartilha = false;
};

struct TnPeriodoRazao {
    kestro::Date Inicio;
    kestro::Date Fim;
    bool Relacao = false; // the breakdown of each block by the items' ledger accounts
};

struct TnMovimentoRazao {
    kestro::Date Data;
    int Tipo = 0;
    std::int64_t Valor = 0; // never 0; the kind says whether it adds or takes away
};

struct TnBlocoRazao {
    int Estab = 0;
    std::int64_t Codigo = 0;
    std::int64_t Conta = 0; // relation blocks: the items' ledger account; 0 in the ledger
    std::int64_t ValorAnterior = 0, ValorAtual = 0;
    std::int64_t EncargoAnterior = 0, EncargoAtual = 0;
    std::vector<TnMovimentoRazao> Valores;  // kinds 2 to 5, by date and kind
    std::vector<TnMovimentoRazao> Encargos; // kinds 3, 5, 7, 8, by date and kind
};

struct TnRazao {
    std::vector<TnBlocoRazao> Blocos;  // by branch and code
    std::vector<TnBlocoRazao> Relacao; // by branch, code and account
};

// Every branch and code some item stood in up to the end of the period gets a block.
TnRazao MontarRazao(const TnDadosRazao& dados, const TnPeriodoRazao& periodo);

// Whether the kind adds to the balance of its block (entries, charges) or takes from it.
bool TipoSoma(int tipo);

} // namespace ovex
