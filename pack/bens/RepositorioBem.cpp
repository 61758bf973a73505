/*
 * Reads an asset and its allocations into memory with two queries, one on PATBEM and one on
 * PATBEMCONTACONTABIL. BemPeloCodigo fills a new IBem on each call, so changes to it stay in
 * memory. The order of the second query carries over into the list, and Atual depends on it.
 */
#include "pack/bens/RepositorioBem.h"

#include "pack/bens/ServicosBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

namespace pack {

using kestro::Date;
using kestro::Value;

namespace {

// Null and values that are not dates both become the zero date, which Aberta reads as an open
// allocation when it stands in DataFinal.
Date DataOuZero(const Value& v) {
    Date d;
    return (!v.IsNull() && v.TryAsDate(d)) ? d : Date();
}

} // namespace

const IAlocacao& IAlocacaoList::Atual() const {
    if (FItems.empty()) throw kestro::Exception("O bem não possui alocação");
    // When every allocation is closed, this is the closed one with the latest start, so callers
    // that need an open one must check Aberta.
    return FItems.back();
}

std::shared_ptr<IBem> TOvexRepositorioBem::BemPeloCodigo(std::int64_t codigoBem) const {
    kestro::db::Database& db = FContext.Db();
    const Value codigo(static_cast<long long>(codigoBem));
    auto head = db.ExecutarSQL(
        "select CODIGOEMPRESA, NUMEROBEM, ADICAO, DESCRISAO, NUMEROCHAPEIRA, DATAAQUISICAO, QUANTIDADE, "
        "VALOR, SITUACAO, DATASITUACAO, BEMAGLUTINADO from PATBEM where CODIGOBEM = :CODIGOBEM",
        {{"CODIGOBEM", codigo}});
    // The search is by code alone, so only a missing row raises this; the asset's company is not
    // compared with any other.
    if (head->RecordCount() == 0) throw kestro::Exception(MsgBemNaoPertenceEmpresa);
    // Values are read by position, so a column added to the select has to go last or the indexes
    // below shift.
    const kestro::Values& r = head->Row(0);
    auto bem = std::make_shared<IBem>();
    bem->CodigoBem = codigoBem;
    bem->CodigoEmpresa = r[0].AsInt();
    bem->NumeroBem = r[1].AsInteger();
    bem->Adicao = r[2].AsInt();
    bem->Descricao = r[3].AsString();
    bem->NumeroChapeira = r[4].AsString();
    bem->DataAquisicao = DataOuZero(r[5]);
    bem->Quantidade = r[6].AsFloat();
    bem->Valor = r[7].AsFloat();
    bem->Situacao = r[8].AsInt();
    bem->DataSituacao = DataOuZero(r[9]);
    bem->BemAglutinado = r[10].AsString() == "1";

    // Closed rows first, the open ones last: the newest open row is the current allocation.
    auto rows = db.ExecutarSQL(
        "select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOESTAB, CONTACTB, CODIGOCENTROCUSTO, "
        "CODIGOLOCALFISICO, DATAINICIAL, DATAFINAL, QUANTIDADE, VALOR, VALORSOCIETARIO "
        "from PATBEMCONTACONTABIL where CODIGOBEM = :CODIGOBEM "
        "order by case when DATAFINAL is null then 1 else 0 end, DATAINICIAL, CODIGOBEMCONTACONTABIL",
        {{"CODIGOBEM", codigo}});
    for (int i = 0; i < rows->RecordCount(); ++i) {
        const kestro::Values& a = rows->Row(std::size_t(i));
        IAlocacao item;
        item.CodigoBemContaContabil = a[0].AsInteger();
        item.CodigoOrigem = a[1].AsInteger();
        item.CodigoEstab = a[2].AsInt();
        item.ContaCtb = a[3].AsInteger();
        item.CodigoCentroCusto = a[4].AsInteger();
        item.CodigoLocalFisico = a[5].AsInteger();
        item.DataInicial = DataOuZero(a[6]);
        item.DataFinal = DataOuZero(a[7]);
        item.Quantidade = a[8].AsFloat();
        item.Valor = a[9].AsFloat();
        item.ValorSocietario = a[10].AsFloat();
        bem->FAlocacoes.FItems.push_back(item);
    }
    return bem;
}

} // namespace pack
