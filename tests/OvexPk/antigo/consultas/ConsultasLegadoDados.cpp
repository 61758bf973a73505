/*
 * Writes a small, fixed asset history by direct SQL, against which the consultation tests compare
 * exact lines. The helpers each write one kind of row (items, write-offs, charges, shares), and
 * the function at the end first prepares the settings and lookup tables, then tells one story per
 * group of items. Items must be written before their write-offs, because a write-off copies its
 * account from the item row. Codes, dates and amounts depend on each other and on the expected
 * lines of the tests, so a changed figure has to be followed through both.
 */
#include "OvexPk/antigo/consultas/ConsultasLegadoDados.h"

#include "kestro/db/Database.h"

#include <string>

namespace ovex::test {

namespace {

// `origem` and `tipoEntrada` are spliced in as SQL text, which lets "null" mean a real null; they
// must be valid SQL literals. The invoice number is 4500 plus the item code, so a filter on
// 4512-4514 finds items 12 to 14.
void Item(kestro::db::Database& db, long long item, long long objeto, const char* descricao, const char* chapa,
          long long conta, const char* data, int quantidade, double valor, const char* origem = "null",
          const char* tipoEntrada = "1", double acumulado = 0) {
    // Inserted once per object: item 13 reuses object 1, which therefore keeps its 10 units and
    // 1,000.00 although the item has 8 and 750.00. A null plate is stored as an empty value.
    db.ExecutarSQLDireto(
        // The object keeps the date of its first item: the acquisition.
        "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTOPAT, QUANTIDADE, "
        "VALORPATRIMONIO, DACONCREDITO, DESCRPATRIMONIO, NUMEROCHAP) select 1, :O, 1, :D, :Q, :V, 1, :DESCR, :CHAP "
        "from RDB$DATABASE where not exists (select 1 from PATRIMONIOOBJ where CODIGOEMPRESA = 1 and "
        "CODIGOPATRIMONIOOBJ = :O)",
        {{"O", objeto}, {"D", std::string(data)}, {"Q", quantidade}, {"V", valor}, {"DESCR", std::string(descricao)},
         {"CHAP", chapa ? kestro::Value(std::string(chapa)) : kestro::Value()}});
    db.ExecutarSQLDireto(
        std::string("insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, "
                    "CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, "
                    "VALORPATRIMONIO, PERCENTENCARGO, VALORENCARGOACUM, BAIXADO, CODIGOUSUARIO, DATAHORAUSUARIO, "
                    "ORIGEMDADO, CODIGOPATRIMONIOOBJCTBORI, TIPOENTRADA) values (1, :I, :O, 1, :C, :I, 0, :D, 77, "
                    ":NF, :Q, :V, 10, :A, '0', 1, '2024-01-01 00:00:00', 2, ") +
            origem + ", " + tipoEntrada + ")",
        {{"I", item}, {"O", objeto}, {"C", conta}, {"D", std::string(data)}, {"NF", 4500 + item}, {"Q", quantidade},
         {"V", valor}, {"A", acumulado}});
}

// The insert selects from the item row to get its account, so for an item not yet written it
// inserts nothing. BAIXA becomes 1 when less than the available value is written off and 2
// otherwise: 250 of 1000 gives 1, 750 of 750 gives 2.
void Baixa(kestro::db::Database& db, long long item, int seq, int tipo, const char* data, int quantidade,
           double valorDisponivel, int quantidadeBaixa, double valorBaixa, const char* sumaria) {
    db.ExecutarSQLDireto("insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, CODIGOESTAB, "
                         "CONTACTB, TIPOBAIXA, DATABAIXA, QUANTIDADE, VALORPATRIMONIO, QUANTIDADEBAIXA, VALORBAIXA, "
                         "SUMARIABAIXA, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, BAIXA) select 1, :I, :S, 1, "
                         "CONTACTB, :T, :D, :Q, :V, :QB, :VB, :SUM, 1, '2024-01-01 00:00:00', 1, :B from "
                         "PATRIMONIOOBJCTB where CODIGOEMPRESA = 1 and CODIGOPATRIMONIOOBJCTB = :I",
                         {{"I", item}, {"S", seq}, {"T", tipo}, {"D", std::string(data)}, {"Q", quantidade},
                          {"V", valorDisponivel}, {"QB", quantidadeBaixa}, {"VB", valorBaixa},
                          {"SUM", std::string(sumaria)}, {"B", valorBaixa < valorDisponivel ? 1 : 2}});
    // Only a write-off that uses up the available value marks the item as BAIXADO; after the
    // partial loss item 1 still has '0', after the sale '1'.
    if (valorBaixa >= valorDisponivel)
        db.ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = '1' where CODIGOPATRIMONIOOBJCTB = :I", {{"I", item}});
}

// Account, value and quantity are fixed to those of item 1, so charges for another item would need
// them as parameters.
void Encargo(kestro::db::Database& db, long long item, const char* inicio, const char* fim, double valor) {
    db.ExecutarSQLDireto("insert into PATRIMONIOENCCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL, "
                         "DATAFINAL, VALORENCARGO, VALORPATRIMONIO, QUANTIDADE, CODIGOESTAB) values (1, :I, 1231, :DI, "
                         ":DF, :V, 1000, 10, 1)",
                         {{"I", item}, {"DI", std::string(inicio)}, {"DF", std::string(fim)}, {"V", valor}});
}

// Table and column names cannot be bound as parameters, so they are joined into the text. The
// origin column is the same name plus ORIG, and `origem` is SQL text, "null" for a first share.
void Partilha(kestro::db::Database& db, const char* tabela, const char* coluna, long long item, long long lugar,
              const char* origem, const char* data, int quantidade, double valor) {
    db.ExecutarSQLDireto(std::string("insert into ") + tabela + " (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, " + coluna +
                             ", " + coluna + "ORIG, DATALCTOPAT, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                             "DATAHORAUSUARIO) values (1, :I, :L, " + origem + ", :D, :Q, :V, 1, '2024-01-01 00:00:00')",
                         {{"I", item}, {"L", lugar}, {"D", std::string(data)}, {"Q", quantidade}, {"V", valor}});
}

} // namespace

