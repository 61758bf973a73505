#pragma once
// TOvexServicosDACON: the PIS/COFINS credit instalments of an asset (PATCREDITODACON), built from
// its credit configuration (PATCFGDACON), one row per instalment and branch. The writing
// operations run in the caller's transaction 1 (or their own when there is none) behind a
// savepoint, so a failure leaves nothing of theirs. Money is worked in cents.
#include "pack/Export.h"

#include "kestro/core/Date.h"
#include "kestro/core/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

// One instalment of one branch, as written.
struct PACK_API TCreditoDacon {
    std::int64_t CodigoBem = 0;
    int CodigoEstab = 0;
    int Parcela = 0;
    kestro::Date Periodo; // first day of the month
    double QuotaMensal = 0;
    double ValorPis = 0;
    double ValorCofins = 0;
    kestro::Value CstPis, CstCofins; // Null when the configuration has none
};
using IDACONList = std::vector<TCreditoDacon>;

// One instalment with its asset, as the consultation of a month reads it.
struct PACK_API TCreditoDaconPeriodo : TCreditoDacon {
    int CodigoEmpresa = 0;
    std::string Descricao{};
    std::int64_t NumeroBem = 0;
    int Adicao = 0;
    kestro::Value DataAquisicao;
    double Valor = 0;       // the asset's value
    double BaseCalculo = 0; // the credit's base
    int TipoDaconCredito = 0;
    kestro::Value ContaCtb; // the asset's account in the branch at the month's end
    int ParcelasApropriadas = 0;
    double TotalApropriado = 0; // the asset's quotas, every branch, up to the month
};

// What the CST change replaces: Alterar 0 PIS, 1 COFINS, 2 both.
struct PACK_API TRecAtualizacaoCST {
    int Alterar = 2;
    int CodigoEmpresa = 0;
    kestro::Date DataInicial, DataFinal;
    int CstAtual = 0;
    int CstNova = 0;
    std::string Bens; // a selection of asset codes; empty: every asset of the company
};

class PACK_API TOvexServicosDACON {
public:
    // The non-cumulative rates, in percent.
    static constexpr double AliquotaPis = 1.65;
    static constexpr double AliquotaCofins = 7.6;

    // Writes the asset's instalments from the month of `data` (zero: all), replacing those that
    // are there from that month; the codes come from the configuration. Nothing is generated for
    // an asset without configuration, with rule 1, or with an empty or reversed span.
    static IDACONList GerarCreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem,
                                            kestro::Date data);
    // Deletes the instalments from the month of `data` (zero: all); gives how many.
    static int LimparCreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem,
                                      kestro::Date data);
    // Generates again from the month of `data`, keeping the codes that the instalments being
    // replaced carried (a person may have corrected them), by instalment and branch.
    static IDACONList RegerarCreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem,
                                              kestro::Date data);
    // Replaces the code CstAtual by CstNova in the company's instalments of the period; gives the
    // number of rows changed (a row whose two codes change counts once).
    static int AtualizarCSTPisCofins(kestro::app::Context& context, const TRecAtualizacaoCST& rec);

    // Every instalment of the asset, by instalment and branch.
    static IDACONList CreditosDaconBem(kestro::app::Context& context, std::int64_t codigoBem);

    // The instalments of the month of `periodo`, by rule, company, branch, account, description and
    // asset. Each text is an interval selection (empty: no filter): companies, branches, accounts,
    // rules, assets, CSTs (an instalment passes when its PIS or its COFINS code is chosen) and kinds
    // of assessment (TIPOAPURACAO). `agrupar` true gives one line per asset and branch of the month.
    static std::vector<TCreditoDaconPeriodo>
    CreditosDaconPeriodo(kestro::app::Context& context, std::string_view empresas, std::string_view estabs,
                         kestro::Date periodo, std::string_view contas, std::string_view regras, std::string_view bens,
                         std::string_view csts, std::string_view apuracoes, bool agrupar);

    // Months the credit span of a rule runs past its start month (rules 6 and 7 by the asset's
    // fiscal rate; 0 for rules 1 and 5); -1 for rule 9, whose end is typed.
    static int IncrementoMesesDataFinal(kestro::app::Context& context, int regra, std::int64_t codigoBem);
    // The end date a rule gives from a start date; the zero date for rule 9.
    static kestro::Date DataFinalCredito(kestro::app::Context& context, int regra, std::int64_t codigoBem,
                                         kestro::Date dataInicial);
};

} // namespace pack
