/*
 * Builds the January 2024 data set in the test database and gives the suites short ways to run the
 * legacy posting and read back what it wrote. Setup goes from accounts and posting tables to
 * items, then to the shares, charges and disposals that refer to those items, and the helpers rely
 * on that order. A run goes through one path: parameters are set on a process created by class
 * name, it executes, and its messages are kept in Linhas. The entries are then read from LCTOCTB
 * and LCTOGER as compact text lines, so that a test can compare a whole month with a plain list.
 */
#include "OvexPk/antigo/contabilizacao/ContabilizacaoLegadoFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/process/MsgTree.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ovex::test {

using kestro::Value;

// The base setup must come first, since the rows below lean on the company, branch and account
// 1231 that it leaves behind. Within this method an item has to exist before its charges, because
// Encargo reads the item's account from the database.
void ContabilizacaoLegadoFixture::SetUp() {
    LegadoFixture::SetUp();
    // The suite's chart, histories and branches, with their lookups and the checks of their codes.
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_SUITE_PLUGIN)) << testing::PrintToString(Ctx().Plugins().Falhas());
    UsarCentroCustoELocal();
    // The two small numbers go to CONTAIMOB and TIPOENCARGO. Of the accounts added here only 1233
    // has CONTAIMOB 1, as it is the one that holds items; the others just receive postings.
    struct Conta {
        long long codigo;
        int imob, encargo;
        const char* descr;
    };
    for (const Conta& c : {Conta{1233, 1, 2, "Veículos"}, Conta{1239, 0, 1, "Depreciação acumulada"},
                           Conta{3312, 0, 1, "Despesa veículos"}, Conta{3611, 0, 1, "Custo dos bens vendidos"},
                           Conta{3612, 0, 1, "Perdas"}, Conta{3613, 0, 1, "Baixa de encargos"},
                           Conta{4100, 0, 1, "Reserva de reavaliação"}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(c.codigo)}, {"TIPOCONTA", 2},
                               {"CONTAIMOB", c.imob}, {"TIPOENCARGO", c.encargo}, {"TAXAENCARGO", 10.0},
                               {"DESCRCONTA", c.descr}});
    // Management lines go to accounts of the chart, which every one of these is.
    Db().ExecutarSQLDireto("update PLANOESPEC set CLASSIFCONTA = cast(CONTACTB as varchar(20))");
    // The charge complement prints the account's description, so the expected lines for 1231 end
    // in "Máquinas" because of this update.
    Db().ExecutarSQLDireto("update PLANOESPEC set DESCRCONTA = 'Máquinas' where CONTACTB = 1231");
    // Centre 8 takes part only in the revaluation's share, and has to be there before that share
    // is written.
    Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", Value(8LL)}, {"TIPOCENTROCUSTO", 2}});
    for (auto [h, d] : {std::pair{10, "Depreciação"}, std::pair{20, "Baixa"}})
        Inserir("HISTORICOCTB", {{"CODIGOHISTCTB", h}, {"DESCRHISTCTB", d}});
    Tabela(1231);
    Tabela(1233);

    // One number serves as both keys of the item, and the date is a full year before the month
    // posted. The accumulated charge is what the item brings into the year; a disposal adds the
    // month's charge to it, as 100.00 + 2.50 = 102.50 for item 3.
    const auto item = [&](std::int64_t i, std::int64_t conta, double valor, double acumulado) {
        InserirItem(i, i, D(2023, 1, 1), 10, valor, {{"CONTACTB", Value(conta)}, {"VALORENCARGOACUM", acumulado}});
    };
    item(1, 1231, 1200, 0);
    item(2, 1233, 2400, 0);
    item(3, 1231, 600, 100);
    item(4, 1233, 1000, 300);
    // The shares of an item add up to its value, and a disposal is divided in their proportion:
    // item 3 has 400.00 and 200.00 of 600.00, so its written-off 102.50 becomes 68.33 and 34.17.
    Partilha(1, 5, D(2023, 1, 1), 600);
    Partilha(1, 7, D(2023, 1, 1), 600);
    Partilha(2, 5, D(2023, 1, 1), 2400);
    Partilha(3, 5, D(2023, 1, 1), 400);
    Partilha(3, 7, D(2023, 1, 1), 200);
    Partilha(4, 7, D(2023, 1, 1), 1000);
    // The parts by centre add up to the charge. Posted by account they are summed across items:
    // 1231 gets 10.00 + 2.50 = 12.50, with 5.00 + 1.67 = 6.67 on centre 5 and 5.00 + 0.83 = 5.83
    // on centre 7.
    Encargo(1, 10, {{5, 5}, {7, 5}});
    Encargo(2, 40, {{5, 40}});
    // The charges of items 3 and 4 stop on the day each is disposed of, so they fall inside the
    // written-off charge.
    Encargo(3, 2.5, {{5, 1.67}, {7, 0.83}}, D(2024, 1, 1), D(2024, 1, 15));
    Encargo(4, 5, {{7, 5}}, D(2024, 1, 1), D(2024, 1, 20));
    // Type 1 is posted as a sale and type 2 as a loss. In both rows the amount disposed of equals
    // the item's value, so nothing of the item remains.
    Baixa(3, 1, 1, D(2024, 1, 15), 600, 600);
    Baixa(4, 1, 2, D(2024, 1, 20), 1000, 1000);
    Db().ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1' where CODIGOPATRIMONIOOBJCTB in (3, 4)");
    // The revaluation: an object of its own kind, its item shared out on its date.
    Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJ", Value(5LL)}, {"TIPOPATRIMONIO", 2},
                              {"DATALCTOPAT", D(2024, 1, 10)}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", 100.0},
                              {"DACONCREDITO", 1}, {"DESCRPATRIMONIO", "Reavaliação do torno"}});
    InserirItem(5, 5, D(2024, 1, 10), 1, 100);
    Partilha(5, 5, D(2024, 1, 10), 33.33);
    Partilha(5, 7, D(2024, 1, 10), 33.33);
    // The last centre takes the odd cent, 33.33 + 33.33 + 33.34 = 100.00; with three equal shares
    // the cost-centre lines would not add up to the entry.
    Partilha(5, 8, D(2024, 1, 10), 33.34);
}

