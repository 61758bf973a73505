#pragma once
// What the movements of legacy items (write-offs, transfers, merges and their cancellations)
// share around their work: the question before it, the transaction it runs in, the registers
// refreshed after it, and what of an item is still available to move.
#include "pack/Export.h"

#include "kestro/core/Date.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kestro::app {
class Context;
}

namespace pack {

inline constexpr const char* MsgProcessoCancelado = "Processo cancelado pelo usuário!";
inline constexpr const char* MsgOperacaoCancelada = "Operação cancelada! Não foi possível efetuar a operação!\r\n";

// A question whose answer by default is "Não" (so job mode asks pConfirmar for it); true on "Sim".
// Nobody to ask is no "Sim".
PACK_API bool ConfirmarMovimento(kestro::app::Context& context, const std::string& pergunta);

// Runs the work in transaction 1 (nested in the caller's) behind a savepoint. A failure takes
// everything back and goes on with MsgOperacaoCancelada in front of its message; an EnParam
// keeps its parameter.
PACK_API void ExecutarMovimentoItem(kestro::app::Context& context, const std::function<void()>& trabalho);

// The open legacy item, cost-centre share and location share registers and their lookups of the
// company read their rows again.
PACK_API void AtualizarCadastrosItem(kestro::app::Context& context, int empresa);

// The date limits of a movement of a legacy item in a branch: the user's posting window (a plain
// exception, "Data de <nome> inválida pois este usuário é limitado no módulo Patrimônio." and the
// reason) and the company's fiscal year (EnParam on `alias`, "Data de <nome> fora do exercício
// social da empresa!"). `nome` is the movement's ("transferência", "aglutinação").
PACK_API void VerificarLimitesData(kestro::app::Context& context, int empresa, int estab, kestro::Date data,
                                   const std::string& nome, const std::string& alias);

// A ledger account legacy items may stand in: a fixed-asset account, analytic (EnParam on `alias`).
PACK_API void VerificarContaPatrimonial(kestro::app::Context& context, int empresa, std::int64_t conta,
                                        const std::string& alias);

// An item's quantity and value less those of all its write-offs (the value in cents).
struct TnDisponivelItem {
    int Quantidade = 0;
    double Valor = 0;
};
PACK_API TnDisponivelItem DisponivelItem(kestro::app::Context& context, int empresa, std::int64_t item);

} // namespace pack
