/*
 * Builds a two-company asset ledger by hand and turns ledger output into text that tests can
 * compare. SetUp writes the account, cost centre and location plans first, then the company
 * settings, then each item with its charges, shares and write-offs. Razao runs a ledger over those
 * rows, LinhasRazao flattens the resulting grid to strings, and Bloco narrows them to one branch
 * and code. The amounts depend on one another across items, so changing a charge or a date usually
 * means changing the item that continues it.
 */
#include "OvexPk/antigo/razao/RazaoFixture.h"

#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

#include <tuple>

namespace ovex::test {

using kestro::Date;
using kestro::Value;

namespace {

Value I(std::int64_t v) { return Value(static_cast<long long>(v)); }

// Each group names a share table, the column holding its code, and the matching charge table.
// Table and column must come from the same group when passed to Partilha or EncargosRateio.
constexpr const char* CC = "PATRIMONIOOBJCCUSTO";
constexpr const char* ColCC = "CODIGOCENTROCUSTO";
constexpr const char* EncCC = "PATRIMONIOENCCCUSTO";
constexpr const char* LF = "PATRIMONIOOBJLFISICO";
constexpr const char* ColLF = "CODIGOLOCALFISICO";
constexpr const char* EncLF = "PATRIMONIOENCLFISICO";

} // namespace

void RazaoFixture::SetUp() {
    PrepararEmpresas();
    // A fatal assertion inside a helper only leaves that helper, so SetUp has to stop here itself
    // or it would go on inserting without the companies.
    if (HasFatalFailure()) return;
    // Company 2 first: its account 12 is analytic, and must not decide company 1's selection.
    for (auto [empresa, codigo, tipo, classif, descr] :
         {std::tuple{2, 12, 2, "1.2", "IMOBILIZADO"}, std::tuple{2, 1231, 2, "1.2.1", "MÁQUINAS"},
          std::tuple{1, 1, 1, "1", "ATIVO"}, std::tuple{1, 12, 1, "1.2", "IMOBILIZADO"},
          std::tuple{1, 1231, 2, "1.2.1", "MÁQUINAS"}, std::tuple{1, 1232, 2, "1.2.2", "VEÍCULOS"},
          std::tuple{1, 1233, 2, "1.2.3", "MÓVEIS"}, std::tuple{1, 13, 1, "1.3", "INTANGÍVEL"}})
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", I(codigo)}, {"TIPOCONTA", tipo},
                               {"CLASSIFCONTA", classif}, {"DESCRCONTA", descr}, {"CONTAIMOB", tipo == 2 ? 1 : 0},
                               {"TIPOENCARGO", tipo == 2 ? 2 : 1}, {"TAXAENCARGO", 10.0}});
    // The parent, 6, has a higher code than its child 5, so sorting by code and sorting by
    // classification give different orders. The locations below do the same with 9 and 8.
    for (auto [codigo, tipo, classif, descr] :
         {std::tuple{6, 1, "1", "FÁBRICA"}, std::tuple{5, 2, "1.1", "USINAGEM"}, std::tuple{7, 2, "1.2", "MONTAGEM"}})
        Inserir("CENTROCUSTO", {{"CODIGOEMPRESA", 1}, {"CODIGOCENTROCUSTO", codigo}, {"TIPOCENTROCUSTO", tipo},
                                {"CLASSIFCENTROCUSTO", classif}, {"DESCRCENTROCUSTO", descr}});
    for (auto [codigo, tipo, classif, descr] :
         {std::tuple{9, 1, "1", "PRÉDIO"}, std::tuple{8, 2, "1.1", "GALPÃO"}, std::tuple{11, 2, "1.2", "PÁTIO"}})
        Inserir("LOCALFISICO", {{"CODIGOEMPRESA", 1}, {"CODIGOLOCALFISICO", codigo}, {"TIPOLOCALFISICO", tipo},
                                {"CLASSIFLOCALFISICO", classif}, {"DESCRLOCALFISICO", descr}});
    // Both share kinds start on 01/01/2022, before the oldest item of 10/06/2022, so no item
    // predates their use.
    InserirCfgEmpresaPat(1, {{"DATAINICIALEXERC", D(1, 1, 2023)}, {"UTILCENTROCUSTO", "1"},
                             {"INICIOUTILCENTROCUSTO", D(1, 1, 2022)}, {"UTILLOCALFISICO", "1"},
                             {"INICIOUTILLOCALFISICO", D(1, 1, 2022)}});
    InserirCfgEmpresaPat(2);

    const Date ini23 = D(1, 1, 2023), fim24 = D(31, 12, 2024);
    // One item's rows in the ledger's table and in both share tables with their charges.
    const auto rateio = [&](std::int64_t item, std::int64_t conta, std::int64_t centro, std::int64_t local, Date de,
                            Date ate, double valor) {
        // Writes only the share charges, for an item with one centre and one location. The account
        // comes before the codes in the lambda but after them in EncargosRateio.
        EncargosRateio(EncCC, ColCC, item, centro, conta, de, ate, valor);
        EncargosRateio(EncLF, ColLF, item, local, conta, de, ate, valor);
    };

    Item(1, 1, 1, 1231, 1, D(10, 6, 2022), 1200, 120);
    Encargos(1, 1, 1231, ini23, fim24, 10);
    Partilha(CC, ColCC, 1, 5, D(10, 6, 2022), 1200);
    // From this date two rows of 600 replace the single 1,200, and the charge splits to 5 + 5, so
    // the shares still add up to the item's own 10 a month.
    Partilha(CC, ColCC, 1, 5, D(1, 7, 2024), 600);
    Partilha(CC, ColCC, 1, 7, D(1, 7, 2024), 600);
    EncargosRateio(EncCC, ColCC, 1, 5, 1231, ini23, D(30, 6, 2024), 10);
    EncargosRateio(EncCC, ColCC, 1, 5, 1231, D(1, 7, 2024), fim24, 5);
    EncargosRateio(EncCC, ColCC, 1, 7, 1231, D(1, 7, 2024), fim24, 5);
    Partilha(LF, ColLF, 1, 8, D(10, 6, 2022), 1200);
    EncargosRateio(EncLF, ColLF, 1, 8, 1231, ini23, fim24, 10);

    Item(1, 2, 2, 1232, 2, D(15, 1, 2024), 2400, 0);
    Encargos(1, 2, 1232, D(1, 2, 2024), fim24, 20);
    Partilha(CC, ColCC, 2, 7, D(15, 1, 2024), 2400);
    Partilha(LF, ColLF, 2, 11, D(15, 1, 2024), 2400);
    rateio(2, 1232, 7, 11, D(1, 2, 2024), fim24, 20);

    Item(1, 3, 3, 1231, 1, D(1, 3, 2023), 1000, 0, {{"BAIXADO", "1"}});
    Encargos(1, 3, 1231, D(1, 4, 2023), D(31, 5, 2024), 10);
    Partilha(CC, ColCC, 3, 5, D(1, 3, 2023), 1000);
    Partilha(LF, ColLF, 3, 8, D(1, 3, 2023), 1000);
    rateio(3, 1231, 5, 8, D(1, 4, 2023), D(31, 5, 2024), 10);
    // The last two amounts are the value before the write-off and the part leaving: 1,000 less 400
    // gives the 600 of item 4.
    Baixa(3, 1, D(31, 5, 2024), 1, 2, 1000, 400);
    // Item 3 was charged for 14 months at 10, which is 140; the remaining 60% carries 84 here and
    // 6 a month onwards. CODIGOPATRIMONIOOBJCTBORI links back to item 3.
    Item(1, 4, 3, 1231, 1, D(31, 5, 2024), 600, 84,
         {{"CODIGOPATRIMONIOOBJCTBORI", I(3)}, {"TIPOENTRADA", 2}, {"ORIGEMDADO", 1}});
    Encargos(1, 4, 1231, D(1, 6, 2024), fim24, 6);
    Partilha(CC, ColCC, 4, 5, D(31, 5, 2024), 600);
    Partilha(LF, ColLF, 4, 8, D(31, 5, 2024), 600);
    rateio(4, 1231, 5, 8, D(1, 6, 2024), fim24, 6);

    Item(1, 5, 5, 1232, 1, D(1, 2, 2023), 500, 0, {{"BAIXADO", "1"}});
    Encargos(1, 5, 1232, D(1, 3, 2023), D(30, 9, 2024), 5);
    Partilha(CC, ColCC, 5, 7, D(1, 2, 2023), 500);
    Partilha(LF, ColLF, 5, 11, D(1, 2, 2023), 500);
    rateio(5, 1232, 7, 11, D(1, 3, 2023), D(30, 9, 2024), 5);
    Baixa(5, 1, D(30, 9, 2024), 2, 1, 500, 500);

    Item(1, 6, 6, 1231, 1, D(1, 7, 2023), 800, 0, {{"BAIXADO", "1"}});
    Encargos(1, 6, 1231, D(1, 8, 2023), D(30, 9, 2024), 8);
    Partilha(CC, ColCC, 6, 5, D(1, 7, 2023), 800);
    Partilha(LF, ColLF, 6, 8, D(1, 7, 2023), 800);
    rateio(6, 1231, 5, 8, D(1, 8, 2023), D(30, 9, 2024), 8);
    Baixa(6, 1, D(1, 10, 2024), 3, 1, 800, 800);
    // The 112 is item 6's 14 charges of 8, from August 2023 to September 2024. Item 6 stops on
    // 30/09 and this one starts on 01/10, so October is charged once.
    Item(1, 7, 6, 1232, 2, D(1, 10, 2024), 800, 112,
         {{"CODIGOPATRIMONIOOBJCTBORI", I(6)}, {"TIPOENTRADA", 3}, {"ORIGEMDADO", 1}});
    Encargos(1, 7, 1232, D(1, 10, 2024), fim24, 8);
    Partilha(CC, ColCC, 7, 7, D(1, 10, 2024), 800);
    Partilha(LF, ColLF, 7, 11, D(1, 10, 2024), 800);
    rateio(7, 1232, 7, 11, D(1, 10, 2024), fim24, 8);

    Item(1, 8, 8, 1231, 2, D(1, 7, 2023), 800, 40, {{"ORIGEMDADO", 3}});
    Encargos(1, 8, 1231, D(1, 8, 2023), fim24, 6);
    Partilha(CC, ColCC, 8, 7, D(1, 7, 2023), 800);
    Partilha(LF, ColLF, 8, 8, D(1, 7, 2023), 800);
    rateio(8, 1231, 7, 8, D(1, 8, 2023), fim24, 6);
    // 600 stays in the item, so it has no BAIXADO flag, no successor, and its charge rows run on
    // to the end of 2024.
    Baixa(8, 1, D(30, 4, 2024), 1, 2, 800, 200);

    Item(1, 10, 10, 1233, 1, D(1, 3, 2023), 300, 0);
    // The two charged months are a year apart, leaving a gap that a ledger must not fill in.
    Encargos(1, 10, 1233, D(1, 3, 2023), D(31, 3, 2023), 3);
    Encargos(1, 10, 1233, D(1, 3, 2024), D(31, 3, 2024), 3);

    // Item number and account repeat those of company 1, so a query that forgets the company would
    // pick up this 900.
    Item(2, 1, 1, 1231, 1, D(1, 1, 2023), 900, 0);
    Encargos(2, 1, 1231, ini23, fim24, 9);
    Ctx().SetUI(&FUi);
}

