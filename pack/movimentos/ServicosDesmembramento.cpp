/*
 * Splits an asset in place: its stored rows are divided among the pieces instead of being computed
 * again. Desmembrar validates, locks the asset, selects its rows from each table to be divided and
 * turns the pieces' values into weights in cents. It then creates the new assets and runs the
 * dividir lambda once per detail table. dividir sends each amount through Partes and Ratear,
 * rewrites the source's row with share 0 and inserts a copy per further piece. The lists pecas,
 * pesos and codigos share one index, where 0 is the source asset.
 */
#include "pack/movimentos/ServicosDesmembramento.h"

#include "pack/encargos/Centavos.h"
#include "pack/bens/InsertPatBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/InsertMovimento.h"
#include "pack/movimentos/MovimentoComum.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Transaction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>

namespace pack {

using kestro::Date;
using kestro::Value;

namespace {

Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

const char* const MsgMovimentado =
    "Não é possível desmembrar o bem pois o mesmo possúi movimentação, cancele a mesma antes de proseguir!";

// A result set with its column names in upper case, in dataset order, so index c serves both
// Colunas and Field(c) and names compare directly with the upper-case literals below.
struct Linhas {
    std::unique_ptr<kestro::db::SQLDataSet> Dados;
    std::vector<std::string> Colunas;
};

// The statement must contain the parameter :B, which is bound to the asset's key.
Linhas Ler(kestro::db::Database& db, const std::string& sql, std::int64_t bem) {
    Linhas l;
    l.Dados = db.ExecutarSQL(sql, {{"B", Chave(bem)}});
    for (std::size_t c = 0; c < l.Dados->ColumnCount(); ++c) l.Colunas.push_back(kestro::UpperCase(l.Dados->ColumnName(c)));
    return l;
}

// The amounts of every piece for one stored amount; null stays null everywhere.
std::vector<Value> Partes(const Value& valor, const std::vector<long long>& pesos) {
    // The null case still returns one entry per piece, because dividir indexes the result by
    // piece.
    if (valor.IsNull()) return std::vector<Value>(pesos.size());
    // The amount is divided as whole cents, so no binary fraction can make the parts miss the
    // total.
    const std::vector<long long> c = TOvexServicosDesmembramento::Ratear(kestro::EmCentavos(valor.AsFloat()), pesos);
    std::vector<Value> out;
    for (long long x : c) out.push_back(Value(DeCentavos(x)));
    return out;
}

} // namespace

// Division by largest remainder. For 100 cents and weights 3, 3, 1 the products over 7 give 42, 42
// and 14 with remainders 6, 6 and 2. That hands out 98, and the 2 cents left go to the first two:
// 43, 43, 14. The weights must not be negative; Desmembrar passes values that ValidarPeca has
// found to be above zero.
std::vector<long long> TOvexServicosDesmembramento::Ratear(long long centavos, const std::vector<long long>& pesos) {
    std::vector<long long> out(pesos.size(), 0);
    const long long total = std::accumulate(pesos.begin(), pesos.end(), 0LL);
    if (pesos.empty()) return out;
    // Without a positive total there is no proportion to follow and the division below would be by
    // zero, so the first piece takes the whole amount.
    if (total <= 0) {
        out.front() = centavos;
        return out;
    }
    // The sign is set aside and put back at the end, so -100 divides as the mirror of 100: -43,
    // -43, -14 with the weights above.
    const bool negativo = centavos < 0;
    // 128 bits hold the product of an amount and a weight, which can exceed 64 bits, and also the
    // negation of the smallest long long.
    const __int128 valor = negativo ? -(__int128)centavos : (__int128)centavos;
    std::vector<std::pair<__int128, std::size_t>> restos;
    long long distribuido = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i) {
        const __int128 produto = valor * pesos[i];
        out[i] = (long long)(produto / total);
        distribuido += out[i];
        // All remainders are over the same divisor, so comparing them compares the discarded
        // fractions themselves.
        restos.push_back({produto % total, i});
    }
    // Largest discarded fraction first; the earlier row on a tie.
    std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each piece lost less than one cent, so with weights of zero or more the cents left are fewer
    // than the pieces and nobody receives two.
    long long sobra = (long long)valor - distribuido;
    for (std::size_t k = 0; sobra > 0; ++k, --sobra) ++out[restos[k % restos.size()].second];
    if (negativo)
        for (long long& x : out) x = -x;
    return out;
}

