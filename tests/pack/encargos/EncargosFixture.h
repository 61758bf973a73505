#pragma once
// An asset with its allocations and configurations written as the pages write them, and its
// charge rows read back in date order.
#include "pack/PackFixture.h"

#include "kestro/core/Date.h"
#include "kestro/db/Params.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovex::test {

// Internal to each test file: fixtures with other argument orders must never be mixed up by the linker.
static inline kestro::Date D(int dia, int mes, int ano) { return kestro::Date::FromYMD(ano, mes, dia); }

struct Encargo {
    std::int64_t Codigo = 0;
    int Estab = 0;
    kestro::Date DataInicial, DataFinal;
    double Valor = 0;
    int Tipo = 0;
    int TipoDepreciacao = 0;
    int TipoConfiguracao = 0;
    bool operator==(const Encargo&) const = default;
};

class EncargosFixture : public PackFixture {
public:
    // The tables of cases build their assets through these.
    void InserirLinha(const std::string& tabela, const kestro::db::NamedParams& colunas) { Inserir(tabela, colunas); }
    std::int64_t NovoBem(double valor, kestro::Date aquisicao, double quantidade = 1);
    std::int64_t Alocar(std::int64_t bem, int estab, double valor, kestro::Date inicio,
                        const kestro::db::NamedParams& extra = {});
    std::int64_t Configurar(std::int64_t bem, int tipoDepreciacao, kestro::Date inicio,
                            const kestro::db::NamedParams& extra);
    std::int64_t Operacao(std::int64_t bem, kestro::Date data, int tipo);
    // A write-off of one unit of the allocation, under an operation of its own; gives its key.
    std::int64_t BaixarAlocacao(std::int64_t bem, std::int64_t alocacao, kestro::Date dia, double valor, int tipo);
    // The asset's allocation `origem` closed the day before `dia` and carried whole (10 units of
    // 1,200.00 on account 1010) to branch 2, with its transfer row.
    std::int64_t TransferirParaFilial2(std::int64_t bem, std::int64_t origem, kestro::Date dia);
    void Regerar(std::int64_t bem, kestro::Date data = {});
    // Rows by DATAFINAL and key; `estab` 0 = every branch, `tipo` 0 = every kind.
    std::vector<Encargo> Encargos(std::int64_t bem, int estab = 0, int tipo = 0);
    static double Soma(const std::vector<Encargo>& linhas);
};

} // namespace ovex::test