kestro::TnDMPowerParam& RazaoFixture::Razao(const std::string& classe,
                                            const std::vector<std::pair<std::string, std::string>>& params) {
    kestro::TnDMPowerParam& p = Processo(classe);
    Rodar(p, params);
    return p;
}

// Moves the dataset's cursor and leaves it on the first row, so a caller's position is lost. An
// empty dataset gives an empty list.
std::vector<std::string> RazaoFixture::LinhasRazao(kestro::TnClientDataSet& ds) {
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const auto campo = [&](const char* nome) -> std::string {
            const kestro::TnField& f = ds.FieldByName(nome);
            // Null is tested before the type, so a missing amount or date becomes empty text and
            // stays distinct from a zero.
            if (f.IsNull()) return "";
            if (f.DataType() == kestro::TnFieldType::Float) return kestro::FormatarValorBr(f.AsFloat());
            if (f.DataType() == kestro::TnFieldType::Date) return f.AsDate().FormatBr();
            return f.AsString();
        };
        linhas.push_back(kestro::Join({campo("CodigoEstab"), campo("Codigo"), campo("Data"), campo("NomeOrigem"),
                                       campo("NomeTipo"), campo("Valor")},
                                      " | "));
    }
    ds.First();
    return linhas;
}

// The separator closing the prefix keeps code 12 from matching "1 | 1231 | ". Rows whose date is
// empty are dropped, because what follows the prefix then starts with another separator.
std::vector<std::string> RazaoFixture::Bloco(kestro::TnClientDataSet& ds, int estab, long long codigo) {
    std::vector<std::string> linhas;
    const std::string prefixo = fmt::format("{} | {} | ", estab, codigo);
    for (const std::string& l : LinhasRazao(ds))
        if (l.rfind(prefixo, 0) == 0 && l.size() > prefixo.size() + 3 && l.substr(prefixo.size(), 3) != " | ")
            linhas.push_back(l.substr(prefixo.size()));
    return linhas;
}

} // namespace ovex::test
