#pragma once
// The legacy posting table of company 1, branch 1, and the places it can be copied to:
//   company 1 "Empresa 1": branches 1 "Matriz" (the source), 2 "Filial" (already has 1231, with
//            debit 3312), 3 "Loja";
//   company 2 "Empresa 2": branches 1 "Única" and 2 "Depósito", no standard chart;
//   company 3: no asset-module configuration;
//   company 4: standard chart 7, in which 1232 is deactivated for it;
//   company 5: 1232 is no fixed-asset account there and 3612 is missing from its chart.
// Every chart: 1231 and 1232 fixed-asset accounts, 1201 an analytic account outside the fixed
// assets, 3311, 3312, 1239, 3612 analytic accounts (bar the differences above).
// Source rows: 1231 (charge debit 3311, credit 1239, history 10, "Encargo [COMPET]"), 1232
// (charge debit 3311, credit 1239, loss 3612, history 20) and 1201, which is no fixed-asset
// account and never copied.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include <string>
#include <vector>

namespace ovex::test {

using Params = std::vector<std::pair<std::string, std::string>>;

class DuplicarContabilizacaoFixture : public SaldosFixture {
protected:
    void SetUp() override;

    void Linha(int empresa, int estab, std::int64_t conta, std::int64_t debito, std::int64_t perda = 0);
    // The rows outside the source: "company/branch account debit credit loss history «complement»".
    std::vector<std::string> Destinos();
    // The message tree with two blanks of indentation a level: "kind text".
    static std::vector<std::string> Arvore(kestro::TnDMPowerParam& p);
};

} // namespace ovex::test