// Ownership is checked first, and the reads after it take the PATBEM row as present. Desmembrar
// calls this before its savepoint; nothing here writes, so a caller can also use it alone to test
// an asset.
void TOvexServicosDesmembramento::ValidarBem(int codigoEmpresa, std::int64_t codigoBem) const {
    kestro::db::Database& db = FContext.Db();
    TOvexServicosBem servicos(FContext);
    servicos.VerificaSeBemPertenceEmpresa(codigoBem, codigoEmpresa);
    auto bem = db.ExecutarSQL("select SITUACAO, BEMAGLUTINADO, VALOR from PATBEM where CODIGOBEM = :B",
                              {{"B", Chave(codigoBem)}});
    // A null situation counts as 0. Situations 4 to 6, the depreciation states, do not block the
    // split.
    const int situacao = bem->Field(0).IsNull() ? 0 : bem->Field(0).AsInt();
    // A write-off of part of it, a transfer or a merge would no longer match the pieces.
    if (situacao == 1 || situacao == 2 || situacao == 3 || situacao == 7 ||
        servicos.PossuiMovimentoAposData(codigoBem, Date()))
        throw kestro::Exception(MsgMovimentado);
    if (kestro::Trim(bem->Field(1).AsString()) == "1" || servicos.BemOriginadoAglutinacao(codigoBem))
        throw kestro::Exception("Não é possível desmembrar um bem que seja origem de uma aglutinação!");
    // The pieces must add up to this value and each needs at least one cent, so an asset worth
    // nothing has no valid division.
    if (kestro::EmCentavos(bem->Field(2).AsFloat()) <= 0)
        throw kestro::Exception("Não é possível desmembrar um bem sem valor!");
    // The split rewrites every charge row and allocation of the asset: a posted month of the row's
    // branch, or a calculated month of the company, over any of them would no longer match what
    // was posted or calculated. Months outside the asset's rows do not matter.
    const kestro::db::NamedParams chave{{"E", codigoEmpresa}, {"B", Chave(codigoBem)}};
    // Two ranges overlap when each starts no later than the other ends: a March charge clashes
    // with a period posted from 15 March to 15 April, but not with one that ended in February.
    // Allocations are tested by their starting date alone. RDB$DATABASE holds a single row, so the
    // outer select yields one row or none.
    if (!db.ExecutarSQL("select first 1 1 from RDB$DATABASE where exists (select 1 from PATENCCONTACONTABIL C "
                        "join PATPERIODOCONTABILIZADO P on P.CODIGOEMPRESA = :E and P.CODIGOESTAB = C.CODIGOESTAB "
                        "and P.DATAINICIAL <= C.DATAFINAL and P.DATAFINAL >= C.DATAINICIAL where C.CODIGOBEM = :B) "
                        "or exists (select 1 from PATBEMCONTACONTABIL A join PATPERIODOCONTABILIZADO P on "
                        "P.CODIGOEMPRESA = :E2 and P.CODIGOESTAB = A.CODIGOESTAB and A.DATAINICIAL between "
                        "P.DATAINICIAL and P.DATAFINAL where A.CODIGOBEM = :B2)",
                        {{"E", codigoEmpresa}, {"B", Chave(codigoBem)}, {"E2", codigoEmpresa}, {"B2", Chave(codigoBem)}})
             ->IsEmpty())
        throw kestro::Exception(
            "Não é possível desmembrar o bem pois existem períodos contabilizados com os seus encargos!");
    // The join has no branch condition, so a calculated period blocks the split whichever branch
    // the charge belongs to. An asset without charge rows passes.
    if (!db.ExecutarSQL("select first 1 1 from PATENCCONTACONTABIL C join PERIODOAPURADOPAT P on P.CODIGOEMPRESA = "
                        ":E and P.DATAINICIAL <= C.DATAFINAL and P.DATAFINAL >= C.DATAINICIAL where C.CODIGOBEM = :B",
                        chave)
             ->IsEmpty())
        throw kestro::Exception("Não é possível desmembrar o bem pois existem períodos apurados com os seus encargos!");
}

