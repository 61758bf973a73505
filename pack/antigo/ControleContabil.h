#pragma once
// ControleContabil: the legacy posting table (TABELACTBPAT), one row per company, asset account
// and branch, each with twelve posting lines of account, history and complement template. A
// company's rows are read once, at the first question about it, until Atualizar.
#include "pack/Export.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace kestro::app {
class Context;
}

namespace pack {

// The twelve posting lines, in the table's column order.
enum class TnEventoTabelaPat {
    DebEnc,
    CredEnc,
    ReavCusto,
    VendaCusto,
    PerdaCusto,
    BaixaEnc,
    TransfEnc,
    TransfCusto,
    DebitoPis,
    DebitoCofins,
    CreditoPis,
    CreditoCofins,
};
inline constexpr std::size_t kEventosTabelaPat = 12;

// The three columns of one line.
struct TnColunasEventoPat {
    const char* Conta;
    const char* Historico;
    const char* Complemento;
};
PACK_API const std::array<TnColunasEventoPat, kEventosTabelaPat>& ColunasTabelaCtbPat();

struct TnLinhaTabelaPat {
    std::int64_t Conta = 0; // 0 when empty
    int Historico = 0;      // 0 when empty
    std::string Complemento;
};

struct TnTabelaCtbPat {
    int CodigoEmpresa = 0;
    std::int64_t ContaCtb = 0;
    int CodigoEstab = 0;
    std::array<TnLinhaTabelaPat, kEventosTabelaPat> Linhas{};
    const TnLinhaTabelaPat& Linha(TnEventoTabelaPat evento) const { return Linhas[std::size_t(evento)]; }
};

class PACK_API TnControleContabil {
public:
    explicit TnControleContabil(kestro::app::Context& context) : FContext(context) {}
    // The row of the company, asset account and branch; nullptr when the table has none.
    const TnTabelaCtbPat* ProcurarTabelaCtb(int empresa, std::int64_t conta, int estab);
    // The rows are read again at the next question.
    void Atualizar() { FEmpresas.clear(); }

private:
    kestro::app::Context& FContext;
    std::map<int, std::map<std::tuple<std::int64_t, int>, TnTabelaCtbPat>> FEmpresas;
};

PACK_API TnControleContabil& ControleContabil(kestro::app::Context& context);

} // namespace pack
