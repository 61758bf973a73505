#pragma once
// Company 1's legacy items over 2023 and 2024 (a fiscal year extended to two), with the rows the
// movements write put in straight; every amount is in the comment so the ledgers can be read by
// hand:
//   accounts 1 "1" > 12 "1.2" > 1231 "1.2.1" MÁQUINAS, 1232 "1.2.2" VEÍCULOS, 1233 "1.2.3" MÓVEIS,
//   and 13 "1.3" (synthetic, nothing beneath); cost centres 6 "1" > 5 "1.1" and 7 "1.2";
//   locations 9 "1" > 8 "1.1" and 11 "1.2"; branches 1 "Matriz" and 2 "Filial".
//   item 1: 1231, branch 1, 10/06/2022, 1,200.00, 120.00 accumulated, 10.00 a month over both
//           years; centre 5, from 01/07/2024 half in 5 and half in 7 (5.00 a month each); location 8;
//   item 2: 1232, branch 2, 15/01/2024, 2,400.00, 20.00 a month from February; centre 7, location 11;
//   item 3: 1231, branch 1, 01/03/2023, 1,000.00, 10.00 a month from April 2023 to May 2024, sold in
//           part on 31/05/2024 (400.00), its rest split into item 4 (600.00, 84.00 accumulated,
//           6.00 a month from June); centre 5, location 8;
//   item 5: 1232, branch 1, 01/02/2023, 500.00, 5.00 a month from March 2023, lost in full on
//           30/09/2024; centre 7, location 11;
//   item 6: 1231, branch 1, 01/07/2023, 800.00, 8.00 a month from August 2023, transferred on
//           01/10/2024 to account 1232 of branch 2 as item 7 (800.00, 112.00 accumulated, 8.00 a
//           month); centre 5 then 7, location 8 then 11;
//   item 8: 1231, branch 2, 01/07/2023, 800.00, 40.00 accumulated, 6.00 a month from August 2023,
//           200.00 sold on 30/04/2024 with the rest left in it; centre 7, location 8;
//   item 10: 1233, branch 1, 01/03/2023, 300.00, charged only in March 2023 and March 2024 (3.00),
//           without shares.
// Company 2 has account 12 analytic and one item of its own, which nothing of company 1 may see.
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace ovex::test {

class RazaoFixture : public SaldosFixture {
protected:
    void SetUp() override;

    // A ledger run as the framework runs it, without a window; empty on an error.
    kestro::TnDMPowerParam& Razao(const std::string& classe,
                                  const std::vector<std::pair<std::string, std::string>>& params);
    // The lines of the ledger's grid, "estab | code | date | origin | kind | value".
    static std::vector<std::string> LinhasRazao(kestro::TnClientDataSet& ds);
    // One block's lines: "date | origin | kind | value".
    static std::vector<std::string> Bloco(kestro::TnClientDataSet& ds, int estab, long long codigo);
};

} // namespace ovex::test
