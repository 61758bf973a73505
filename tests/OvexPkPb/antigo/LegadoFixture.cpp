/*
 * Prepares a company's accounts, cost centres and locations for the tests of legacy items, and
 * offers two ways of making an item. One types it into the register and saves it, so the
 * register's checks run; the other writes the header and item rows straight to the tables. SetUp
 * also installs a presenter that records what is shown and hands modal registers to AoMostrar, and
 * TearDown removes it. The two helpers at the end change the state that later saves are measured
 * against.
 */
#include "OvexPkPb/antigo/LegadoFixture.h"

#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <gtest/gtest.h>

#include <utility>

namespace ovex::test {

using kestro::Value;

void LegadoFixture::SetUp() {
    BemFixture::SetUp();
    struct Conta {
        long long codigo;
        int imob, tipo, encargo;
        double taxa;
    };
    // Account 1200 differs from 1231 just in TIPOCONTA (1 synthetic, 2 analytic) and 3000 just in
    // CONTAIMOB, so a refusal of either has a single cause.
    for (const Conta& c : {Conta{1231, 1, 2, 2, 10}, Conta{1232, 1, 2, 1, 0}, Conta{1200, 1, 1, 2, 10},
                           Conta{3000, 0, 2, 2, 10}, Conta{3311, 0, 2, 1, 0}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1},
                               {"CONTACTB", Value(c.codigo)},
                               {"TIPOCONTA", c.tipo},
                               {"CONTAIMOB", c.imob},
                               {"TIPOENCARGO", c.encargo},
                               {"TAXAENCARGO", c.taxa}});
    for (auto [centro, tipo] : {std::pair{5LL, 2}, std::pair{7LL, 2}, std::pair{6LL, 1}})
        Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", Value(centro)}, {"TIPOCENTROCUSTO", tipo}});
    for (auto [local, tipo] : {std::pair{8LL, 2}, std::pair{9LL, 1}})
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1},
                                {"CODIGOLOCALFISICO", Value(local)},
                                {"TIPOLOCALFISICO", tipo},
                                {"CLASSIFLOCALFISICO", "1"},
                                {"DESCRLOCALFISICO", "L"}});
    Ctx().GetGlobals().SetUsuario(3, "maria");
    // Mostrados takes the class name whether or not the module is modal; AoMostrar runs just for a
    // modal client-dataset register, and when a test has set it. The answer is true in both cases.
    Ctx().SetApresentador([this](kestro::TnDataModule& dm, bool modal) {
        Mostrados.push_back(dm.ClassName());
        auto* cadastro = dynamic_cast<kestro::TnDMClientDataSet*>(&dm);
        if (modal && cadastro && AoMostrar) AoMostrar(*cadastro);
        return true;
    });
}

void LegadoFixture::TearDown() {
    // The presenter holds a pointer to this fixture, so it is taken out before the base fixture is
    // torn down.
    Ctx().SetApresentador({});
    BemFixture::TearDown();
}

kestro::TnDMClientDataSet& LegadoFixture::Itens() {
    kestro::TnDMClientDataSet& cad = Cadastro("TOvexDMPatrimonioObjCtb");
    cad.CriarForm();
    return cad;
}

void LegadoFixture::DigitarItem(kestro::TnDMClientDataSet& cad,
                                const std::function<void(kestro::TnClientDataSet&)>& ajuste) {
    kestro::TnClientDataSet& ds = cad.nClientDataSet();
    ds.Append();
    ds.FieldByName("CODIGOESTAB").SetValue(1);
    ds.FieldByName("CONTACTB").SetValue(Value(1231LL));
    ds.FieldByName("NUMEROITEM").SetValue(Value(1LL));
    ds.FieldByName("NUMEROADICAO").SetValue(0);
    ds.FieldByName("DATALCTOPAT").SetValue(D(2023, 3, 16));
    ds.FieldByName("QUANTIDADE").SetValue(10);
    ds.FieldByName("VALORPATRIMONIO").SetValue(1200.0);
    // The charge fields are entered once the account, date and value are in place. They are not
    // entered again after `ajuste`, so a test that changes the account there must enter them
    // itself if it wants them worked out anew.
    cad.CampoEnter("PERCENTENCARGO");
    cad.CampoEnter("VALORENCARGOACUM");
    ds.FieldByName("DESCRPATRIMONIO").SetValue("Torno mecânico");
    if (ajuste) ajuste(ds);
}

