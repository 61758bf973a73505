#pragma once
// Common data of the posting: company 1 with branches 1 and 2, the chart of the examples
// (1231 machines, 1239 accumulated depreciation, 3311 and 3312 expenses, 3611 cost of sales,
// 1230 synthetic), histories 10 and 20, and table 1231 with the charge lines 1 (debit 3311) and
// 2 (credit 1239), both "VLRENC" with the complement "Depreciação [COMPET] - [DESCRCONTACTB]".
#include "pack/encargos/EncargosFixture.h"

#include <cstdint>
#include <string>

namespace ovex::test {

class PostingFixture : public EncargosFixture {
protected:
    void SetUp() override;

    // An asset of the company with its number, allocated whole on (branch, account, cost centre).
    std::int64_t Bem(std::int64_t numero, double valor = 1000, int estab = 1, std::int64_t conta = 1231,
                     std::int64_t centroCusto = 0, kestro::Date aquisicao = kestro::Date::FromYMD(2023, 1, 1));
    // One charge row of the asset (kind 1 fiscal unless told) dated on `data`.
    void Encargo(std::int64_t bem, double valor, kestro::Date data, int tipo = 1, int tipoDepreciacao = 1,
                 int tipoConfiguracao = 1, int estab = 1, std::int64_t conta = 1231, std::int64_t centroCusto = 0);
    void Linha(std::int64_t tabela, int seq, const std::string& livro, int natureza, std::int64_t conta,
               const std::string& regra, int historico = 10,
               const std::string& complemento = "Depreciação [COMPET] - [DESCRCONTACTB]");
    void Tabela(std::int64_t conta, const std::string& descricao = "Tabela");
    void Conta(std::int64_t conta, const std::string& descricao, int tipo = 2, const std::string& classif = "");
};

} // namespace ovex::test
