/*
 * Lays down two companies with a year of fixed-asset data before each test, by plain inserts, and
 * gives the tests a way to run a process and read what it left. SetUp goes from PrepararEmpresas
 * to charts, centres, locations and settings, then to the items with their charges, shares and
 * write-offs, and last to the closed months and postings. The order matters where one helper reads
 * another's row: Baixa looks up the item that Item inserted. A test then takes a process from
 * Processo, passes it to Rodar and reads the outcome with Mensagens and Linhas; TearDown releases
 * the processes before the plug-in goes.
 */
#include "OvexPk/antigo/saldos/SaldosFixture.h"

#include "kestro/app/PluginLoader.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/process/MsgTree.h"

#include <fmt/format.h>

#include <functional>

namespace ovex::test {

using kestro::Date;
using kestro::Value;

// Takes the day first, so that D(31, 12, 2024) reads like the dates in the tests, and turns the
// order round for FromYMD.
Date D(int d, int m, int y) { return Date::FromYMD(y, m, d); }

namespace {

// std::int64_t is long on some platforms and long long on others; the cast gives Value the same
// type on each.
Value I(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

// Kept apart from SetUp so that a fixture can start from the companies and branches alone.
// ASSERT_TRUE leaves only this method when the plug-in fails to load, so a caller has to check for
// the failure itself.
void SaldosFixture::PrepararEmpresas() {
    PackFixture::SetUp();
    ASSERT_TRUE(Ctx().Plugins().CarregarArquivo(OVEX_PK_PLUGIN)) << testing::PrintToString(Ctx().Plugins().Falhas());
    Ctx().GetGlobals().SetUsuario(3, "maria");
    for (int empresa : {1, 2}) Inserir("EMPRESA", {{"CODIGOEMPRESA", empresa}, {"NOMEEMPRESA", fmt::format("Empresa {}", empresa)}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Matriz"}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Filial"}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Única"}});
}

void SaldosFixture::SetUp() {
    PrepararEmpresas();
    // Without this return the inserts below would go on after a failed plug-in load and bury the
    // first failure under others.
    if (HasFatalFailure()) return;
    struct Conta {
        std::int64_t codigo;
        int tipo, imob;
        const char* classif;
        const char* descr;
    };
    // Both companies get the same account codes, so a query that forgets the company finds rows of
    // the other. "1.2" is a text prefix of "1.20" and "1.201" but an ancestor of neither: a plain
    // prefix match would bring 120, 1201 and 1300 in under account 12.
    for (int empresa : {1, 2})
        for (const Conta& c : {Conta{1, 1, 0, "1", "ATIVO"}, Conta{12, 1, 0, "1.2", "IMOBILIZADO"},
                               Conta{1231, 2, 1, "1.2.1", "MÁQUINAS"}, Conta{1232, 2, 1, "1.2.2", "VEÍCULOS"},
                               Conta{120, 1, 0, "1.20", "INVESTIMENTOS"}, Conta{1201, 2, 0, "1.20.1", "AÇÕES"},
                               Conta{1300, 2, 1, "1.201", "BENFEITORIAS"}})
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", I(c.codigo)}, {"TIPOCONTA", c.tipo},
                                   {"CLASSIFCONTA", c.classif}, {"DESCRCONTA", c.descr}, {"CONTAIMOB", c.imob},
                                   {"TIPOENCARGO", c.tipo == 2 ? 2 : 1}, {"TAXAENCARGO", 10.0}});
    // The synthetic centre has the higher code, 6 above 5 and 7, so ordering by code and ordering
    // by classification give different results. The locations below do the same with 9 above 8.
    for (auto [codigo, tipo, classif, descr] :
         {std::tuple{6, 1, "1", "FÁBRICA"}, std::tuple{5, 2, "1.1", "USINAGEM"}, std::tuple{7, 2, "1.2", "MONTAGEM"}})
        Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", codigo}, {"TIPOCENTROCUSTO", tipo},
                                {"CLASSIFCENTROCUSTO", classif}, {"DESCRCENTROCUSTO", descr}});
    for (auto [codigo, tipo, classif, descr] : {std::tuple{9, 1, "1", "PRÉDIO"}, std::tuple{8, 2, "1.1", "GALPÃO"}})
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", codigo}, {"TIPOLOCALFISICO", tipo},
                                {"CLASSIFLOCALFISICO", classif}, {"DESCRLOCALFISICO", descr}});
    // Locations are switched off here although item 1 has location rows; a test that needs them in
    // use updates UTILLOCALFISICO itself.
    InserirCfgEmpresaPat(1, {{"UTILCENTROCUSTO", "1"}, {"INICIOUTILCENTROCUSTO", D(1, 1, 2023)},
                             {"UTILLOCALFISICO", "0"}, {"INICIOUTILLOCALFISICO", D(1, 1, 2023)}});
    InserirCfgEmpresaPat(2);

    const Date ano = D(1, 1, 2024), fim = D(31, 12, 2024);
    // Twelve charges of 10.00 on top of 100.00 accumulated give 220.00 at the end of the year.
    // This is the one item with a location share.
    Item(1, 1, 1, 1231, 1, D(10, 6, 2023), 1200, 100);
    Encargos(1, 1, 1231, ano, fim, 10);
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, D(10, 6, 2023), 1200);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 1, 5, 1231, ano, fim, 10);
    Partilha("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 1, 8, D(10, 6, 2023), 1200);
    EncargosRateio("PATRIMONIOENCLFISICO", "CODIGOLOCALFISICO", 1, 8, 1231, ano, fim, 10);

    // Bought on 15/01 and charged from February: eleven months of 20.00, 220.00 in the year.
    Item(1, 2, 2, 1232, 2, D(15, 1, 2024), 2400, 0);
    Encargos(1, 2, 1232, D(1, 2, 2024), fim, 20);
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 2, 5, D(15, 1, 2024), 2400);
    // The move to centre 7 is a second share with the full 2,400.00 and a later date, not a split
    // of the value. The charges by centre follow it: six months in centre 5 (120.00) and five in
    // centre 7 (100.00), together the 220.00 of the account.
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 2, 7, D(1, 8, 2024), 2400);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 2, 5, 1232, D(1, 2, 2024), D(31, 7, 2024), 20);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 2, 7, 1232, D(1, 8, 2024), fim, 20);

    // The figures of the split hold together. By May item 3 has 5 x 10.00 = 50.00 of charges; item
    // 4 keeps 600.00 of the 1,000.00, so it takes 60% of that, 30.00, as accumulated and 60% of
    // the monthly 10.00, which is 6.00. Change one value and the others must follow.
    Item(1, 3, 3, 1231, 1, D(1, 3, 2023), 1000, 0, {{"BAIXADO", "1"}});
    Encargos(1, 3, 1231, ano, D(31, 5, 2024), 10);
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 3, 5, D(1, 3, 2023), 1000);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 3, 5, 1231, ano, D(31, 5, 2024), 10);
    Baixa(3, 1, D(31, 5, 2024), 1, 2, 1000, 400);
    // Item 4 belongs to the same object 3 and names item 3 as its origin. It enters on the day of
    // the write-off and its charges start in the next month, so no month is charged in both items.
    Item(1, 4, 3, 1231, 1, D(31, 5, 2024), 600, 30,
         {{"CODIGOPATRIMONIOOBJCTBORI", I(3)}, {"TIPOENTRADA", 2}, {"ORIGEMDADO", 1}});
    Encargos(1, 4, 1231, D(1, 6, 2024), fim, 6);
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 4, 5, D(31, 5, 2024), 600);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 4, 5, 1231, D(1, 6, 2024), fim, 6);

    Item(1, 5, 5, 1232, 1, D(1, 2, 2023), 500, 0, {{"BAIXADO", "1"}});
    Encargos(1, 5, 1232, ano, D(30, 9, 2024), 5);
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 5, 7, D(1, 2, 2023), 500);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 5, 7, 1232, ano, D(30, 9, 2024), 5);
    Baixa(5, 1, D(30, 9, 2024), 1, 1, 500, 500);

    // Unlike item 3, nothing is split off and BAIXADO stays "0". The item and its share still say
    // 800.00, so the 600.00 that remains can only be found by taking off the write-off row's
    // 200.00.
    Item(1, 6, 6, 1231, 2, D(1, 7, 2023), 800, 40, {{"ORIGEMDADO", 3}});
    Encargos(1, 6, 1231, ano, fim, 6);
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 6, 7, D(1, 7, 2023), 800);
    EncargosRateio("PATRIMONIOENCCCUSTO", "CODIGOCENTROCUSTO", 6, 7, 1231, ano, fim, 6);
    Baixa(6, 1, D(30, 4, 2024), 1, 2, 800, 200);

    // Item 7 has neither charges nor a cost-centre share, which makes it the item that the audit
    // for missing centres reports.
    Item(1, 7, 7, 1232, 1, D(1, 1, 2024), 300, 0, {{"BAIXADO", "1"}});
    Baixa(7, 1, D(1, 3, 2024), 4, 1, 300, 300);
    Item(1, 8, 8, 1232, 1, D(1, 3, 2024), 300, 0,
         {{"CODIGOPATRIMONIOOBJCTBORI", I(7)}, {"TIPOENTRADA", 4}, {"ORIGEMDADO", 1}});
    Partilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 8, 7, D(1, 3, 2024), 300);
    // The merge is recorded twice: by the origin column in item 8's own row and by this group row
    // from 8 to 7.
    Inserir("PATRIMONIOOBJGRUPO", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", I(8)},
                                   {"CODIGOPATRIMONIOOBJCTBORI", I(7)}});

    // Percentages: one within the year, one reaching into the next, one of an item written off.
    for (auto [item, de, ate] : {std::tuple{1, D(1, 1, 2024), D(31, 12, 2024)}, std::tuple{2, D(1, 7, 2024), D(30, 6, 2025)},
                                 std::tuple{5, D(1, 1, 2024), D(30, 9, 2024)}})
        Inserir("PATRIMONIOOBJPERC", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", I(item)}, {"DATAINICIAL", de},
                                      {"DATAFINAL", ate}, {"PERCENTUAL", 12.0}});

    // Same item number, object and account as company 1's first item, but other values, so a
    // mix-up of companies shows in the totals.
    Item(2, 1, 1, 1231, 1, D(1, 1, 2023), 900, 0);
    Encargos(2, 1, 1231, ano, fim, 9);

    // Twelve closed months for each company. Starting on the 1st keeps IncMonth on the 1st,
    // whatever the length of the months.
    for (int empresa : {1, 2})
        for (Date m = ano; m <= fim; m = kestro::IncMonth(m, 1))
            Inserir("PERIODOAPURADOPAT", {{"CODIGOEMPRESA", empresa}, {"DATAINICIAL", m},
                                          {"DATAFINAL", kestro::EndOfTheMonth(m)}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORAUSUARIO", kestro::DateTime(m)}});
    // Only company 1 has postings: one entry for each branch on the last day of each month, 24 in
    // all.
    for (Date m = ano; m <= fim; m = kestro::IncMonth(m, 1))
        for (int estab : {1, 2}) Lancamento(estab, kestro::EndOfTheMonth(m));
    Ctx().SetUI(&FUi);
}

// The order counts. Processes end first, while the context and the plug-in's code are still there;
// the interface is detached because FUi dies with the fixture; objects still owned by the class
// registry go before the plug-ins are unloaded, and the base, which holds the context, comes last.
void SaldosFixture::TearDown() {
    for (auto& p : FProcessos) p->Finalizar();
    FProcessos.clear();
    Ctx().SetUI(nullptr);
    Ctx().Classes().DestroyAllOwned();
    Ctx().Plugins().DescarregarTodos();
    PackFixture::TearDown();
}

// Writes the item's row and, if needed, the object it belongs to. The values in colunas are laid
// over the defaults, which is how item 3 gets BAIXADO "1" and item 6 another ORIGEMDADO.
void SaldosFixture::Item(int empresa, std::int64_t item, std::int64_t objeto, std::int64_t conta, int estab, Date data,
                         double valor, double acumulado, const kestro::db::NamedParams& colunas) {
    // Several items may share an object, as 3 and 4 do. The first one creates it, and the object
    // keeps that item's date and value.
    if (!Db().PegarTemRegistro("PATRIMONIOOBJ", "CODIGOPATRIMONIOOBJ", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJ = :O",
                               {{"E", empresa}, {"O", I(objeto)}}))
        Inserir("PATRIMONIOOBJ", {{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJ", I(objeto)}, {"TIPOPATRIMONIO", 1},
                                  {"DATALCTOPAT", data}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor},
                                  {"DESCRPATRIMONIO", fmt::format("Objeto {}", objeto)}});
    // The item number doubles as NUMEROITEM with addition 0, which is why the audit's messages end
    // in "7/0" for item 7.
    kestro::db::NamedParams row{{"CODIGOEMPRESA", empresa},  {"CODIGOPATRIMONIOOBJCTB", I(item)},
                                {"CODIGOPATRIMONIOOBJ", I(objeto)}, {"CODIGOESTAB", estab},
                                {"CONTACTB", I(conta)},      {"NUMEROITEM", I(item)},
                                {"NUMEROADICAO", 0},         {"DATALCTOPAT", data},
                                {"QUANTIDADE", 1},           {"VALORPATRIMONIO", valor},
                                {"PERCENTENCARGO", 10.0},    {"VALORENCARGOACUM", acumulado},
                                {"BAIXADO", "0"},            {"CODIGOUSUARIO", 1},
                                {"DATAHORAUSUARIO", kestro::DateTime(data)}, {"ORIGEMDADO", 2}};
    Inserir("PATRIMONIOOBJCTB", Substituir(std::move(row), colunas));
}

// Steps from the first day of the month of de while that day is not after ate. An end in mid-month
// still brings its whole month, and an end before the first month writes nothing. 01/06 to 31/12
// gives seven rows.
void SaldosFixture::Encargos(int empresa, std::int64_t item, std::int64_t conta, Date de, Date ate, double valor) {
    for (Date m = kestro::StartOfTheMonth(de); m <= ate; m = kestro::IncMonth(m, 1))
        Inserir("PATRIMONIOENCCTB", {{"CODIGOEMPRESA", empresa}, {"CODIGOPATRIMONIOOBJCTB", I(item)},
                                     {"CONTACTB", I(conta)}, {"DATAINICIAL", m},
                                     {"DATAFINAL", kestro::EndOfTheMonth(m)}, {"VALORENCARGO", valor},
                                     {"VALORPATRIMONIO", 0.0}, {"QUANTIDADE", 1}});
}

// The table and key column come from the caller, so one body serves centres and locations, for
// company 1 only. Nothing ties these rows to those of Encargos: the caller has to keep both sums
// equal.
void SaldosFixture::EncargosRateio(const char* tabela, const char* coluna, std::int64_t item, std::int64_t codigo,
                                   std::int64_t conta, Date de, Date ate, double valor) {
    for (Date m = kestro::StartOfTheMonth(de); m <= ate; m = kestro::IncMonth(m, 1))
        Inserir(tabela, {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", I(item)}, {coluna, I(codigo)},
                         {"DATAINICIAL", m}, {"DATAFINAL", kestro::EndOfTheMonth(m)}, {"CONTACTB", I(conta)},
                         {"VALORENCARGO", valor}});
}

// Adds a share without touching earlier ones; a later date for the same item is how a change of
// centre is expressed.
void SaldosFixture::Partilha(const char* tabela, const char* coluna, std::int64_t item, std::int64_t codigo, Date data,
                             double valor) {
    Inserir(tabela, {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", I(item)}, {coluna, I(codigo)},
                     {"DATALCTOPAT", data}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor}, {"CODIGOUSUARIO", 1},
                     {"DATAHORAUSUARIO", kestro::DateTime(data)}});
}

