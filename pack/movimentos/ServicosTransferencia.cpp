/*
 * Moves an asset's open allocations to another branch, account, cost centre or location, and
 * undoes such a move. EFetuarTranferencia works out a destination for each open allocation, runs
 * its checks, then closes the old row, opens a new one pointing back to it and logs the pair under
 * one operation key. CancelarTransferencia starts from that key and finds the new rows again by
 * their origin and starting date, so both methods depend on those two columns. Both lock the asset
 * first, work behind a savepoint and call Regerar from the transfer date before releasing it.
 */
#include "pack/movimentos/ServicosTransferencia.h"

#include "pack/bens/InsertPatBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/config/DMControleEstab.h"
#include "pack/movimentos/InsertMovimento.h"
#include "pack/movimentos/MovimentoComum.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

namespace pack {

using kestro::Date;
using kestro::Value;
using namespace movimento;

namespace {

Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}
// Zero means no cost centre or no location and is stored as null. The account goes through Chave
// instead, as a destination must have one.
Value ChaveOuNulo(std::int64_t v) {
    return v == 0 ? Value() : Chave(v);
}

// Where an allocation sits. The defaulted comparison covers all four fields, so a change in any
// one of them makes it a move.
struct Lugar {
    int Estab = 0;
    std::int64_t Conta = 0, CentroCusto = 0, LocalFisico = 0;
    bool operator==(const Lugar&) const = default;
};

// The type column of the code in the suite's table; Null when there is no such row.
Value Tipo(kestro::db::Database& db, const std::string& tabela, const std::string& coluna,
           const std::string& campo, int empresa, std::int64_t codigo) {
    // The table and column names become part of the statement text, so they must be constants, as
    // they are in the calls below; the company and the code are bound as parameters.
    return db.PegarValorCampo(tabela, coluna,
                              fmt::format("CODIGOEMPRESA = :CODIGOEMPRESA and {} = :CODIGO", campo),
                              {{"CODIGOEMPRESA", empresa}, {"CODIGO", Chave(codigo)}});
}

// Refuses a code with no row for the company as well as one whose type is 1, with the same message
// for both. Other types pass.
void ValidarAnalitico(kestro::db::Database& db, const std::string& tabela, const std::string& coluna,
                      const std::string& campo, int empresa, std::int64_t codigo, const char* mensagem) {
    const Value tipo = Tipo(db, tabela, coluna, campo, empresa, codigo);
    if (tipo.IsNull() || kestro::Trim(tipo.AsString()) == "1") throw kestro::Exception(mensagem);
}

// One logged move. The field order matches the columns selected in CancelarTransferencia, which
// fills it by position.
struct LinhaTransf {
    std::int64_t Codigo = 0;
    std::int64_t Origem = 0;
    int EstabOrigem = 0;
    int EstabDestino = 0;
    Date Data;
};

} // namespace