// One posting table for an account in a branch. The names in brackets are filled in at posting:
// [COMPET] gives 01/2024 and [DATA] gives the event's date, and the lower-case [data] is expected
// to work as well. Tests that delete or change this row make the postings of that account fail.
void ContabilizacaoLegadoFixture::Tabela(std::int64_t conta, int estab) {
    Inserir("TABELACTBPAT",
            {{"CODIGOEMPRESA", 1}, {"CONTACTB", Value(conta)}, {"CODIGOESTAB", estab},
             {"CONTACTBDEBENC", Value(3311LL)}, {"CODIGOHISTCTBDEBENC", 10},
             {"COMPLHISTCTBDEBENC", "Depreciação [COMPET] - [DESCRCONTACTB]"},
             {"CONTACTBCREDENC", Value(1239LL)}, {"CODIGOHISTCTBCREDENC", 10},
             {"COMPLHISTCTBCREDENC", "Depreciação acumulada [data]"},
             {"CONTACTBREAVCUSTO", Value(4100LL)}, {"CODIGOHISTCTBREAVCUSTO", 20},
             {"COMPLHISTCTBREAVCUSTO", "Reavaliação [DESCRBEM]"},
             {"CONTACTBVENDACUSTO", Value(3611LL)}, {"CODIGOHISTCTBVENDACUSTO", 20},
             {"COMPLHISTCTBVENDACUSTO", "Venda do bem [NUMEROBEM]/[ADICAOBEM]"},
             {"CONTACTBPERDACUSTO", Value(3612LL)}, {"CODIGOHISTCTBPERDACUSTO", 20},
             {"COMPLHISTCTBPERDACUSTO", "Perda [DATA]"},
             {"CONTACTBBAIXAENC", Value(3613LL)}, {"CODIGOHISTCTBBAIXAENC", 20},
             {"COMPLHISTCTBBAIXAENC", "Encargo baixado [COMPET]"}});
}

