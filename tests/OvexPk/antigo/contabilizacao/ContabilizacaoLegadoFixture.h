#pragma once
// January 2024 of company 1, branch 1, which uses cost centres: the posting table of accounts
// 1231 and 1233, and the items whose origins it posts.
//   item 1 (1231, 1,200.00, centres 5 and 7 half each): charge 10.00 (5.00 + 5.00)
//   item 2 (1233, 2,400.00, centre 5): charge 40.00
//   item 3 (1231, 600.00, centres 5 400.00 and 7 200.00, 100.00 accumulated before the year):
//          charge 2.50 (1.67 + 0.83), sold whole on 15/01: written-off charge 102.50
//   item 4 (1233, 1,000.00, centre 7, 300.00 accumulated): charge 5.00, lost whole on 20/01:
//          written-off charge 305.00
//   item 5 (1231): a revaluation of 100.00 on 10/01 over centres 5, 7 and 8 (33.33, 33.33, 33.34)
// The table's lines: charge debit 3311 and credit 1239, revaluation 4100, sale 3611, loss 3612,
// written-off charge 3613; histories 10 and 20.
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "kestro/process/DMPowerParam.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovex::test {

using Params = std::vector<std::pair<std::string, std::string>>;

class ContabilizacaoLegadoFixture : public LegadoFixture {
protected:
    void SetUp() override;

public:
    void Tabela(std::int64_t conta, int estab = 1);
    void Encargo(std::int64_t item, double valor, const std::vector<std::pair<std::int64_t, double>>& centros,
                 kestro::Date inicio = D(2024, 1, 1), kestro::Date fim = D(2024, 1, 31));
    void Partilha(std::int64_t item, std::int64_t centro, kestro::Date data, double valor);
    void Baixa(std::int64_t item, int seq, int tipo, kestro::Date data, double valorBaixa, double valorPatrimonio);

    // The month's origins posted by the menu process (database unless `params` says otherwise),
    // answering its questions with `respostas`; the refusal, "" when it went through.
    std::string Contabilizar(const Params& params = {});
    // LCTOCTB, entry by entry in key order: "letter item date D debit C credit value hist «complement»
    // [centre side value ...]".
    std::vector<std::string> Lancamentos();
    // The transaction numbers of the entries in key order.
    std::vector<long long> Transacoes();
    std::vector<std::string> Linhas; // the last run's message lines
    kestro::TnPtr<kestro::TnDMPowerParam> Processo(const std::string& classe, const Params& params);
    std::string Executar(const std::string& classe, const Params& params);
};

} // namespace ovex::test