// Returns the operation's key, the value CancelarTransferencia needs to undo the move. Zero for
// the account, cost centre or location in info means not given; the branch is required.
std::int64_t TOvexServicosTransferencia::EFetuarTranferencia(std::int64_t codigoBem,
                                                             const ITransferenciaInfo& info) {
    kestro::db::Database& db = FContext.Db();
    kestro::db::Savepoint escrita(db);

    const Bem bem = TravarBem(FContext, codigoBem);
    if (bem.Situacao == 1 || bem.Situacao == 2 || bem.Situacao == 3 || bem.Situacao == 7)
        throw kestro::Exception("Não é possível transferir um bem baixado ou aglutinado!");
    const Date data = info.DataTransferencia;
    ValidarData(FContext, data, bem, "da transferência");
    // A movement on the day itself counts: the allocation it moved would be moved again.
    if (TOvexServicosBem(FContext).PossuiMovimentoAposData(codigoBem, data.AddDays(-1)))
        throw kestro::Exception("Não é possível transferir o bem pois o mesmo possui movimentação na data ou "
                                "após a data informada!");
    const std::vector<Alocacao> abertas = AlocacoesAbertas(FContext, codigoBem);
    if (abertas.empty())
        throw kestro::Exception("O bem não possui alocação em aberto na data da transferência!");

    if (info.CodigoEstab <= 0 ||
        !db.PegarTemRegistro("ESTAB", "CODIGOESTAB",
                             "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB",
                             {{"CODIGOEMPRESA", bem.Empresa}, {"CODIGOESTAB", info.CodigoEstab}}))
        throw kestro::Exception("Filial destino inválida!");
    // Zero stays valid here because it has a meaning of its own: the destination is then derived
    // for each allocation below.
    if (info.ContaCtb < 0 || info.CodigoCentroCusto < 0 || info.CodigoLocalFisico < 0)
        throw kestro::Exception("Os códigos do destino não podem ser negativos!");
    // Just the codes that were given are checked here. The account is checked per allocation
    // further down, because an omitted one is inherited and can differ from row to row.
    if (info.CodigoCentroCusto != 0)
        ValidarAnalitico(
            db, "CENTROCUSTO", "TIPOCENTROCUSTO", "CODIGOCENTROCUSTO", bem.Empresa, info.CodigoCentroCusto,
            "Centro de custo inválido!\n\rO centro de custo informado deve ser do tipo analítico!");
    if (info.CodigoLocalFisico != 0)
        ValidarAnalitico(db, "LOCALFISICO", "TIPOLOCALFISICO", "CODIGOLOCALFISICO", bem.Empresa,
                         info.CodigoLocalFisico,
                         "Local inválido!\n\rO local informado deve ser do tipo analítico!");

    // The settings are those of the destination branch: they decide whether an inherited cost
    // centre or location still applies there.
    const TnDMControleEstab& estab = ControleEstab(FContext);
    const bool usaCentro = estab.AsBoolean(bem.Empresa, info.CodigoEstab, "UTILCENTROCUSTO");
    const bool usaLocal = estab.AsBoolean(bem.Empresa, info.CodigoEstab, "UTILLOCALFISICO");
    // The moves are collected first and written later, so a refusal on the last allocation comes
    // before any row has changed.
    std::vector<std::pair<Alocacao, Lugar>> movidas;
    for (const Alocacao& a : abertas) {
        // Given codes win, and omitted ones are inherited. An allocation at branch 1, account 500,
        // centre 20, location 7, sent to branch 2 with no other code, becomes 2, 500, 20, 0 if
        // branch 2 uses cost centres but not locations.
        Lugar destino{info.CodigoEstab, info.ContaCtb != 0 ? info.ContaCtb : a.Conta,
                      info.CodigoCentroCusto != 0 ? info.CodigoCentroCusto : (usaCentro ? a.CentroCusto : 0),
                      info.CodigoLocalFisico != 0 ? info.CodigoLocalFisico : (usaLocal ? a.LocalFisico : 0)};
        // An allocation already at its destination is left open and untouched, and its starting
        // date does not matter.
        if (destino == Lugar{a.Estab, a.Conta, a.CentroCusto, a.LocalFisico}) continue;
        ValidarAnalitico(
            db, "PLANOESPEC", "TIPOCONTA", "CONTACTB", bem.Empresa, destino.Conta,
            "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!");
        // The old row will end the day before the transfer. One that starts on 10 March and moves
        // on 10 March would end on 9 March, before it began.
        if (a.Inicio >= data)
            throw kestro::Exception(
                "A data da transferência deve ser posterior à data inicial da alocação do bem!");
        movidas.push_back({a, destino});
    }
    // Reached when each open allocation was skipped above; without this an operation with no moves
    // would be recorded.
    if (movidas.empty())
        throw kestro::Exception("Não é possível transferir, o bem já se encontra nos locais informados.");
    if (PossuiCustoAtribuidoApos(FContext, codigoBem, data))
        throw kestro::Exception(
            "Não é possível realizar a baixa pois existem reavaliações em datas posteriores a informada!");
    // Both sides count: the destination gains the amounts and each origin branch loses them. A
    // branch may appear more than once.
    std::vector<int> estabs{info.CodigoEstab};
    for (const auto& m : movidas)
        estabs.push_back(m.first.Estab);
    if (PossuiContabilizacao(FContext, bem.Empresa, estabs, data))
        throw kestro::Exception("Não é possível transferir o bem pois existem períodos contabilizados após a "
                                "data da transferência!");

    // The first write, after all the checks. Its key ties together the moves logged in the loop.
    const std::int64_t operacao = InserirOperacao(FContext, bem, data, 2, false);
    TnInsertPatBemContaContabil alocacao(FContext);
    TnInsertPatTransfBemContaContabil transf(FContext);
    for (const auto& [a, destino] : movidas) {
        // A transfer on 15 March closes the old row on 14 March and starts the new one on the
        // 15th, leaving neither a gap nor a shared day.
        db.ExecutarSQLDireto(
            "update PATBEMCONTACONTABIL set DATAFINAL = :DATA where CODIGOBEMCONTACONTABIL = :C",
            {{"DATA", Value(data.AddDays(-1))}, {"C", Chave(a.Codigo)}});
        // This link and DATAINICIAL are what the cancellation uses to find the new row, so both
        // must be written exactly so.
        alocacao.Set("CODIGOORIGEM", Chave(a.Codigo));
        alocacao.Set("CODIGOEMPRESA", bem.Empresa);
        alocacao.Set("CODIGOBEM", Chave(codigoBem));
        alocacao.Set("CODIGOESTAB", destino.Estab);
        alocacao.Set("CONTACTB", Chave(destino.Conta));
        alocacao.Set("CODIGOCENTROCUSTO", ChaveOuNulo(destino.CentroCusto));
        alocacao.Set("CODIGOLOCALFISICO", ChaveOuNulo(destino.LocalFisico));
        alocacao.Set("DATAINICIAL", Value(data));
        alocacao.Set("QUANTIDADE", a.Quantidade);
        alocacao.Set("VALOR", a.Valor);
        // A missing corporate value is left unset rather than written as an amount of zero.
        if (a.TemValorSocietario) alocacao.Set("VALORSOCIETARIO", a.ValorSocietario);
        alocacao.ExecSQL();

        // The log row names the allocation that was left, not the new one. Quantity and value are
        // the full ones, since an allocation moves whole.
        transf.Set("CODIGOCONTROLETRANSF", Chave(operacao));
        transf.Set("CODIGOBEMCONTACONTABIL", Chave(a.Codigo));
        transf.Set("CODIGOEMPRESA", bem.Empresa);
        transf.Set("CODIGOESTAB", destino.Estab);
        transf.Set("DATATRANSF", Value(data));
        transf.Set("CONTACTB", Chave(destino.Conta));
        transf.Set("CODIGOCENTROCUSTO", ChaveOuNulo(destino.CentroCusto));
        transf.Set("CODIGOLOCALFISICO", ChaveOuNulo(destino.LocalFisico));
        transf.Set("QUANTIDADE", a.Quantidade);
        transf.Set("VALOR", a.Valor);
        transf.ExecSQL();
    }
    // The transfer carries no document of its own: "pRelacionarDoc" has nothing to link yet.
    Regerar(FContext, codigoBem, data);
    // Released after the regeneration, so a failure there takes the moved allocations back as
    // well.
    escrita.Release();
    return operacao;
}

