#pragma once
// What the floors of the benchmarks share: a copy of the rows a run wrote, for the engine to write
// again by itself, and the engine's own read of a query's rows.
#include "kestro/db/Database.h"

#include <string>
#include <vector>

namespace ovex::bench {

// Creates `copia` (PISO_<tabela> when empty) with the columns of `tabela` (no keys, an index on
// `indice` when given) and copies into it the rows of `tabela` that match `where`. An older copy is
// dropped first.
void CopiarParaPiso(kestro::db::Database& db, const std::string& tabela, const std::string& where,
                    const kestro::db::NamedParams& params = {}, const std::string& indice = "",
                    std::string copia = "");

// Reads every row of the tables, so that the old versions a run left behind (rows it deleted)
// are collected now, outside the timed runs, and neither the run nor its floor pays for the
// other's.
void Varrer(kestro::db::Database& db, const std::vector<std::string>& tabelas);

// The engine going over a query's rows by itself (a FOR SELECT of an EXECUTE BLOCK), every column
// taken; the rows read.
long long LeituraDoMotor(kestro::db::Database& db, const std::string& select, const kestro::db::NamedParams& params = {});

// Rows written one by one by the engine's own loop: for each row of `Linhas` (a select over a
// copy), an insert into `Tabela (Colunas)` (every column in order when empty) of `Prefixo`
// (expressions such as a generator's next value, may be empty) followed by the row's columns.
struct TInsercao {
    std::string Tabela;
    std::string Colunas;
    std::string Prefixo;
    std::string Linhas;
};

// The engine doing a run by itself, one key at a time: for every key the driver gives (into :K),
// each read goes over all its rows (every column taken), each write runs as it stands, then each
// insertion writes its rows one by one. Values of `params` are the block's, by name, in every
// statement. Gives the rows the reads went over.
struct TPisoPorChave {
    std::string Chaves;                 // "select CODIGOBEM from PATBEM where ... order by CODIGOBEM"
    std::vector<std::string> Leituras;  // selects over :K
    std::vector<std::string> Escritas;  // deletes, updates over :K
    std::vector<TInsercao> Insercoes;   // the rows written, from a copy
};
long long ExecutarPiso(kestro::db::Database& db, const TPisoPorChave& piso, const kestro::db::NamedParams& params = {});

} // namespace ovex::bench
