#pragma once
// One statement without results (an insert, an update, a delete) run for many rows, the rows
// handed to the engine many at a time: each flush sends them in blocks (EXECUTE BLOCK) of up to
// 16 rows, one round trip each, so a writer of thousands of rows pays the engine's price per row
// and little else. Values as in Statement: set by name or position, then AddRow.
// Must not outlive its Database.
#include "kestro/core/Value.h"
#include "kestro/db/Params.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::db {

class Database;
namespace detail {
class PreparedStatement;
}

class BatchStatement {
public:
    BatchStatement(Database& db, const std::string& sql);
    ~BatchStatement(); // rows never flushed are dropped: nothing is written from a destructor
    BatchStatement(const BatchStatement&) = delete;
    BatchStatement& operator=(const BatchStatement&) = delete;

    std::size_t ParamIndex(std::string_view name) const;
    void SetParam(std::size_t index, Value value);
    void SetParam(std::string_view name, Value value);
    // The values set become the next row; each keeps its value for the rows after it.
    void AddRow();
    std::size_t Pending() const { return FNomes.empty() ? FLinhasSemValores : FLinhas.size() / FNomes.size(); }

    // A statement to run once just before the next flush's rows, as part of the same all-or-nothing
    // write (the delete of the rows they replace): with rows that fit in one block, it goes in that
    // block, and the whole write is one statement; more go under a savepoint.
    void Before(const std::string& sql, const NamedParams& params = {});

    // Writes the rows held, all or none (in transaction 1 when it is open, else in a transaction of
    // its own). On a failure nothing of them stays and the error names the row: its number among
    // them and its values. The rows are let go either way.
    void Flush();
    // Lets the rows held go unwritten (a run that failed before writing them).
    void Clear() { Limpar(); }
    // The most rows one block carries for this statement (1: the rows go one by one).
    std::size_t RowsPerBlock();

private:
    struct Bloco {
        std::shared_ptr<const ParsedSql> Sql; // shared by every batch of the same statement
        std::weak_ptr<detail::PreparedStatement> Prepared;
    };
    void Preparar();
    std::size_t Capacidade(std::size_t linhas) const;
    Bloco& BlocoDe(std::size_t capacidade, bool comAntes);
    void RodarAntes();
    void RodarBloco(std::size_t inicio, std::size_t linhas, bool comAntes);
    void RodarLinha(std::size_t linha);
    [[noreturn]] void Nomear(const std::exception& e, std::size_t linha) const;
    void Localizar(std::size_t inicio, std::size_t linhas, bool comAntes);
    void Limpar();

    Database& FDb;
    ParsedSql FSql;
    const std::vector<std::string>& FNomes; // FSql.Distinct
    std::vector<std::size_t> FDistintoDaOcorrencia;
    Values FAtual;
    std::vector<bool> FDefinido;
    Values FLinhas; // the rows held, one value per distinct name each
    std::size_t FLinhasSemValores = 0;
    std::weak_ptr<detail::PreparedStatement> FUnico; // the statement itself, for single rows
    bool FPreparado = false;
    std::size_t FPorBloco = 1;
    std::vector<std::string> FTipos; // per distinct name
    std::map<std::pair<std::size_t, bool>, Bloco> FBlocos;
    // The statement to run before the rows, with its values and what its block needs.
    bool FTemAntes = false;
    ParsedSql FAntes;
    Values FValoresAntes; // per occurrence
    std::vector<std::string> FTiposAntes; // per occurrence
    std::weak_ptr<detail::PreparedStatement> FAntesPreparado;
};

} // namespace kestro::db