// Undoes one whole operation: all the allocations it moved return together, or none if a check
// refuses.
void TOvexServicosTransferencia::CancelarTransferencia(std::int64_t codigoBem,
                                                       std::int64_t codigoControleOperacao) {
    kestro::db::Database& db = FContext.Db();
    kestro::db::Savepoint escrita(db);

    const Bem bem = TravarBem(FContext, codigoBem);
    // The join through the old allocation ties the operation to this asset. Both tables have a
    // CODIGOESTAB, the first being the origin and the second the destination, so the columns are
    // read by position.
    auto rows = db.ExecutarSQL(
        "select T.CODIGOTRANSFBEMCONTACONTABIL, T.CODIGOBEMCONTACONTABIL, P.CODIGOESTAB, T.CODIGOESTAB, "
        "T.DATATRANSF "
        "from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL P on "
        "P.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL "
        "where P.CODIGOBEM = :B and T.CODIGOCONTROLETRANSF = :OP order by T.CODIGOTRANSFBEMCONTACONTABIL",
        {{"B", Chave(codigoBem)}, {"OP", Chave(codigoControleOperacao)}});
    if (rows->IsEmpty())
        throw kestro::Exception("A transferência selecionada não pertence ao bem informado!");
    std::vector<LinhaTransf> linhas;
    std::vector<int> estabs;
    for (int i = 0; i < rows->RecordCount(); ++i) {
        const kestro::Values& r = rows->Row(std::size_t(i));
        linhas.push_back({r[0].AsInteger(), r[1].AsInteger(), r[2].AsInt(), r[3].AsInt(), r[4].AsDate()});
        estabs.push_back(r[2].AsInt());
        estabs.push_back(r[3].AsInt());
    }
    // The transfer writes the same date to all the rows of an operation, so the first row's date
    // stands for all.
    const Date data = linhas.front().Data;

    const char* const movimento =
        "Não é possivel cancelar a transferência pois o bem possui movimentação após a mesma.";
    // The date is passed as it is, not moved back a day as in the transfer, so that the operation
    // being cancelled does not block itself. Later moves made on that same day are left to the
    // check below.
    if (TOvexServicosBem(FContext).PossuiMovimentoAposData(codigoBem, data))
        throw kestro::Exception(movimento);
    // A destination moved since (written off, transferred again, merged) depends on this one.
    for (const LinhaTransf& l : linhas) {
        // The destination is the row with this origin and starting date. It counts as used when it
        // has a real final date, a write-off, a transfer of its own or a row that originates from
        // it. A final date equal to the empty date counts as still open, like null.
        const std::string dependente =
            "select first 1 1 from PATBEMCONTACONTABIL D where D.CODIGOORIGEM = :ORIGEM and D.DATAINICIAL = "
            ":DATA "
            "and ((D.DATAFINAL is not null and D.DATAFINAL <> :ZERO) or "
            "exists (select 1 from PATBAIXABEMCONTACONTABIL B where B.CODIGOBEMCONTACONTABIL = "
            "D.CODIGOBEMCONTACONTABIL) or "
            "exists (select 1 from PATTRANSFBEMCONTACONTABIL T where T.CODIGOBEMCONTACONTABIL = "
            "D.CODIGOBEMCONTACONTABIL) or "
            "exists (select 1 from PATBEMCONTACONTABIL N where N.CODIGOORIGEM = D.CODIGOBEMCONTACONTABIL))";
        if (!db.ExecutarSQL(dependente,
                            {{"ORIGEM", Chave(l.Origem)}, {"DATA", Value(l.Data)}, {"ZERO", Value(Date())}})
                 ->IsEmpty())
            throw kestro::Exception(movimento);
    }
    if (PossuiContabilizacao(FContext, bem.Empresa, estabs, data))
        throw kestro::Exception(
            "Não é possível cancelar a transferência pois existem contabilizações após a data da mesma!");

    // Reverses the writes of the transfer. The moved allocations were taken from the open ones, so
    // clearing DATAFINAL gives back their earlier state.
    for (const LinhaTransf& l : linhas) {
        db.ExecutarSQLDireto("delete from PATBEMCONTACONTABIL where CODIGOORIGEM = :C and DATAINICIAL = :D",
                             {{"C", Chave(l.Origem)}, {"D", Value(l.Data)}});
        db.ExecutarSQLDireto(
            "update PATBEMCONTACONTABIL set DATAFINAL = null where CODIGOBEMCONTACONTABIL = :C",
            {{"C", Chave(l.Origem)}});
        db.ExecutarSQLDireto("delete from PATTRANSFBEMCONTACONTABIL where CODIGOTRANSFBEMCONTACONTABIL = :C",
                             {{"C", Chave(l.Codigo)}});
    }
    // The operation goes after the log rows that carry its key in CODIGOCONTROLETRANSF.
    ApagarOperacao(FContext, codigoControleOperacao);
    Regerar(FContext, codigoBem, data);
    escrita.Release();
}

} // namespace pack
