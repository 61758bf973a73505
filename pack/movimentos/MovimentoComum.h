#pragma once
// What the write-off and transfer services share: the locked asset, the dating rules, the open
// allocations, the posted-period and attributed-cost questions, the operation header and the
// regenerations every movement ends with. Inside the package only.
#include "kestro/core/Date.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack::movimento {

struct Bem {
    std::int64_t Codigo = 0;
    int Empresa = 0;
    kestro::Date Aquisicao;
    int Situacao = 0;
    kestro::Date DataSituacao; // zero date: empty
    bool TemDataSituacao = false;
};

struct Alocacao {
    std::int64_t Codigo = 0;
    std::int64_t Origem = 0;
    int Estab = 0;
    std::int64_t Conta = 0;
    std::int64_t CentroCusto = 0; // 0: none
    std::int64_t LocalFisico = 0; // 0: none
    kestro::Date Inicio;
    double Quantidade = 0;
    double Valor = 0;
    double ValorSocietario = 0;
    bool TemValorSocietario = false;
};

// Locks the asset's row for the rest of the transaction, so two workstations moving the same
// asset are served one after the other; raises when the asset does not exist.
Bem TravarBem(kestro::app::Context& context, std::int64_t codigoBem);

// The open allocations of the asset (no end, or the zero date), by key.
std::vector<Alocacao> AlocacoesAbertas(kestro::app::Context& context, std::int64_t codigoBem);

// A movement is dated: not empty, not before the acquisition, not after the current month.
// `nome` completes the messages ("da baixa", "da transferência").
void ValidarData(kestro::app::Context& context, kestro::Date data, const Bem& bem, const std::string& nome);

// An attributed cost (revaluation) of the asset dated after `data`.
bool PossuiCustoAtribuidoApos(kestro::app::Context& context, std::int64_t codigoBem, kestro::Date data);

// A posted period of any of the branches ends on or after `data`.
bool PossuiContabilizacao(kestro::app::Context& context, int empresa, const std::vector<int>& estabs,
                          kestro::Date data);

// The header of a new operation (1 write-off, 2 transfer), with who and when.
std::int64_t InserirOperacao(kestro::app::Context& context, const Bem& bem, kestro::Date data, int tipo,
                             bool guardarSituacao);

// Removes a cancelled operation's header and the documents linked to it.
void ApagarOperacao(kestro::app::Context& context, std::int64_t codigoControleOperacao);

// Charges, then PIS/COFINS credits, of the asset from `data`.
void Regerar(kestro::app::Context& context, std::int64_t codigoBem, kestro::Date data);

// The zero date as the allocation tables store an open end besides NULL.
inline bool Aberta(const kestro::Date& d) {
    return d == kestro::Date();
}

} // namespace pack::movimento
