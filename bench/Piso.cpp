/*
 * Builds and runs Firebird blocks that do a benchmark's reads and writes entirely inside the
 * engine, so that only a row count travels back to the caller. A table's rows can first be copied
 * aside, which lets a block delete the originals and insert them again. Both kinds of block need a
 * variable for each column they fetch, so each query is run once beforehand to learn its columns,
 * and the declarations are gathered into one text. Names and SQL fragments are pasted into the
 * statements, while values are bound as parameters.
 */
#include "Piso.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovex::bench {

namespace {

// The type of a column as the catalogue tells it.
std::string Tipo(const kestro::db::SQLDataSet& c) {
    const int tipo = int(c.FieldByName("RDB$FIELD_TYPE").AsInteger());
    // The catalogue keeps the scale as a negative number: a column with two decimals has -2, which
    // becomes 2 here.
    const int escala = -int(c.FieldByName("RDB$FIELD_SCALE").AsInteger(0));
    const int precisao = int(c.FieldByName("RDB$FIELD_PRECISION").AsInteger(0));
    const long long caracteres = c.FieldByName("RDB$CHARACTER_LENGTH").AsInteger(0);
    // Firebird stores exact decimals as scaled integers, so the integer codes serve for both. Code
    // 8 with scale 2 and no recorded precision becomes NUMERIC(9,2); with scale 0 it is a plain
    // INTEGER.
    auto numero = [&](const char* inteiro, int maximo) {
        return escala > 0 ? fmt::format("NUMERIC({},{})", precisao > 0 ? precisao : maximo, escala) : std::string(inteiro);
    };
    // A type outside this list, such as a blob, stops the copy with an exception instead of being
    // created as something else.
    switch (tipo) {
    case 7: return numero("SMALLINT", 4);
    case 8: return numero("INTEGER", 9);
    case 16: return numero("BIGINT", 18);
    case 10: return "FLOAT";
    case 27: return "DOUBLE PRECISION";
    case 12: return "DATE";
    case 13: return "TIME";
    case 35: return "TIMESTAMP";
    case 14: return fmt::format("CHAR({})", caracteres);
    case 37: return fmt::format("VARCHAR({})", caracteres);
    case 23: return "BOOLEAN";
    default: throw kestro::Exception(fmt::format("Tipo {} sem cópia no piso", tipo));
    }
}

} // namespace

void CopiarParaPiso(kestro::db::Database& db, const std::string& tabela, const std::string& where,
                    const kestro::db::NamedParams& params, const std::string& indice, std::string copia) {
    // Table names cannot be bound as parameters, so they are checked before being joined into the
    // SQL. The filter and the index columns are pasted in as given.
    kestro::db::ValidarIdentificador(tabela);
    const std::string piso = copia.empty() ? "PISO_" + tabela : std::move(copia);
    kestro::db::ValidarIdentificador(piso);
    if (db.PegarTemRegistro("RDB$RELATIONS", "RDB$RELATION_NAME", "RDB$RELATION_NAME = :T", {{"T", piso}}))
        db.ExecutarDDL("drop table " + piso);
    // The name is compared with the catalogue as text, where unquoted names are held in upper
    // case, so the caller must pass it that way. The order by position matters because the final
    // insert matches columns by place, not by name.
    auto colunas = db.ExecutarSQL("select RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
                                  "F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS RF join RDB$FIELDS F on "
                                  "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = :T "
                                  "order by RF.RDB$FIELD_POSITION",
                                  {{"T", tabela}});
    std::string definicao;
    // Catalogue names come padded with blanks, hence the trim.
    for (colunas->First(); !colunas->Eof(); colunas->Next())
        definicao += (definicao.empty() ? "" : ", ") + kestro::Trim(colunas->Field(0).AsString()) + " " + Tipo(*colunas);
    db.ExecutarDDL(fmt::format("create table {} ({})", piso, definicao));
    if (!indice.empty()) db.ExecutarDDL(fmt::format("create index IX_{} on {} ({})", piso, piso, indice));
    db.ExecutarSQLDireto(fmt::format("insert into {} select * from {} where {}", piso, tabela, where), params);
}

// Counting without a filter makes Firebird visit every row, which also gives it the chance to
// clear old versions left by deletes, updates and rollbacks. Calling this between timed runs keeps
// that work out of the next measurement.
void Varrer(kestro::db::Database& db, const std::vector<std::string>& tabelas) {
    for (const auto& t : tabelas) {
        kestro::db::ValidarIdentificador(t);
        db.ExecutarSQL("select count(*) from " + t);
    }
}

