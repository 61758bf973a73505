/*
 * Seeds the rows that the asset tests start from and offers helpers to add more. Companies and
 * their configuration come first, then the asset, then its allocation, so a row is written after
 * those whose keys it carries. The helpers fill the columns a test seldom cares about with fixed
 * values and take the rest as arguments.
 */
#pragma once
// Two companies with their branches and an asset of company 1 (501, acquired 10/03/2024) with one
// allocation in branch 2.
#include "pack/PackFixture.h"

#include "kestro/app/Context.h"
#include "kestro/core/Date.h"
#include "kestro/db/Database.h"

namespace ovex::test {

// Year first, unlike the day-first helper in the legacy tests.
inline kestro::Date Dia(int y, int m, int d) {
    return kestro::Date::FromYMD(y, m, d);
}
inline kestro::Value Chave(long long v) {
    return kestro::Value(v);
}

class BensFixture : public PackFixture {
protected:
    void SetUp() override {
        PackFixture::SetUp();
        for (int e : {1, 2}) {
            Inserir("EMPRESA", {{"CODIGOEMPRESA", e}});
            InserirCfgEmpresaPat(e);
        }
        InserirBem(501, 1, Dia(2024, 3, 10));
        InserirAlocacao(601, 501, 2, Dia(2024, 3, 10));
    }

public:
    using DatabaseFixture::Db;
    using PackFixture::Ctx;
    using PackFixture::Inserir;

    // The code also serves as the asset number, so assets with different codes get different
    // numbers. Quantity 10 and value 1000 match those of an allocation, so one allocation covers
    // the whole asset.
    void InserirBem(long long codigo, int empresa, kestro::Date aquisicao) {
        Inserir("PATBEM", {{"CODIGOBEM", Chave(codigo)},
                           {"CODIGOEMPRESA", empresa},
                           {"NUMEROBEM", Chave(codigo)},
                           {"ADICAO", 0},
                           {"DATAAQUISICAO", aquisicao},
                           {"DATAINCORPORACAO", aquisicao},
                           {"QUANTIDADE", 10.0},
                           {"VALOR", 1000.0},
                           {"DESCRISAO", "Torno"}});
    }
    // Without `fim` the allocation is still open. The company is fixed at 1, so `bem` should be an
    // asset of that company.
    void InserirAlocacao(long long codigo, long long bem, int estab, kestro::Date inicio,
                         const kestro::Value& fim = {}) {
        Inserir("PATBEMCONTACONTABIL", {{"CODIGOBEMCONTACONTABIL", Chave(codigo)},
                                        {"CODIGOEMPRESA", 1},
                                        {"CODIGOBEM", Chave(bem)},
                                        {"CODIGOESTAB", estab},
                                        {"CONTACTB", Chave(1231)},
                                        {"DATAINICIAL", inicio},
                                        {"DATAFINAL", fim},
                                        {"QUANTIDADE", 10.0},
                                        {"VALOR", 1000.0}});
    }
    // `codigo` is the operation's own key; the asset is always 501, the one made in SetUp.
    void Operacao(long long codigo, kestro::Date dia) {
        Inserir(
            "PATCONTROLEOPERACAO",
            {{"CODIGOCONTROLEOPERACAO", Chave(codigo)}, {"DATAOPERACAO", dia}, {"CODIGOBEM", Chave(501)}});
    }
    // Marks one branch of a company as posted for the period; other branches need their own row.
    void Contabilizar(int empresa, int estab, kestro::Date inicio, kestro::Date fim) {
        Inserir("PATPERIODOCONTABILIZADO", {{"CODIGOEMPRESA", empresa},
                                            {"CODIGOESTAB", estab},
                                            {"DATAINICIAL", inicio},
                                            {"DATAFINAL", fim}});
    }
    // Without a condition the whole table is counted, including the rows SetUp wrote.
    long long Contar(const std::string& tabela, const std::string& where = "") {
        return Db().PegarValorCampo(tabela, "count(*)", where).AsInteger();
    }
};

} // namespace ovex::test