// Writes the charge as one total row and one row for each centre, all with the same period and
// account. The parts are not checked against the total, so the caller keeps them equal; an empty
// list writes the total alone.
void ContabilizacaoLegadoFixture::Encargo(std::int64_t item, double valor,
                                          const std::vector<std::pair<std::int64_t, double>>& centros,
                                          kestro::Date inicio, kestro::Date fim) {
    // Taken from the item so that charge and item cannot disagree on the account; the item must
    // have been inserted already.
    const Value conta = Db().PegarValorCampo("PATRIMONIOOBJCTB", "CONTACTB", "CODIGOPATRIMONIOOBJCTB = :I",
                                             {{"I", Value(item)}});
    Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(item)}, {"CONTACTB", conta},
                                 {"DATAINICIAL", inicio}, {"DATAFINAL", fim}, {"VALORENCARGO", valor},
                                 {"VALORPATRIMONIO", 0.0}, {"QUANTIDADE", 1}, {"CODIGOESTAB", 1}});
    for (auto [centro, v] : centros)
        Inserir("PATRIMONIOENCCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(item)},
                                        {"CODIGOCENTROCUSTO", Value(centro)}, {"DATAINICIAL", inicio},
                                        {"DATAFINAL", fim}, {"CONTACTB", conta}, {"VALORENCARGO", v}});
}

// The centre number also goes into the time of the user stamp, so the shares of one item on one
// date have different stamps.
void ContabilizacaoLegadoFixture::Partilha(std::int64_t item, std::int64_t centro, kestro::Date data, double valor) {
    Inserir("PATRIMONIOOBJCCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(item)},
                                    {"CODIGOCENTROCUSTO", Value(centro)}, {"DATALCTOPAT", data}, {"QUANTIDADE", 1},
                                    {"VALORPATRIMONIO", valor}, {"CODIGOUSUARIO", 1},
                                    {"DATAHORAUSUARIO", kestro::DateTime(data, 0, 0, int(centro))}});
}

// The quantity is 10 of 10 even for a partial disposal; the fraction is carried by the values, as
// 250 of 1,000 for a quarter. The sequence number tells apart several disposals of one item.
void ContabilizacaoLegadoFixture::Baixa(std::int64_t item, int seq, int tipo, kestro::Date data, double valorBaixa,
                                        double valorPatrimonio) {
    Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", Value(item)}, {"SEQ", seq},
                                   {"CODIGOESTAB", 1}, {"CONTACTB", Value(1231LL)}, {"TIPOBAIXA", tipo},
                                   {"DATABAIXA", data}, {"QUANTIDADE", 10}, {"VALORPATRIMONIO", valorPatrimonio},
                                   {"QUANTIDADEBAIXA", 10}, {"VALORBAIXA", valorBaixa}, {"SUMARIABAIXA", "Baixa"},
                                   {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(data)},
                                   {"ORIGEMDADO", 1}, {"BAIXA", 1}});
}

kestro::TnPtr<kestro::TnDMPowerParam> ContabilizacaoLegadoFixture::Processo(const std::string& classe,
                                                                            const Params& params) {
    auto p = kestro::CriarProcessoNovo(Ctx(), classe);
    // Parameters are set in the order given, as a user would fill the panel from top to bottom.
    for (const auto& [alias, valor] : params) p->SetParam(alias, valor);
    return p;
}

