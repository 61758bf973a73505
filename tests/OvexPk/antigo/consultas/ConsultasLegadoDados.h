#pragma once
// The legacy rows the consultations read, written straight to the tables of company 1 (which
// must exist with its branch 1 and its CFGEMPRESAPAT row; cost centres and locations are turned on):
// - item 1 "Torno mecânico" (plate CH001), account 1231, 1,000.00 and 10 units, 200.00 carried
//   from before the year and charges of 10.00 in January and February and 7.50 in March and April
//   2024; written off twice: a partial loss of 250.00 (2 units) on 15/02/2024, then the sale of the
//   750.00 left (8 units) on 20/04/2024; item 13 was split off it by the partial loss;
// - a chain of transfers across accounts: item 10 (1231, 500.00) to item 11 (1232) on 10/03/2024
//   and item 14 (1232) the same day, then item 11 to item 12 (1231) on 20/04/2024;
// - a chain of transfers across cost centres of item 20: centre 5 to 7 on 05/03/2024, 7 to 9 on
//   25/04/2024; and across locations: 8 to 10 on 05/03/2024;
// - two merges: items 30 and 31 (acquired in 2022) into item 32 on 15/05/2024, items 33 and 34 into
//   item 35 (account 1232) on 20/05/2024.
namespace kestro::db {
class Database;
}

namespace ovex::test {

void InserirDadosConsultasLegado(kestro::db::Database& db);

} // namespace ovex::test