std::int64_t LegadoFixture::NovoItem(const std::function<void(kestro::TnClientDataSet&)>& ajuste) {
    kestro::TnDMClientDataSet& cad = Itens();
    DigitarItem(cad, ajuste);
    cad.nClientDataSet().Post();
    // The key is read from the row just posted. A refused save throws out of Post and no key is
    // returned.
    return cad.nClientDataSet().FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger();
}

void LegadoFixture::InserirItem(std::int64_t item, std::int64_t objeto, kestro::Date data, int quantidade,
                                double valor, const kestro::db::NamedParams& colunas) {
    // Several items may share one header. It is written for the first of them and keeps that
    // item's date, quantity and value, whatever the later ones bring.
    if (!Db().PegarTemRegistro("PATRIMONIOOBJ", "CODIGOPATRIMONIOOBJ", "CODIGOPATRIMONIOOBJ = :O",
                               {{"O", Value(static_cast<long long>(objeto))}}))
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1},
                                  {"CODIGOPATRIMONIOOBJ", Value(static_cast<long long>(objeto))},
                                  {"TIPOPATRIMONIO", 1},
                                  {"DATALCTOPAT", data},
                                  {"QUANTIDADE", quantidade},
                                  {"VALORPATRIMONIO", valor},
                                  {"DACONCREDITO", 1},
                                  {"DESCRPATRIMONIO", "Objeto " + std::to_string(objeto)}});
    // NUMEROITEM repeats the item's key, so items written with different keys also differ in
    // number within account 1231. The 10 % charge is the rate SetUp gives that account.
    kestro::db::NamedParams row{{"CODIGOEMPRESA", 1},
                                {"CODIGOPATRIMONIOOBJCTB", Value(static_cast<long long>(item))},
                                {"CODIGOPATRIMONIOOBJ", Value(static_cast<long long>(objeto))},
                                {"CODIGOESTAB", 1},
                                {"CONTACTB", Value(1231LL)},
                                {"NUMEROITEM", Value(static_cast<long long>(item))},
                                {"NUMEROADICAO", 0},
                                {"DATALCTOPAT", data},
                                {"QUANTIDADE", quantidade},
                                {"VALORPATRIMONIO", valor},
                                {"PERCENTENCARGO", 10.0},
                                {"VALORENCARGOACUM", 0.0},
                                {"BAIXADO", "0"},
                                {"CODIGOUSUARIO", 1},
                                {"DATAHORAUSUARIO", kestro::DateTime(data)},
                                {"ORIGEMDADO", 2},
                                {"TIPOENTRADA", 1}};
    Inserir("PATRIMONIOOBJCTB", std::move(row), colunas);
}

// The range is stored as calculated months of company 1: January to March 2024 gives three rows.
void LegadoFixture::Apurar(kestro::Date inicio, kestro::Date fim) {
    pack::ControleApuracao(Ctx()).InserirPeriodoApuradoBD(1, inicio, fim);
}

void LegadoFixture::UsarCentroCustoELocal() {
    // Both uses start on 01/01/2023, before the 16/03/2023 on which DigitarItem dates an item. It
    // is an update, so the company's configuration row must exist already.
    Db().ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = '2023-01-01', "
                           "UTILLOCALFISICO = '1', INICIOUTILLOCALFISICO = '2023-01-01' where CODIGOEMPRESA = 1");
}

} // namespace ovex::test