namespace {

const char* TipoVariavel(kestro::ValueType tipo) {
    switch (tipo) {
    case kestro::ValueType::Integer: return "BIGINT";
    case kestro::ValueType::Float: return "DOUBLE PRECISION";
    case kestro::ValueType::Date: return "DATE";
    case kestro::ValueType::DateTime: return "TIMESTAMP";
    default: return "VARCHAR(8191)";
    }
}

// The block's header: the statement's parameters by name, typed by their values.
std::string Cabecalho(const kestro::db::NamedParams& params) {
    // With UM an integer and D a date this gives "(UM BIGINT = :UM, D DATE = :D) ". Without
    // parameters it must give nothing at all, since empty parentheses are not valid in a block.
    std::string cabecalho;
    for (const auto& p : params)
        cabecalho += fmt::format("{}{} {} = :{}", cabecalho.empty() ? "" : ", ", p.Name, TipoVariavel(p.Val.Type()), p.Name);
    return cabecalho.empty() ? "" : "(" + cabecalho + ") ";
}

// Variables for every column of a query, declared into `declaracoes`; the "into" list given back.
// The columns come from running the query where it finds nothing: with `vazia` wrapped in a
// filter that is never true, else as it stands (a key of 0 matches no row).
std::string Destinos(kestro::db::Database& db, const std::string& select, const kestro::db::NamedParams& params,
                     const std::string& prefixo, std::string& declaracoes, bool vazia) {
    // The wrapped form reads no rows, but Firebird then requires a name for every column and
    // refuses "with lock" inside. Queries with an unnamed min(...) or a lock must therefore run as
    // they stand.
    const std::string forma = vazia ? "select * from (" + select + ") where 1 = 0" : select;
    // Only the values the query names.
    const kestro::db::ParsedSql nomes = kestro::db::ParseSql(forma);
    kestro::db::NamedParams usados;
    for (const auto& p : params)
        if (std::find(nomes.Distinct.begin(), nomes.Distinct.end(), kestro::UpperCase(p.Name)) != nomes.Distinct.end())
            usados.push_back(p);
    auto ds = db.ExecutarSQL(forma, usados);
    std::string destinos;
    for (std::size_t i = 0; i < ds->ColumnCount(); ++i) {
        // With prefix L0_ the first two columns become L0_0 and L0_1, and the list returned is
        // ":L0_0, :L0_1". Declarations are appended to those of earlier queries, so each query in
        // a block needs its own prefix.
        declaracoes += fmt::format("declare {}{} {}; ", prefixo, i, TipoVariavel(ds->ColumnType(i)));
        destinos += fmt::format("{}:{}{}", i ? ", " : "", prefixo, i);
    }
    return destinos;
}

} // namespace

// Fetching into variables makes the engine produce every column of every row. The suspend stands
// after the loop, so one row comes back even when the query finds nothing, with N at 0.
long long LeituraDoMotor(kestro::db::Database& db, const std::string& select, const kestro::db::NamedParams& params) {
    std::string declaracoes;
    const std::string destinos = Destinos(db, select, params, "V", declaracoes, true);
    // Inside the block the query's ":NAME" is the header's variable of the same name.
    auto ds = db.ExecutarSQL(fmt::format("execute block {}returns (N bigint) as {}begin N = 0; for {} into {} do "
                                         "N = :N + 1; suspend; end",
                                         Cabecalho(params), declaracoes, select, destinos),
                             params);
    return ds->Field(0).AsInteger();
}

long long ExecutarPiso(kestro::db::Database& db, const TPisoPorChave& piso, const kestro::db::NamedParams& params) {
    kestro::db::NamedParams comChave = params;
    // This zero serves only to probe the columns. The block itself is run with the original
    // parameters, and there :K is the local variable that the outer loop fills.
    comChave.push_back({"K", 0LL});
    std::string declaracoes = "declare K bigint; ";
    std::string corpo;
    for (std::size_t l = 0; l < piso.Leituras.size(); ++l) {
        const std::string destinos = Destinos(db, piso.Leituras[l], comChave, fmt::format("L{}_", l), declaracoes, false);
        // N adds up the rows read for all keys; deleted and inserted rows are not counted.
        corpo += fmt::format("for {} into {} do N = :N + 1;\n", piso.Leituras[l], destinos);
    }
    // The writes go before the insertions: a delete placed after them would take away the rows
    // just put back.
    for (const auto& e : piso.Escritas) corpo += e + ";\n";
    for (std::size_t i = 0; i < piso.Insercoes.size(); ++i) {
        const TInsercao& ins = piso.Insercoes[i];
        const std::string prefixo = fmt::format("I{}_", i);
        const std::string destinos = Destinos(db, ins.Linhas, comChave, prefixo, declaracoes, false);
        // The prefix supplies leading values that the query does not return. For the charge rows a
        // generator call fills the first of 13 columns and the query the other 12.
        corpo += fmt::format("for {} into {} do insert into {}{} values ({}{});\n", ins.Linhas, destinos, ins.Tabela,
                             ins.Colunas.empty() ? "" : " (" + ins.Colunas + ")",
                             ins.Prefixo.empty() ? "" : ins.Prefixo + ", ", destinos);
    }
    // For each key the block does all reads, then the writes, then the insertions, within the
    // caller's transaction. The key query must return exactly one column, since it is fetched into
    // K alone.
    auto ds = db.ExecutarSQL(fmt::format("execute block {}returns (N bigint) as {}begin N = 0;\nfor {} into :K do begin\n"
                                         "{}end\nsuspend; end",
                                         Cabecalho(params), declaracoes, piso.Chaves, corpo),
                             params);
    return ds->Field(0).AsInteger();
}

} // namespace ovex::bench
