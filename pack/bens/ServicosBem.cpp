/*
 * Answers whether an asset may be deleted or have its identity changed, and opens the register on
 * it. Small queries each settle one question: movements after a date, mergers on either side,
 * branches, posted periods. ValidarExclusaoBem chains several of them and throws at the first
 * obstacle, while PodeAlterarIdentidade puts its questions to the database in one statement.
 */
#include "pack/bens/ServicosBem.h"

#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/db/Database.h"

namespace pack {

using kestro::Date;
using kestro::Value;

// Code and company are matched in one condition, so an unknown asset and another company's asset
// fail with the same message.
void TOvexServicosBem::VerificaSeBemPertenceEmpresa(std::int64_t codigoBem, int codigoEmpresa) const {
    if (!FContext.Db().PegarTemRegistro(
            "PATBEM", "CODIGOBEM", "CODIGOBEM = :CODIGOBEM and CODIGOEMPRESA = :CODIGOEMPRESA",
            {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}, {"CODIGOEMPRESA", codigoEmpresa}}))
        throw kestro::Exception(MsgBemNaoPertenceEmpresa);
}

// Write-offs and transfers hang on an allocation, hence the joins through PATBEMCONTACONTABIL,
// while mergers name the asset directly. The comparison is strict: with 10/05 as the date, a
// write-off on 10/05 does not count and one on 11/05 does.
bool TOvexServicosBem::PossuiMovimentoAposData(std::int64_t codigoBem, Date data) const {
    // A zero date is the earliest one, so "after it" takes every movement.
    static const char* const sql =
        "select 1 from RDB$DATABASE where "
        "exists (select 1 from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
        "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM and "
        "B.DATABAIXA > :DATA) or "
        "exists (select 1 from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
        "A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM and "
        "T.DATATRANSF > :DATA) or "
        "exists (select 1 from PATAGLUTINACAO G where G.CODIGOBEM = :CODIGOBEM and G.DATAAGLUTINACAO > "
        ":DATA)";
    // RDB$DATABASE is Firebird's one-row table, so the result is one row when a condition holds
    // and none otherwise.
    auto rows = FContext.Db().ExecutarSQL(
        sql, {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}, {"DATA", Value(data)}});
    return rows->RecordCount() > 0;
}

// Looks for the asset as the one absorbed, in CODIGOBEM; BemOriginadoAglutinacao looks for it as
// the outcome, in CODIGOBEMAGLUTINADO.
bool TOvexServicosBem::BemAglutinado(std::int64_t codigoBem) const {
    return FContext.Db().PegarTemRegistro("PATAGLUTINACAO", "CODIGOAGLUTINACAO", "CODIGOBEM = :CODIGOBEM",
                                          {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}});
}

bool TOvexServicosBem::BemOriginadoAglutinacao(std::int64_t codigoBem) const {
    kestro::db::Database& db = FContext.Db();
    const Value codigo(static_cast<long long>(codigoBem));
    if (db.PegarTemRegistro("PATAGLUTINACAO", "CODIGOAGLUTINACAO", "CODIGOBEMAGLUTINADO = :CODIGOBEM",
                            {{"CODIGOBEM", codigo}}))
        return true;
    // The flag on the asset's own row is enough, even when no PATAGLUTINACAO row names it as the
    // outcome.
    return db.PegarTemRegistro("PATBEM", "CODIGOBEM", "CODIGOBEM = :CODIGOBEM and BEMAGLUTINADO = '1'",
                               {{"CODIGOBEM", codigo}});
}

Date TOvexServicosBem::DataParaVerificacaoDaContabilizacao(std::int64_t codigoBem, Date aquisicao) const {
    // MIN over no rows gives null, so an asset without configuration falls back to its acquisition
    // date. Otherwise the earliest start wins even when it is later: start 01/03 and acquisition
    // 15/01 give 01/03.
    const Value inicio =
        FContext.Db().PegarValorCampo("PATCFGBEM", "MIN(DATAINICIAL)", "CODIGOBEM = :CODIGOBEM",
                                      {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}});
    Date data;
    if (!inicio.IsNull() && inicio.TryAsDate(data)) return data;
    return aquisicao;
}

std::vector<int> TOvexServicosBem::EstabsDoBem(std::int64_t codigoBem) const {
    // Closed allocations are included, so a branch the asset has left still has its postings
    // checked.
    auto rows = FContext.Db().ExecutarSQL(
        "select distinct CODIGOESTAB from PATBEMCONTACONTABIL where CODIGOBEM = :CODIGOBEM order by 1",
        {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}});
    std::vector<int> estabs;
    for (int r = 0; r < rows->RecordCount(); ++r)
        estabs.push_back(rows->Row(std::size_t(r))[0].AsInt());
    return estabs;
}

bool TOvexServicosBem::PossuiContabilizacaoAposData(int codigoEmpresa, std::int64_t codigoBem,
                                                    Date data) const {
    const TnControleContabilizacaoPat& controle = ControleContabilizacaoPat(FContext);
    std::vector<int> estabs = EstabsDoBem(codigoBem);
    if (estabs.empty()) estabs.push_back(0); // every branch of the company
    for (int estab : estabs)
        if (controle.PossuiContabilizacaoAposData(codigoEmpresa, estab, data)) return true;
    return false;
}

