#pragma once
// Company 1's legacy items over 2024, every month calculated and posted, with the rows the
// movements write put in straight:
//   accounts 1 "1" > 12 "1.2" > 1231 "1.2.1" and 1232 "1.2.2" (fixed assets), 1300 "1.201" (a fixed
//   asset account without items), 120 "1.20" and 1201 "1.20.1" (outside the fixed assets);
//   cost centres 6 "1" > 5 "1.1" and 7 "1.2"; locations 9 "1" > 8 "1.1"; branches 1 and 2.
//   item 1: 1231, branch 1, 1,200.00, 100.00 accumulated, 10.00 a month, centre 5, location 8;
//   item 2: 1232, branch 2, 2,400.00 from 15/01, 20.00 a month from February, centre 5 then 7
//           from 01/08 (its charges in each);
//   item 3: 1231, branch 1, 1,000.00, 10.00 a month to May, written off in part on 31/05 (400.00)
//           and its rest split into item 4 (600.00, 30.00 accumulated, 6.00 a month from June);
//   item 5: 1232, branch 1, 500.00, 5.00 a month to September, written off in full on 30/09;
//   item 6: 1231, branch 2, 800.00, 40.00 accumulated, 6.00 a month, 200.00 written off on 30/04
//           with the rest left in it (an imported partial write-off), centre 7;
//   item 7 merged into item 8 (1232, branch 1, 300.00, centre 7) on 01/03.
// Company 2 has one item of its own, which nothing of company 1 may touch.
#include "pack/PackFixture.h"

#include "kestro/core/Date.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovex::test {

kestro::Date D(int d, int m, int y);

class SaldosFixture : public PackFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The database, the plug-in, the user, companies 1 and 2 and their branches (1 "Matriz" and
    // 2 "Filial" of company 1, 1 "Única" of company 2): what every fixture over these items starts from.
    void PrepararEmpresas();

    void Item(int empresa, std::int64_t item, std::int64_t objeto, std::int64_t conta, int estab, kestro::Date data,
              double valor, double acumulado, const kestro::db::NamedParams& colunas = {});
    // One charge row a month, from the month of `de` to that of `ate`.
    void Encargos(int empresa, std::int64_t item, std::int64_t conta, kestro::Date de, kestro::Date ate, double valor);
    void EncargosRateio(const char* tabela, const char* coluna, std::int64_t item, std::int64_t codigo,
                        std::int64_t conta, kestro::Date de, kestro::Date ate, double valor);
    void Partilha(const char* tabela, const char* coluna, std::int64_t item, std::int64_t codigo, kestro::Date data,
                  double valor);
    void Baixa(std::int64_t item, int seq, kestro::Date data, int tipo, int baixa, double valor, double baixado);
    // A posted charge entry of the legacy structure for the month and branch.
    void Lancamento(int estab, kestro::Date data);

    kestro::TnDMPowerParam& Processo(const std::string& classe);
    // Runs as the framework does, with the parameters given as a person types them.
    bool Rodar(kestro::TnDMPowerParam& p, const std::vector<std::pair<std::string, std::string>>& params);
    // The message tree and list, one line each: "kind text".
    std::vector<std::string> Mensagens(kestro::TnDMPowerParam& p);
    // The rows of a data set: the named fields separated by " | ", values as the grid shows them.
    static std::vector<std::string> Linhas(kestro::TnClientDataSet& ds, const std::vector<std::string>& campos);

    kestro::ui::ScriptedUserInterface FUi;

private:
    std::vector<kestro::TnPtr<kestro::TnDMPowerParam>> FProcessos;
    int FChaveLcto = 0;
};

} // namespace ovex::test