void InserirDadosConsultasLegado(kestro::db::Database& db) {
    db.ExecutarSQLDireto("update ESTAB set APELIDOESTAB = 'Matriz' where CODIGOEMPRESA = 1 and CODIGOESTAB = 1");
    db.ExecutarSQLDireto("update CFGEMPRESAPAT set UTILCENTROCUSTO = '1', INICIOUTILCENTROCUSTO = '2023-01-01', "
                         "UTILLOCALFISICO = '1', INICIOUTILLOCALFISICO = '2023-01-01' where CODIGOEMPRESA = 1");
    // Update or insert lets these rows replace ones the fixture may already hold under the same
    // codes.
    for (auto [conta, descricao] : {std::pair{1231LL, "Máquinas"}, std::pair{1232LL, "Terrenos"}})
        db.ExecutarSQLDireto("update or insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, DESCRCONTA, TIPOCONTA, "
                             "CONTAIMOB, TIPOENCARGO, TAXAENCARGO) values (1, :C, :D, 2, 1, 2, 10) matching "
                             "(CODIGOEMPRESA, CONTACTB)",
                             {{"C", conta}, {"D", std::string(descricao)}});
    for (auto [centro, descricao] : {std::pair{5LL, "Usinagem"}, std::pair{7LL, "Montagem"}, std::pair{9LL, "Pintura"}})
        db.ExecutarSQLDireto("update or insert into CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, DESCRCENTROCUSTO, "
                             "TIPOCENTROCUSTO) values (1, :C, :D, 2) matching (CODIGOEMPRESA, CODIGOCENTROCUSTO)",
                             {{"C", centro}, {"D", std::string(descricao)}});
    for (auto [local, descricao] : {std::pair{8LL, "Galpão"}, std::pair{10LL, "Depósito"}})
        db.ExecutarSQLDireto("update or insert into LOCALFISICO (CODIGOEMPRESA, CODIGOLOCALFISICO, TIPOLOCALFISICO, "
                             "CLASSIFLOCALFISICO, DESCRLOCALFISICO) values (1, :L, 2, '1', :D) matching (CODIGOEMPRESA, "
                             "CODIGOLOCALFISICO)",
                             {{"L", local}, {"D", std::string(descricao)}});

    Item(db, 1, 1, "TORNO MECÂNICO", "CH001", 1231, "2023-03-16", 10, 1000, "null", "1", 200);
    // The February and April charges end on the days of the two write-offs, so they count in their
    // shares: 25 % of 200 + 20 is 55 for the loss, and 200 + 35 - 55 leaves 180 for the sale.
    for (auto [inicio, fim, valor] : {std::tuple{"2024-01-01", "2024-01-31", 10.0}, std::tuple{"2024-02-01", "2024-02-15", 10.0},
                                      std::tuple{"2024-03-01", "2024-03-31", 7.5}, std::tuple{"2024-04-01", "2024-04-20", 7.5}})
        Encargo(db, 1, inicio, fim, valor);
    Baixa(db, 1, 1, 2, "2024-02-15", 10, 1000, 2, 250, "Perda parcial");
    // The second write-off starts from what the first left: 1000 - 250 = 750 and 10 - 2 = 8 units.
    Baixa(db, 1, 2, 1, "2024-04-20", 8, 750, 8, 750, "Venda do restante");
    Item(db, 13, 1, "TORNO MECÂNICO", "CH001", 1231, "2024-02-15", 8, 750, "1", "2");
    // This share in centre 5 is later than item 20's there, which is why the tree shows centre 5
    // with item 1.
    Partilha(db, "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 1, 5, "null", "2023-03-16", 10, 1000);
    Partilha(db, "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 1, 8, "null", "2023-03-16", 10, 1000);

    Item(db, 10, 10, "Furadeira de bancada", nullptr, 1231, "2023-05-10", 5, 500);
    Baixa(db, 10, 1, 3, "2024-03-10", 5, 500, 5, 500, "Transferência");
    // Items 11 and 14 divide item 10 between them: 300 + 200 = 500 and 3 + 2 = 5 units. Both name
    // item 10 as origin, which gives the tree its two branches.
    Item(db, 11, 10, "Furadeira de bancada", nullptr, 1232, "2024-03-10", 3, 300, "10", "3");
    Item(db, 14, 10, "Furadeira de bancada", nullptr, 1232, "2024-03-10", 2, 200, "10", "3");
    Baixa(db, 11, 1, 3, "2024-04-20", 3, 300, 3, 300, "Transferência");
    Item(db, 12, 10, "Furadeira de bancada", nullptr, 1231, "2024-04-20", 3, 300, "11", "3");

    Item(db, 20, 20, "Prensa hidráulica", nullptr, 1231, "2023-01-10", 4, 800);
    Partilha(db, "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 20, 5, "null", "2023-01-10", 4, 800);
    // The origin here is the previous centre's code, not an item's; item 20 itself stays the same
    // and is not written off.
    Partilha(db, "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 20, 7, "5", "2024-03-05", 4, 800);
    Partilha(db, "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", 20, 9, "7", "2024-04-25", 4, 800);
    Partilha(db, "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 20, 8, "null", "2023-01-10", 4, 800);
    Partilha(db, "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", 20, 10, "8", "2024-03-05", 4, 800);

    Item(db, 30, 30, "Mesa", nullptr, 1231, "2022-02-01", 1, 100);
    Item(db, 31, 31, "Cadeira", nullptr, 1231, "2022-06-01", 4, 200);
    // The origin stays null because a merge has several sources, linked through PATRIMONIOOBJGRUPO
    // below. Value and units are their sums: 100 + 200 = 300 and 1 + 4 = 5.
    Item(db, 32, 32, "Conjunto de escritório", nullptr, 1231, "2024-05-15", 5, 300, "null", "4");
    Item(db, 33, 33, "Cerca", nullptr, 1232, "2021-01-01", 1, 50);
    Item(db, 34, 34, "Portão", nullptr, 1232, "2021-01-01", 1, 70);
    Item(db, 35, 35, "Fechamento do lote", nullptr, 1232, "2024-05-20", 2, 120, "null", "4");
    for (auto [criado, aglutinado, quantidade, valor] : {std::tuple{32, 30, 1, 100.0}, std::tuple{32, 31, 4, 200.0},
                                                         std::tuple{35, 33, 1, 50.0}, std::tuple{35, 34, 1, 70.0}}) {
        db.ExecutarSQLDireto("insert into PATRIMONIOOBJGRUPO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, "
                             "CODIGOPATRIMONIOOBJCTBORI) values (1, :C, :A)",
                             {{"C", criado}, {"A", aglutinado}});
        // Each merged item is written off in full on the date its new item was created, so it
        // leaves the active list the day the merge enters it.
        Baixa(db, aglutinado, 1, 4, criado == 32 ? "2024-05-15" : "2024-05-20", quantidade, valor, quantidade, valor,
              "Aglutinação");
    }
}

} // namespace ovex::test