// A movement or a merger forbids the change in either case; postings forbid it only when an
// acquisition date is given. The SQL restates the rules of the separate methods, so a change to
// one of them has to be made here too.
bool TOvexServicosBem::PodeAlterarIdentidade(int codigoEmpresa, std::int64_t codigoBem,
                                             std::optional<Date> aquisicao) const {
    // The same questions as PossuiMovimentoAposData, BemAglutinado, DataParaVerificacaoDaContabilizacao
    // and PossuiContabilizacaoAposData, answered together.
    static const char* const sql =
        "select "
        "case when exists (select 1 from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on "
        "A.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM and "
        "B.DATABAIXA > :DATA) or "
        "exists (select 1 from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL A on "
        "A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM and "
        "T.DATATRANSF > :DATA) or "
        "exists (select 1 from PATAGLUTINACAO G where G.CODIGOBEM = :CODIGOBEM and G.DATAAGLUTINACAO > :DATA) "
        "then 1 else 0 end as MOVIMENTO, "
        "case when exists (select 1 from PATAGLUTINACAO G where G.CODIGOBEM = :CODIGOBEM) "
        "then 1 else 0 end as AGLUTINADO, "
        "case when exists (select 1 from PATPERIODOCONTABILIZADO P where P.CODIGOEMPRESA = :CODIGOEMPRESA and "
        "P.DATAFINAL >= coalesce((select min(C.DATAINICIAL) from PATCFGBEM C where C.CODIGOBEM = :CODIGOBEM), "
        ":DATA) and "
        "(exists (select 1 from PATBEMCONTACONTABIL A where A.CODIGOBEM = :CODIGOBEM and "
        "(A.CODIGOESTAB = P.CODIGOESTAB or A.CODIGOESTAB = 0)) or "
        "not exists (select 1 from PATBEMCONTACONTABIL A where A.CODIGOBEM = :CODIGOBEM))) "
        "then 1 else 0 end as CONTABILIZADO "
        "from RDB$DATABASE";
    // For CONTABILIZADO the date is only the fallback for a missing configuration start. With a
    // start of 01/03, a posted period ending 28/02 does not block the change, while one ending
    // 31/03 does if its branch applies to the asset.
    auto row = FContext.Db().ExecutarSQL(sql, {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))},
                                               {"CODIGOEMPRESA", codigoEmpresa},
                                               {"DATA", Value(aquisicao.value_or(Date()))}});
    if (row->Field(0).AsInteger() != 0 || row->Field(1).AsInteger() != 0) return false;
    return !aquisicao || row->Field(2).AsInteger() == 0;
}

// Only reads, so it has to run before the delete. An asset that is both the outcome of one merger
// and absorbed by another gets the first message.
void TOvexServicosBem::ValidarExclusaoBem(int codigoEmpresa, std::int64_t codigoBem, Date aquisicao) const {
    if (BemOriginadoAglutinacao(codigoBem))
        throw kestro::Exception("Não é permitido excluir um bem originado de uma aglutinação. Para exclui-lo "
                                "cancele a aglutinação");
    if (BemAglutinado(codigoBem))
        throw kestro::Exception("Não é permitido excluir um bem que foi aglutinado. Para poder exclui-lo, "
                                "primeiramente cancele a aglutinação");
    const Date data = DataParaVerificacaoDaContabilizacao(codigoBem, aquisicao);
    // The zero date means neither a configuration start nor an acquisition date is known; postings
    // are then not checked and do not block the deletion.
    if (data != Date() && PossuiContabilizacaoAposData(codigoEmpresa, codigoBem, data))
        throw kestro::Exception(
            "Não é permitido excluir um bem quando o mesmo possúi valores contabilizados, "
            "primeiramente limpe as contabilizações");
}

void TOvexServicosBem::AbrirDMPatBemParaCodigo(std::int64_t codigoBem) const {
    const Value empresa =
        FContext.Db().PegarValorCampo("PATBEM", "CODIGOEMPRESA", "CODIGOBEM = :CODIGOBEM",
                                      {{"CODIGOBEM", Value(static_cast<long long>(codigoBem))}});
    // Tested before the module is created, so an unknown code opens no window.
    if (empresa.IsNull()) throw kestro::Exception(MsgBemNaoPertenceEmpresa);
    kestro::TnDataModule& dm = FContext.CriarDM("TOvexDMPATBEM");
    auto* cadastro = dynamic_cast<kestro::TnDMClientDataSet*>(&dm);
    if (!cadastro) throw kestro::Exception("O cadastro de bens não está disponível");
    // The selection goes in before the reload, and the reload comes before Locate, which searches
    // the rows loaded.
    cadastro->SetVerificaSelecaoManual({{"CODIGOEMPRESA", empresa}});
    cadastro->CriarForm();
    cadastro->Recarregar();
    cadastro->nClientDataSet().Locate("CODIGOEMPRESA;CODIGOBEM",
                                      {empresa, Value(static_cast<long long>(codigoBem))});
    FContext.Apresentar(dm, false);
}

// Windows are named by class name as text, so renaming one, or adding another that shows asset
// movements, means changing this list.
void AtualizarJanelasMovimentoBem(kestro::app::Context& context) {
    for (const char* janela : {"TOvexDMPATCREDITODACON", "TOvexDPConsultaEncargosBem", "TOvexDPConsultaBaixasBem",
                               "TOvexDPConsultaTransferenciasBem", "TOvexDPConsultaAglutinacao"})
        context.AtualizarDM(janela, "", 0);
}

} // namespace pack