void TOvexServicosDesmembramento::ValidarPeca(const TPecaDesmembramento& peca) {
    if (kestro::Trim(peca.Descricao).empty()) throw kestro::Exception("Descrição não pode ser nula");
    // Written as a negation so that a quantity that is not a number is refused too.
    if (!(peca.Quantidade > 0)) throw kestro::Exception("Quantidade inválida");
    // Tested in cents, the unit of the weights: 0.004 is above zero but amounts to no cent and is
    // refused.
    if (kestro::EmCentavos(peca.Valor) <= 0) throw kestro::Exception("Valor inválido");
}

// Returns the keys of pieces 1 onwards in the order given. An exception at any step leaves the
// savepoint unreleased, so the new assets and the divided rows stand or fall together.
std::vector<std::int64_t> TOvexServicosDesmembramento::Desmembrar(int codigoEmpresa, std::int64_t codigoBem,
                                                                  const std::vector<TPecaDesmembramento>& pecas) {
    kestro::db::Database& db = FContext.Db();
    // Piece 0 is the source asset, so a split needs at least two entries to create anything.
    if (pecas.size() < 2) throw kestro::Exception("Informe ao menos um bem novo para o desmembramento!");
    ValidarBem(codigoEmpresa, codigoBem);
    for (const auto& p : pecas) ValidarPeca(p);
    kestro::db::Savepoint escrita(db);
    movimento::TravarBem(FContext, codigoBem);

    Linhas bem = Ler(db, "select * from PATBEM where CODIGOBEM = :B", codigoBem);
    const long long valorOriginal = kestro::EmCentavos(bem.Dados->FieldByName("VALOR").AsFloat());
    std::vector<long long> pesos;
    for (const auto& p : pecas) pesos.push_back(kestro::EmCentavos(p.Valor));
    // Compared as integers, so 33.33 + 33.33 + 33.34 matches 100.00 exactly. The later steps
    // depend on this equality: each weight is at once a piece's share and its final VALOR.
    if (std::accumulate(pesos.begin(), pesos.end(), 0LL) != valorOriginal)
        throw kestro::Exception("O valor total dos bens deve ser igual ao valor do bem original");

    // All the detail rows are selected before the first write, while the source still carries its
    // undivided amounts.
    Linhas alocacoes = Ler(db, "select * from PATBEMCONTACONTABIL where CODIGOBEM = :B order by CODIGOBEMCONTACONTABIL",
                           codigoBem);
    Linhas encargos = Ler(db, "select * from PATENCCONTACONTABIL where CODIGOBEM = :B order by CODIGOENCCONTACONTABIL",
                          codigoBem);
    Linhas configs = Ler(db, "select * from PATCFGBEM where CODIGOBEM = :B order by CODIGOCFGBEM", codigoBem);
    Linhas dacon = Ler(db, "select * from PATCFGDACON where CODIGOBEM = :B", codigoBem);
    Linhas creditos =
        Ler(db, "select * from PATCREDITODACON where CODIGOBEM = :B order by PARCELA, CODIGOESTAB", codigoBem);

    const int numero = int(bem.Dados->FieldByName("NUMEROBEM").AsInteger());
    // The next addition is asked for once and counted up in the loop: if the answer is 3, three
    // new pieces take 3, 4 and 5.
    int adicao = int(db.PegarProximoCodigo("PATBEM", "ADICAO", "NUMEROBEM = :N and CODIGOEMPRESA = :E", 0, 1,
                                           {{"N", Value(static_cast<long long>(numero))}, {"E", codigoEmpresa}}));
    // codigos[i] is the key of pecas[i]; the loop must append in piece order, since dividir finds
    // the owner of each copied row by this index.
    std::vector<std::int64_t> codigos{codigoBem};
    TnInsertPatBem insBem(FContext);
    for (std::size_t i = 1; i < pecas.size(); ++i) {
        for (std::size_t c = 0; c < bem.Colunas.size(); ++c) {
            const std::string& col = bem.Colunas[c];
            if (col == "CODIGOBEM") continue;
            insBem.Set(col, bem.Dados->Field(c));
        }
        // These assignments must follow the column loop, which has just set the same columns to
        // the source's values.
        insBem.Set("ADICAO", adicao++);
        insBem.Set("QUANTIDADE", pecas[i].Quantidade);
        insBem.Set("VALOR", DeCentavos(pesos[i]));
        insBem.Set("DESCRISAO", kestro::Trim(pecas[i].Descricao));
        codigos.push_back(insBem.ExecSQL());
    }
    // The source keeps its key, number and addition; just its description, quantity and value
    // become those of piece 0.
    db.ExecutarSQLDireto("update PATBEM set DESCRISAO = :D, QUANTIDADE = :Q, VALOR = :V where CODIGOBEM = :B",
                         {{"D", kestro::Trim(pecas[0].Descricao)},
                          {"Q", pecas[0].Quantidade},
                          {"V", DeCentavos(pesos[0])},
                          {"B", Chave(codigoBem)}});

    // Rows of a detail table: the source's row rewritten with its share, a copy per new piece.
    auto dividir = [&](Linhas& linhas, TnInsertLinha* ins, const std::string& tabela, const std::string& chave,
                       const std::vector<std::string>& valores,
                       const std::function<void(std::size_t, std::vector<Value>&)>& ajustar) {
        for (linhas.Dados->First(); !linhas.Dados->Eof(); linhas.Dados->Next()) {
            std::vector<std::vector<Value>> partes; // by amount column, then by piece
            // The order of valores fixes the positions in minhas, which ajustar also relies on.
            for (const std::string& v : valores) partes.push_back(Partes(linhas.Dados->FieldByName(v), pesos));
            for (std::size_t i = 0; i < pecas.size(); ++i) {
                std::vector<Value> minhas;
                for (const auto& p : partes) minhas.push_back(p[i]);
                // The hook runs once per row and piece, pieces in ascending order, before the
                // values are written either way, so what it changes reaches both the update and
                // the inserts.
                if (ajustar) ajustar(i, minhas);
                if (i == 0) {
                    std::string set;
                    kestro::db::NamedParams params;
                    for (std::size_t k = 0; k < valores.size(); ++k) {
                        set += (k ? ", " : "") + valores[k] + " = :V" + std::to_string(k);
                        params.push_back({"V" + std::to_string(k), minhas[k]});
                    }
                    std::string where;
                    // Credit instalments come without a key column, so the row is found by asset,
                    // instalment and branch.
                    if (chave.empty()) {
                        where = "CODIGOBEM = :B and PARCELA = :P and CODIGOESTAB = :E";
                        params.push_back({"B", Chave(codigoBem)});
                        params.push_back({"P", linhas.Dados->FieldByName("PARCELA")});
                        params.push_back({"E", linhas.Dados->FieldByName("CODIGOESTAB")});
                    } else {
                        where = chave + " = :K";
                        params.push_back({"K", linhas.Dados->FieldByName(chave)});
                    }
                    db.ExecutarSQLDireto("update " + tabela + " set " + set + " where " + where, params);
                    continue;
                }
                for (std::size_t c = 0; c < linhas.Colunas.size(); ++c) {
                    const std::string& col = linhas.Colunas[c];
                    // The key column is left out of the copy. With an empty key name no column
                    // matches and all are copied.
                    if (col == chave) continue;
                    ins->Set(col, linhas.Dados->Field(c));
                }
                // Set after the column loop to replace the source's key. For PATCFGDACON, whose
                // key column is CODIGOBEM itself, this is the one place that fills it.
                ins->Set("CODIGOBEM", Chave(codigos[i]));
                for (std::size_t k = 0; k < valores.size(); ++k) ins->Set(valores[k], minhas[k]);
                ins->ExecSQL();
            }
        }
    };

    // Allocations: each row's value divided; each piece's quantity spread over the rows by their
    // quantities, the last row taking what is left, so every asset's rows add up to it.
    {
        // A first pass is needed because the hook must know the total quantity and which row is
        // the last before it handles the first one.
        double qtdTotal = 0;
        int nLinhas = 0;
        for (alocacoes.Dados->First(); !alocacoes.Dados->Eof(); alocacoes.Dados->Next()) {
            qtdTotal += alocacoes.Dados->FieldByName("QUANTIDADE").AsFloat();
            ++nLinhas;
        }
        std::vector<double> qtdUsada(pecas.size(), 0);
        // Cents given to each piece by the rows before the last. With two rows of 0.01 and two
        // pieces worth 0.01, row one gives 1 and 0 cents; the last row then gives 0 and 1, where
        // its own division would give 1 and 0 again.
        std::vector<long long> valorUsado(pecas.size(), 0);
        int linha = 0;
        TnInsertPatBemContaContabil ins(FContext);
        // CODIGOORIGEM stays 0 on the copies: none of them is a transfer destination of the source.
        dividir(alocacoes, &ins, "PATBEMCONTACONTABIL", "CODIGOBEMCONTACONTABIL", {"VALOR", "VALORSOCIETARIO", "QUANTIDADE"},
                [&](std::size_t i, std::vector<Value>& v) {
                    // For rows of 6 and 4 units, a piece of 5 gets 5 * 6 / 10 = 3 on the first and
                    // the remaining 2 on the last. If the rows have no quantity at all, the first
                    // row takes the piece's whole quantity.
                    double q;
                    if (linha == nLinhas - 1) q = pecas[i].Quantidade - qtdUsada[i];
                    else
                        q = qtdTotal > 0 ? pecas[i].Quantidade * alocacoes.Dados->FieldByName("QUANTIDADE").AsFloat() /
                                               qtdTotal
                                         : (linha == 0 ? pecas[i].Quantidade : 0);
                    qtdUsada[i] += q;
                    // Positions follow the column list above: 0 is VALOR, 2 is QUANTIDADE. This
                    // replaces the share Partes made by value; VALORSOCIETARIO at position 1 keeps
                    // its own division.
                    v[2] = Value(q);
                    // Each row is divided on its own; the last row of each piece takes what makes the
                    // piece's rows add up to its value (the cents so moved cancel out over the pieces).
                    if (linha == nLinhas - 1) v[0] = Value(DeCentavos(pesos[i] - valorUsado[i]));
                    else if (!v[0].IsNull()) valorUsado[i] += kestro::EmCentavos(v[0].AsFloat());
                    // The hook sees a row once per piece, so the row counter moves on after the
                    // last piece.
                    if (i == pecas.size() - 1) ++linha;
                });
    }
    {
        TnInsertPatEncContaContabil ins(FContext);
        // Each charge is divided on its own and the copies keep its other columns. The empty hook
        // leaves the shares as Ratear made them.
        dividir(encargos, &ins, "PATENCCONTACONTABIL", "CODIGOENCCONTACONTABIL", {"VALOR"}, {});
    }
    {
        TnInsertPatCFGBem ins(FContext);
        dividir(configs, &ins, "PATCFGBEM", "CODIGOCFGBEM", {"ENCARGOACUMULADO", "VALORSOCIETARIO", "VALORRESIDUAL"}, {});
    }
    {
        TnInsertPatCFGDACON ins(FContext);
        dividir(dacon, &ins, "PATCFGDACON", "CODIGOBEM", {"BASECALCULO"}, {});
    }
    {
        struct TnInsertPatCreditoDacon : TnInsertLinha {
            explicit TnInsertPatCreditoDacon(kestro::app::Context& c)
                : TnInsertLinha(c, "PATCREDITODACON", "CODIGOBEM", "",
                                {"CODIGOBEM", "CODIGOESTAB", "PARCELA", "PERIODO", "QUOTAMENSAL", "VALORPIS",
                                 "VALORCOFINS", "CDSITUATRIBUTPIS", "CDSITUATRIBUTCOFINS"}) {}
        } ins(FContext);
        // The empty key name selects the lookup by instalment and branch. The three amounts are
        // divided independently, each exact to the cent.
        dividir(creditos, &ins, "PATCREDITODACON", "", {"QUOTAMENSAL", "VALORPIS", "VALORCOFINS"}, {});
    }
    // Document links and group details are not divided: each new piece gets them whole, group
    // detail values included. The source, at index 0, already has its own.
    for (std::size_t i = 1; i < codigos.size(); ++i) {
        const kestro::db::NamedParams p{{"NOVO", Chave(codigos[i])}, {"B", Chave(codigoBem)}};
        db.ExecutarSQLDireto("insert into PATBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
                             "select :NOVO, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO from PATBEMDOCUMENTOFISCAL "
                             "where CODIGOBEM = :B",
                             p);
        db.ExecutarSQLDireto("insert into PATBEMGRUPODETALHE (CODIGOBEM, CODIGODETALHE, VALOR) "
                             "select :NOVO, CODIGODETALHE, VALOR from PATBEMGRUPODETALHE where CODIGOBEM = :B",
                             p);
    }
    escrita.Release();
    return {codigos.begin() + 1, codigos.end()};
}

} // namespace pack