// Returns "" when the run succeeded, otherwise the text of the first error in the message tree.
// Linhas is refilled on each call, so a test must look at it before the next run.
std::string ContabilizacaoLegadoFixture::Executar(const std::string& classe, const Params& params) {
    auto p = Processo(classe, params);
    const bool ok = p->ExecutarPeloFramework();
    Linhas.clear();
    std::string erro;
    p->GetMsgTree().Walk([&](const kestro::TnMsgNode& n, int depth) {
        // Two spaces for each level of the tree. A test that compares a whole line therefore
        // matches only unindented messages; nested ones need a substring match.
        Linhas.push_back(std::string(std::size_t(depth) * 2, ' ') + n.Texto());
        if (n.Tipo() == kestro::ntMsgErro && erro.empty()) erro = n.Texto();
    });
    for (const auto& l : p->GetMsgLista().Linhas()) Linhas.push_back(l.Texto);
    // A failure without an error message still has to differ from "", which the callers read as
    // success.
    if (!ok && erro.empty()) erro = "(falhou)";
    return ok ? "" : erro;
}

// The defaults post everything: 1 revaluations, 2 charges, 3 sales, 4 losses, with type 2 for the
// database and 1 for the import file.
std::string ContabilizacaoLegadoFixture::Contabilizar(const Params& params) {
    Params todos{{"pCodigoEmpresa", "1"},         {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"},
                 {"pContabilizar", "1;2;3;4"},     {"pTipoContabilizar", "2"},      {"pCodigoEstab", "1"}};
    // A parameter that is already among the defaults is replaced in its place and a new one goes
    // to the end, so no default is set twice. For instance {"pContabilizar", "2"} overwrites
    // "1;2;3;4", while pArquivo is appended.
    for (const auto& [alias, valor] : params) {
        bool trocou = false;
        for (auto& t : todos)
            if (t.first == alias) {
                t.second = valor;
                trocou = true;
            }
        if (!trocou) todos.emplace_back(alias, valor);
    }
    return Executar("TOvexDPContabilizar", todos);
}

// The origin key is "PAT", eight digits of date, one letter and ten digits of item:
// PAT20240115V0000000003 has V at position 11 and reads as item 3 from position 12. An entry with
// a shorter key makes substr throw, so use this only while LCTOCTB holds keys of this shape.
std::vector<std::string> ContabilizacaoLegadoFixture::Lancamentos() {
    std::vector<std::string> linhas;
    auto ds = Db().ExecutarSQL("select CHAVELCTOCTB, CHAVEORIGEM, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, "
                               "CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB from LCTOCTB order by CHAVELCTOCTB");
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::string chave = ds->Field(1).AsString();
        std::string linha = fmt::format(
            "{} {} {} D{} C{} {:.2f} h{} «{}» {}", chave.substr(11, 1), std::stoll(chave.substr(12)),
            ds->Field(2).AsDate().FormatBr(), ds->Field(3).AsInteger(), ds->Field(4).AsInteger(),
            ds->Field(5).AsFloat(), ds->Field(6).IsNull() ? 0 : ds->Field(6).AsInteger(),
            ds->Field(7).IsNull() ? "" : ds->Field(7).AsString(), ds->Field(8).AsString());
        // The cost-centre lines are ordered by centre to keep the text stable. An entry without
        // them simply ends after its origin code.
        auto ger = Db().ExecutarSQL("select CODIGOCENTROCUSTO, NATURLCTOCTB, VALORLCTOGER from LCTOGER where "
                                    "CHAVELCTOCTB = :C order by CODIGOCENTROCUSTO",
                                    {{"C", ds->Field(0)}});
        for (ger->First(); !ger->Eof(); ger->Next())
            linha += fmt::format(" [{}{} {:.2f}]", ger->Field(0).AsInteger(), ger->Field(1).AsInteger() == 1 ? "D" : "C",
                                 ger->Field(2).AsFloat());
        linhas.push_back(linha);
    }
    return linhas;
}

// Same order as Lancamentos, so the same index means the same entry in both. A null transaction
// becomes 0, which lets a test count the entries left without one.
std::vector<long long> ContabilizacaoLegadoFixture::Transacoes() {
    std::vector<long long> t;
    auto ds = Db().ExecutarSQL("select TRANSCTB from LCTOCTB order by CHAVELCTOCTB");
    for (ds->First(); !ds->Eof(); ds->Next()) t.push_back(ds->Field(0).IsNull() ? 0 : ds->Field(0).AsInteger());
    return t;
}

} // namespace ovex::test