// Takes branch and account from the item's own row, so the item must already exist in company 1.
// It does not mark the item as written off: the caller passes BAIXADO to Item.
void SaldosFixture::Baixa(std::int64_t item, int seq, Date data, int tipo, int baixa, double valor, double baixado) {
    const Value estab = Db().PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOESTAB",
                                             "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = :I", {{"I", I(item)}});
    const Value conta = Db().PegarValorCampo("PATRIMONIOOBJCTB", "CONTACTB",
                                             "CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = :I", {{"I", I(item)}});
    // With baixa 1 the quantity goes out as 1, with any other value as 0, so item 3's 400.00
    // leaves by value alone while item 5's 500.00 takes the unit with it.
    Inserir("PATRIMONIOOBJBAIXA", {{"CODIGOEMPRESA", 1}, {"CODIGOPATRIMONIOOBJCTB", I(item)}, {"SEQ", seq},
                                   {"CODIGOESTAB", estab}, {"CONTACTB", conta}, {"TIPOBAIXA", tipo},
                                   {"DATABAIXA", data}, {"QUANTIDADE", 1}, {"VALORPATRIMONIO", valor},
                                   {"QUANTIDADEBAIXA", baixa == 1 ? 1 : 0}, {"VALORBAIXA", baixado},
                                   {"CODIGOUSUARIO", 1}, {"DATAHORAUSUARIO", kestro::DateTime(data)},
                                   {"ORIGEMDADO", 1}, {"BAIXA", baixa}});
}

