/*
 * Keeps the posted months of each branch in PATPERIODOCONTABILIZADO, answers questions about them,
 * and makes work on a branch take turns through its row in ESTAB. The queries and the delete share
 * one filter builder, which produces the condition and its parameters together. The insert and the
 * delete open a transaction guard and commit it last, whereas the lock commits nothing because it
 * must outlive the call.
 */
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "pack/config/Flags.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/DatabaseError.h"
#include "kestro/db/Transaction.h"

#include <string>

namespace pack {

namespace {

using kestro::db::NamedParams;

// "CODIGOEMPRESA = :CODIGOEMPRESA", plus the branch unless it is 0 (every branch).
std::string FiltroEmpresaEstab(int empresa, int estab, NamedParams& params) {
    // Text and parameters grow side by side, so the branch parameter is in the list only when the
    // condition names it; callers append their own afterwards.
    params.push_back({"CODIGOEMPRESA", empresa});
    if (estab == 0) return "CODIGOEMPRESA = :CODIGOEMPRESA";
    params.push_back({"CODIGOESTAB", estab});
    return "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB";
}

} // namespace

TnControleContabilizacaoPat::TnControleContabilizacaoPat(kestro::app::Context& context) : FContext(context) {}

// There is no lower bound: with only March posted, 10 January gives true here and false in
// PeriodoContabilizado.
bool TnControleContabilizacaoPat::PossuiContabilizacaoAposData(int empresa, int estab,
                                                               kestro::Date data) const {
    NamedParams params;
    const std::string where = FiltroEmpresaEstab(empresa, estab, params) + " and DATAFINAL >= :DATA";
    params.push_back({"DATA", data});
    return FContext.Db().PegarTemRegistro("PATPERIODOCONTABILIZADO", "CODIGOEMPRESA", where, params);
}

bool TnControleContabilizacaoPat::PeriodoContabilizado(int empresa, int estab, kestro::Date data) const {
    NamedParams params;
    const std::string where =
        FiltroEmpresaEstab(empresa, estab, params) + " and DATAINICIAL <= :DATA and DATAFINAL >= :DATA";
    params.push_back({"DATA", data});
    return FContext.Db().PegarTemRegistro("PATPERIODOCONTABILIZADO", "CODIGOEMPRESA", where, params);
}

kestro::Date TnControleContabilizacaoPat::DataUltimaContabilizacao(int empresa, int estab) const {
    NamedParams params;
    const std::string where = FiltroEmpresaEstab(empresa, estab, params);
    // A max over no rows is null, hence the conversion to the zero date. For branch 0 this is the
    // latest month of any branch, so other branches may be behind it.
    return detail::DataOuZero(
        FContext.Db().PegarValorCampo("PATPERIODOCONTABILIZADO", "max(DATAFINAL)", where, params));
}

void TnControleContabilizacaoPat::InserirContabilizacaoPeriodo(int empresa, int estab, kestro::Date inicio,
                                                               kestro::Date fim) {
    // In the filter 0 stands for every branch, so it cannot identify one row. The refusal precedes
    // the date test and therefore applies to an inverted range too.
    if (estab == 0) throw kestro::Exception("Filial não informada para o período contabilizado.");
    if (fim < inicio) return;
    const std::int64_t usuario = FContext.GetGlobals().CodigoUsuario();
    kestro::Value usuarioValor; // no one logged in: unknown, not user 0
    if (usuario != 0) usuarioValor = kestro::Value(usuario);
    const kestro::DateTime agora = FContext.GetClock().Now();

    kestro::db::Database& db = FContext.Db();
    kestro::db::TransactionGuard transaction(db);
    // Both ends are brought to month starts: 20 January to 5 March walks 1 January, 1 February and
    // 1 March, each stored up to its month's last day.
    const kestro::Date ultimo = kestro::StartOfTheMonth(fim);
    for (kestro::Date mes = kestro::StartOfTheMonth(inicio); mes <= ultimo; mes = kestro::IncMonth(mes))
        db.ExecutarSQLDireto(
            "update or insert into PATPERIODOCONTABILIZADO"
            " (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, DATAFINAL, CODIGOUSUARIO, DATAHORAUSUARIO)"
            " values (:CODIGOEMPRESA, :CODIGOESTAB, :DATAINICIAL, :DATAFINAL, :CODIGOUSUARIO, "
            ":DATAHORAUSUARIO)"
            " matching (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL)",
            {{"CODIGOEMPRESA", empresa},
             {"CODIGOESTAB", estab},
             {"DATAINICIAL", mes},
             {"DATAFINAL", kestro::EndOfTheMonth(mes)},
             {"CODIGOUSUARIO", usuarioValor},
             {"DATAHORAUSUARIO", agora}});
    // An exception in the loop skips this line, so a partial run of months is not committed here.
    transaction.Commit();
}

void TnControleContabilizacaoPat::ExcluirContabilizacoesPeriodo(int empresa, int estab, kestro::Date inicio,
                                                                kestro::Date fim) {
    NamedParams params;
    const std::string where = FiltroEmpresaEstab(empresa, estab, params);
    params.push_back({"INICIO", kestro::StartOfTheMonth(inicio)});
    // Compared with DATAINICIAL, so a fim of 5 March removes March whole.
    params.push_back({"FIM", fim});
    kestro::db::Database& db = FContext.Db();
    kestro::db::TransactionGuard transaction(db);
    db.ExecutarSQLDireto("delete from PATPERIODOCONTABILIZADO where " + where +
                             " and DATAINICIAL between :INICIO and :FIM",
                         params);
    transaction.Commit();
}

void TnControleContabilizacaoPat::TravarFilial(int empresa, int estab, const std::string& ocupada) const {
    try {
        // The selected value is ignored; the row lock is the purpose. Call this inside an open
        // transaction and before reading the months or charges it is to protect.
        FContext.Db().ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :E and CODIGOESTAB = :B "
                                  "with lock",
                                  {{"E", empresa}, {"B", estab}});
    } catch (const kestro::db::EDatabaseError& e) {
        // Only a lock conflict becomes the caller's message; other database errors go on
        // unchanged.
        if (e.ErroBanco() != kestro::db::TipoErroBanco::Bloqueio) throw;
        throw kestro::Exception(ocupada);
    }
}

TnControleContabilizacaoPat& ControleContabilizacaoPat(kestro::app::Context& context) {
    return context.Singleton<TnControleContabilizacaoPat>();
}

} // namespace pack
