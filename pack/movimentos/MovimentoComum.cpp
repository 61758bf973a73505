/*
 * Gives the movement services their common database steps: locking an asset, reading its open
 * allocations, testing a date, looking for later revaluations or posted periods, and writing or
 * deleting the operation header. The Bem that TravarBem returns feeds ValidarData and
 * InserirOperacao, so the lock comes first. It lasts as long as the transaction, so checks and
 * writes belong in the same one. Regerar comes last, once the rows it works from have been
 * changed.
 */
#include "pack/movimentos/MovimentoComum.h"

#include "pack/bens/RegeneracaoBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/InsertMovimento.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>

namespace pack::movimento {

using kestro::Date;
using kestro::Value;

namespace {

// std::int64_t is not the same built-in type on every platform; the cast fixes which one Value is
// built from.
Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

} // namespace

// The status and dates are read by the statement that takes the lock, so no other transaction can
// change them between the caller's checks and its writes.
Bem TravarBem(kestro::app::Context& context, std::int64_t codigoBem) {
    auto row = context.Db().ExecutarSQL("select CODIGOEMPRESA, DATAAQUISICAO, SITUACAO, DATASITUACAO from "
                                        "PATBEM where CODIGOBEM = :CODIGOBEM "
                                        "with lock",
                                        {{"CODIGOBEM", Chave(codigoBem)}});
    if (row->IsEmpty()) throw kestro::Exception(MsgBemNaoPertenceEmpresa);
    Bem bem;
    bem.Codigo = codigoBem;
    bem.Empresa = row->FieldByName("CODIGOEMPRESA").AsInt();
    const Value& aquisicao = row->FieldByName("DATAAQUISICAO");
    // A null leaves the zero date, which ValidarData takes as no lower limit.
    if (!aquisicao.IsNull()) aquisicao.TryAsDate(bem.Aquisicao);
    bem.Situacao = row->FieldByName("SITUACAO").AsInt();
    const Value& situacao = row->FieldByName("DATASITUACAO");
    // False for a null or unreadable date, so InserirOperacao leaves its column unset instead of
    // storing a zero date.
    bem.TemDataSituacao = !situacao.IsNull() && situacao.TryAsDate(bem.DataSituacao);
    return bem;
}

std::vector<Alocacao> AlocacoesAbertas(kestro::app::Context& context, std::int64_t codigoBem) {
    // An open end is stored as NULL or as the zero date, and both must be asked for.
    auto rows =
        context.Db().ExecutarSQL("select CODIGOBEMCONTACONTABIL, CODIGOORIGEM, CODIGOESTAB, CONTACTB, "
                                 "CODIGOCENTROCUSTO, CODIGOLOCALFISICO, "
                                 "DATAINICIAL, QUANTIDADE, VALOR, VALORSOCIETARIO from PATBEMCONTACONTABIL "
                                 "where CODIGOBEM = :CODIGOBEM and (DATAFINAL is null or DATAFINAL = :ZERO) "
                                 "order by CODIGOBEMCONTACONTABIL",
                                 {{"CODIGOBEM", Chave(codigoBem)}, {"ZERO", Value(Date())}});
    std::vector<Alocacao> lista;
    for (int i = 0; i < rows->RecordCount(); ++i) {
        // Fields are read by position: r[0] to r[9] follow the select list, and a column added in
        // its middle shifts the rest.
        const kestro::Values& r = rows->Row(std::size_t(i));
        Alocacao a;
        a.Codigo = r[0].AsInteger();
        a.Origem = r[1].AsInteger();
        a.Estab = r[2].AsInt();
        a.Conta = r[3].AsInteger();
        a.CentroCusto = r[4].AsInteger();
        a.LocalFisico = r[5].AsInteger();
        a.Inicio = r[6].AsDate();
        a.Quantidade = r[7].AsFloat();
        a.Valor = r[8].AsFloat();
        // Keeps a column that was never filled apart from a stored 0, which the amount alone would
        // not show.
        a.TemValorSocietario = !r[9].IsNull();
        a.ValorSocietario = r[9].AsFloat();
        lista.push_back(a);
    }
    return lista;
}

void ValidarData(kestro::app::Context& context, Date data, const Bem& bem, const std::string& nome) {
    if (data == Date()) throw kestro::Exception(fmt::format("Informe a data {}!", nome));
    // The day of acquisition itself is accepted, and an asset without one skips this test.
    if (bem.Aquisicao != Date() && data < bem.Aquisicao)
        throw kestro::Exception(
            fmt::format("A data {} não pode ser anterior à data de aquisição do bem!", nome));
    // The current month is the last one open to movements: a later date would be charged ahead.
    if (data > kestro::EndOfTheMonth(context.GetClock().Today()))
        throw kestro::Exception(fmt::format("A data {} não pode ser posterior ao mês atual!", nome));
}

// The comparison is strict, so a revaluation on `data` itself does not count. The merge
// cancellation passes the zero date to ask for one on any later day.
bool PossuiCustoAtribuidoApos(kestro::app::Context& context, std::int64_t codigoBem, Date data) {
    auto rows = context.Db().ExecutarSQL(
        "select first 1 R.DATA from PATREAVALIACAO R join PATCFGBEM C on R.CODIGOCFGBEM = C.CODIGOCFGBEM "
        "where C.CODIGOBEM = :pCODIGOBEM and R.DATA > :pData",
        {{"pCODIGOBEM", Chave(codigoBem)}, {"pData", Value(data)}});
    return !rows->IsEmpty();
}

bool PossuiContabilizacao(kestro::app::Context& context, int empresa, const std::vector<int>& estabs,
                          Date data) {
    const TnControleContabilizacaoPat& periodos = ControleContabilizacaoPat(context);
    // Several allocations can sit in one branch, and each branch is asked about once. An empty
    // list gives false.
    std::vector<int> vistos;
    for (int estab : estabs) {
        if (std::find(vistos.begin(), vistos.end(), estab) != vistos.end()) continue;
        vistos.push_back(estab);
        if (periodos.PossuiContabilizacaoAposData(empresa, estab, data)) return true;
    }
    return false;
}

// Returns the new header's key. With `guardarSituacao`, the status read under the lock is stored,
// that is, the one from before the movement.
std::int64_t InserirOperacao(kestro::app::Context& context, const Bem& bem, Date data, int tipo,
                             bool guardarSituacao) {
    TnInsertPatControleOperacao operacao(context);
    operacao.Set("DATAOPERACAO", Value(data));
    operacao.Set("CODIGOEMPRESA", bem.Empresa);
    operacao.Set("CODIGOBEM", Chave(bem.Codigo));
    operacao.Set("TIPOOPERACAO", tipo);
    const std::int64_t usuario = context.GetGlobals().CodigoUsuario();
    // Without a logged user the column is left unset rather than given a code that is not a
    // user's.
    if (usuario > 0) operacao.Set("CODIGOUSUARIO", Chave(usuario));
    operacao.Set("DATAHORAUSUARIO", Value(context.GetClock().Now()));
    if (guardarSituacao) {
        operacao.Set("SITUACAOANTERIOR", bem.Situacao);
        if (bem.TemDataSituacao) operacao.Set("DATASITUACAOANTERIOR", Value(bem.DataSituacao));
    }
    return operacao.ExecSQL();
}

void ApagarOperacao(kestro::app::Context& context, std::int64_t codigoControleOperacao) {
    kestro::db::Database& db = context.Db();
    // The document links carry the header's code, so they go before it.
    db.ExecutarSQLDireto("delete from PATBEMDOCUMENTOFISCAL where CODIGOCONTROLEOPERACAO = :OP",
                         {{"OP", Chave(codigoControleOperacao)}});
    db.ExecutarSQLDireto("delete from PATCONTROLEOPERACAO where CODIGOCONTROLEOPERACAO = :OP",
                         {{"OP", Chave(codigoControleOperacao)}});
}

// Both start on the movement's date, unlike a merge, which asks for the credits with the zero
// date.
void Regerar(kestro::app::Context& context, std::int64_t codigoBem, Date data) {
    TnRegeneracaoBem& regeneracao = RegeneracaoBem(context);
    regeneracao.RegerarEncargos(codigoBem, data);
    regeneracao.RegerarCreditosDaconBem(codigoBem, data);
}

} // namespace pack::movimento