// The counter starts again with each test's fixture and gives each entry its own key. The origin
// key is built from the dd/mm/yyyy text without its slashes: 31/01/2024 becomes
// "PAT31012024E0000000001". Both branches get the same origin key for a month and differ by
// CODIGOESTAB.
void SaldosFixture::Lancamento(int estab, Date data) {
    ++FChaveLcto;
    Inserir("LCTOCTB", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", FChaveLcto}, {"CODIGOESTAB", estab},
                        {"DATALCTOCTB", data}, {"CONTACTBDEB", I(3311)}, {"CONTACTBCRED", I(1239)},
                        {"VALORLCTOCTB", 10.0},
                        {"CHAVEORIGEM", "PAT" + data.FormatBr().substr(0, 2) + data.FormatBr().substr(3, 2) +
                                            data.FormatBr().substr(6, 4) + "E" + fmt::format("{:010d}", 1)},
                        {"CODIGOORIGLCTOCTB", "IM"}});
}

// Each call makes a new process. The fixture owns it, so the reference stays good until TearDown
// even when a test asks for more.
kestro::TnDMPowerParam& SaldosFixture::Processo(const std::string& classe) {
    FProcessos.push_back(kestro::CriarProcessoNovo(Ctx(), classe));
    return *FProcessos.back();
}

// Parameters are set in the order given. The first one refused ends the call: its message goes to
// the tree, later ones are not set, nothing runs and the result is false.
bool SaldosFixture::Rodar(kestro::TnDMPowerParam& p, const std::vector<std::pair<std::string, std::string>>& params) {
    p.Inicializar();
    p.LimparParamsINI();
    for (const auto& [alias, valor] : params) try {
            p.SetParam(alias, valor);
        } catch (const kestro::Exception& e) {
            // The panel refuses the text as it is typed, before any run.
            p.MsgTree(kestro::ntMsgErro, e.Message());
            return false;
        }
    return p.ExecutarPeloFramework();
}

// Walks the tree depth first, each parent before its children, and adds the list's lines after it.
// The number in front is the kind's enum value; depth is not kept.
std::vector<std::string> SaldosFixture::Mensagens(kestro::TnDMPowerParam& p) {
    std::vector<std::string> linhas;
    // A std::function, because the lambda calls itself by name through the capture.
    std::function<void(const kestro::TnMsgNode&)> walk = [&](const kestro::TnMsgNode& n) {
        linhas.push_back(std::to_string(int(n.Tipo())) + " " + n.Texto());
        for (std::size_t i = 0; i < n.ChildCount(); ++i) walk(n.Child(i));
    };
    for (std::size_t i = 0; i < p.GetMsgTree().RootCount(); ++i) walk(p.GetMsgTree().Root(i));
    for (const auto& m : p.GetMsgLista().Linhas()) linhas.push_back(std::to_string(int(m.Tipo)) + " " + m.Texto);
    return linhas;
}

// Moves the data set's own cursor and leaves it at the end, so a test that needs a current row has
// to position it again.
std::vector<std::string> SaldosFixture::Linhas(kestro::TnClientDataSet& ds, const std::vector<std::string>& campos) {
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::vector<std::string> valores;
        for (const std::string& campo : campos) {
            const kestro::TnField& f = ds.FieldByName(campo);
            // Null becomes an empty cell, and floats take two decimals with a point, "800.00", not
            // the comma of the message texts.
            if (f.IsNull()) valores.push_back("");
            else if (f.DataType() == kestro::TnFieldType::Float) valores.push_back(fmt::format("{:.2f}", f.AsFloat()));
            else valores.push_back(f.AsString());
        }
        linhas.push_back(kestro::Join(valores, " | "));
    }
    return linhas;
}

} // namespace ovex::test
