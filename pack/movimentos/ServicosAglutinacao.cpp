/*
 * Merges several assets of one branch into a single new asset, and undoes such a merge. Aglutinar
 * checks, locks and totals the sources, creates the new asset with its allocation and
 * configurations, then marks each source and records its former state in PATAGLUTINACAO.
 * CancelarAglutinacao reads those rows to put the sources back and then deletes the new asset.
 * Each works under a savepoint released as its last step, and regenerates charges and credits
 * after changing the rows they depend on.
 */
#include "pack/movimentos/ServicosAglutinacao.h"

#include "pack/encargos/Centavos.h"
#include "pack/bens/InsertPatBem.h"
#include "pack/bens/RegeneracaoBem.h"
#include "pack/bens/ServicosBem.h"
#include "pack/creditos/OvexServicosDACON.h"
#include "pack/movimentos/InsertMovimento.h"
#include "pack/movimentos/MovimentoComum.h"
#include "pack/periodos/ControleApuracao.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pack {

using kestro::Date;
using kestro::Value;

namespace {

Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

const char* const MsgNaoPertence = "Bem selecionado não pertence a empresa!";
const char* const MsgApurado =
    "Não é possível realizar a aglutinação pois existem períodos apurados após a data da aglutinação!";

// Any calculated month from the one of the date on: its results would no longer hold.
bool ApuradoAPartirDe(kestro::app::Context& context, int empresa, Date data) {
    // The start of the month brings in the month of the date itself: 15/03 asks from 01/03. The
    // far end date leaves the range open at the top.
    return TOvexDMControleApuracao(context).TemAlgumaApuracao(empresa, kestro::StartOfTheMonth(data),
                                                              Date::FromYMD(9999, 12, 31));
}

// A source as it was before the merge touched it. It is filled while the sources are checked and
// read back once their rows are being changed.
struct Aglutinado {
    std::int64_t Codigo = 0;
    double Valor = 0;
    int Situacao = 0;
    // Situacao reads 0 for a null column; this keeps the two apart.
    bool SituacaoNula = false;
    // Kept as a Value, so that a null date can be stored and given back as null.
    Value DataSituacao;
    bool TemDacon = false;
    // Rule 1 is the one whose credit end the merge leaves alone.
    int RegraDacon = 1;
    Value DataFinalDacon;
    std::vector<int> Estabs;
};

} // namespace

// Months to add to the first month to reach the last, hence the minus one. A rate of 10 gives 12 *
// 10 - 1 = 119, and 40 gives 2.5 years, rounded to 2, so 23. A zero rate has no quotient and takes
// 1199, which is what a rate of 1 gives.
int TOvexServicosAglutinacao::MesesPorDepreciacao(double taxa) {
    if (taxa == 0) return 1199;
    return 12 * int(std::nearbyint(100.0 / taxa)) - 1; // the default rounding sends halves to the even
}

// The starting month counts as the first: rule 2 from 15/03/2024 adds 11 months, reaching
// 15/02/2025, and ends on 28/02/2025, twelve calendar months in all. Only rule 6 looks at the
// rate.
Date TOvexServicosAglutinacao::DataFinalDacon(int regra, double taxa, Date data) {
    int meses = -1;
    switch (regra) {
    case 2: meses = 11; break;
    case 3: meses = 23; break;
    case 4: meses = 47; break;
    case 8: meses = 5; break;
    case 6: meses = MesesPorDepreciacao(taxa); break;
    // Other rules end on the very day they start, with no rounding to the end of the month.
    default: return data;
    }
    return kestro::EndOfTheMonth(kestro::IncMonth(data, meses));
}

// Builds the message for an asset that ValidarBem has already refused. It repeats that query's
// conditions one by one and reports the first that fails, so a condition changed in one place must
// be changed in the other. It does not decide whether an asset can be merged: for an acceptable
// one the reason would stay empty.
std::string TOvexServicosAglutinacao::MotivoNaoAglutinavel(int codigoEmpresa, std::int64_t codigoBem) const {
    kestro::db::Database& db = FContext.Db();
    auto bem = db.ExecutarSQL("select SITUACAO from PATBEM where CODIGOBEM = :B and CODIGOEMPRESA = :E",
                              {{"B", Chave(codigoBem)}, {"E", codigoEmpresa}});
    if (bem->IsEmpty()) return MsgNaoPertence;
    std::string motivo;
    // A null status counts as 0, like the coalesce in ValidarBem. A number not listed here is
    // reported as fully depreciated.
    switch (bem->Field(0).IsNull() ? 0 : bem->Field(0).AsInt()) {
    case 0: break;
    case 1: motivo = "foi baixado por perda"; break;
    case 2: motivo = "foi vendido"; break;
    case 3: motivo = "já foi aglutinado"; break;
    case 7: motivo = "foi devolvido"; break;
    default: motivo = "está totalmente depreciado"; break;
    }
    // One configuration at rate 0 is enough, whatever the rates of the others. This test and the
    // next are skipped once a reason is found.
    if (motivo.empty() && !db.PegarTemRegistro("PATCFGBEM", "CODIGOBEM", "CODIGOBEM = :B and PERCENTUALENCARGO = 0",
                                               {{"B", Chave(codigoBem)}}))
        motivo = "ele deprecia (nenhuma configuração de depreciação dele tem taxa anual 0)";
    if (motivo.empty() &&
        !db.PegarTemRegistro("PATBEMCONTACONTABIL", "CODIGOBEM",
                             "CODIGOBEM = :B and (DATAFINAL is null or DATAFINAL = :ZERO)",
                             {{"B", Chave(codigoBem)}, {"ZERO", Value(Date())}}))
        motivo = "ele não tem alocação em aberto";
    return "O bem " + std::to_string(codigoBem) + " não pode ser aglutinado: " + motivo + ". " + MsgRegraAglutinacao;
}

// All conditions sit in one query, so an empty result means that at least one failed, and
// MotivoNaoAglutinavel finds out which. `distinct` leaves one row per branch with an open
// allocation.
void TOvexServicosAglutinacao::ValidarBem(int codigoEmpresa, int codigoEstab, std::int64_t codigoBem) const {
    kestro::db::Database& db = FContext.Db();
    auto ds = db.ExecutarSQL(
        "select distinct PC.CODIGOESTAB from PATBEM P join PATBEMCONTACONTABIL PC on PC.CODIGOBEM = P.CODIGOBEM "
        "where P.CODIGOBEM = :B and P.CODIGOEMPRESA = :E and coalesce(P.SITUACAO, 0) = 0 and "
        "(PC.DATAFINAL is null or PC.DATAFINAL = :ZERO) and exists (select 1 from PATCFGBEM C where "
        "C.CODIGOBEM = P.CODIGOBEM and C.PERCENTUALENCARGO = 0)",
        {{"B", Chave(codigoBem)}, {"E", codigoEmpresa}, {"ZERO", Value(Date())}});
    if (ds->IsEmpty()) throw kestro::Exception(MotivoNaoAglutinavel(codigoEmpresa, codigoBem));
    // Every open allocation has to be in the new asset's branch; one split between branches 1 and
    // 2 is refused for either.
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->Field(0).AsInt() != codigoEstab)
            throw kestro::Exception(
                "O bem selecionado não pertence ao mesmo estabelecimeto do novo bem, favor verificar!");
}

// Checks what was typed for the new asset and leaves the sources to ValidarBem. It writes nothing,
// so Aglutinar can call it before opening its savepoint.
void TOvexServicosAglutinacao::ValidarInformacoes(const TAglutinacaoInfo& info) const {
    kestro::db::Database& db = FContext.Db();
    if (info.DataAglutinacao == Date())
        throw kestro::Exception("Informe a data da aglutinação!");
    if (kestro::Trim(info.Descricao).empty()) throw kestro::Exception("Informe a descrição do bem!");
    // The number is optional, and must be unique within the company when given. It is trimmed here
    // as it is when stored, so spaces around it do not hide a duplicate.
    const std::string chapeira = kestro::Trim(info.NumeroChapeira);
    if (!chapeira.empty() &&
        db.PegarTemRegistro("PATBEM", "CODIGOBEM", "CODIGOEMPRESA = :E and NUMEROCHAPEIRA = :C",
                            {{"E", info.CodigoEmpresa}, {"C", chapeira}}))
        throw kestro::Exception("Já existe um bem cadastrado com o número de chapeira informado!");
    // A posted period of the branch and a calculated month of the company both block the merge,
    // with the same message.
    if (ControleContabilizacaoPat(FContext).PossuiContabilizacaoAposData(info.CodigoEmpresa, info.CodigoEstab,
                                                                         info.DataAglutinacao) ||
        ApuradoAPartirDe(FContext, info.CodigoEmpresa, info.DataAglutinacao))
        throw kestro::Exception(MsgApurado);
    // Null means that the company has no such account or that it has no type, and is refused like
    // type 1.
    const Value tipo = db.PegarValorCampo("PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C",
                                          {{"E", info.CodigoEmpresa}, {"C", Chave(info.ContaContabil)}});
    if (tipo.IsNull() || kestro::Trim(tipo.AsString()) == "1")
        throw kestro::Exception(
            "Conta contábil inválida!\n\rA conta contábil informada deve ser do tipo analítica!");
}

// Goes over the sources twice: first to lock, check and total them, then to mark them. The new
// asset is created in between, because it needs the total and the history rows need its code.
// Returns that code.
std::int64_t TOvexServicosAglutinacao::Aglutinar(const TAglutinacaoInfo& info,
                                                 const std::vector<std::int64_t>& bens) {
    kestro::db::Database& db = FContext.Db();
    if (bens.empty()) throw kestro::Exception("Nenhum bem foi selecionado para a aglutinação!");
    // A set drops repeats: 5, 7, 5 leaves two codes out of three. A repeated asset would have its
    // value added twice.
    if (std::set<std::int64_t>(bens.begin(), bens.end()).size() != bens.size())
        throw kestro::Exception("Este bem já está incluído na lista!");
    if (bens.size() < 2) throw kestro::Exception("Selecione ao menos dois bens para a aglutinação!");
    // Runs before any lock is taken, so a bad form does not hold up other workstations.
    ValidarInformacoes(info);

    kestro::db::Savepoint escrita(db);
    const Date data = info.DataAglutinacao;
    std::vector<std::int64_t> ordem(bens);
    // Locks are taken in ascending order of code, so merges of 9, 4 and of 4, 9 both start at 4
    // and one waits for the other, where opposite orders could deadlock.
    std::sort(ordem.begin(), ordem.end());
    std::vector<Aglutinado> aglutinados;
    long long centavos = 0;
    for (std::int64_t codigo : ordem) {
        // The lock comes before ValidarBem, so the status and allocations it checks are read with
        // the asset already held.
        const movimento::Bem bem = movimento::TravarBem(FContext, codigo);
        if (bem.Empresa != info.CodigoEmpresa) throw kestro::Exception(MsgNaoPertence);
        ValidarBem(info.CodigoEmpresa, info.CodigoEstab, codigo);
        // Acquisition on the day of the merge is accepted.
        if (bem.Aquisicao > data)
            throw kestro::Exception("A data da aglutinação não pode ser anterior à aquisição do bem " +
                                    std::to_string(codigo) + "!");
        // Read again because Bem holds the status as a plain int, which cannot say null, and does
        // not hold the value.
        auto row = db.ExecutarSQL("select VALOR, SITUACAO, DATASITUACAO from PATBEM where CODIGOBEM = :B",
                                  {{"B", Chave(codigo)}});
        Aglutinado a;
        a.Codigo = codigo;
        a.Valor = row->Field(0).AsFloat();
        a.SituacaoNula = row->Field(1).IsNull();
        a.Situacao = a.SituacaoNula ? 0 : row->Field(1).AsInt();
        a.DataSituacao = row->Field(2);
        auto dacon = db.ExecutarSQL("select TIPODACONCREDITO, DATAFINAL from PATCFGDACON where CODIGOBEM = :B",
                                    {{"B", Chave(codigo)}});
        // Without a credit configuration TemDacon stays false, and the saved end date stays an
        // empty Value.
        if (!dacon->IsEmpty()) {
            a.TemDacon = true;
            a.RegraDacon = dacon->Field(0).AsInt();
            a.DataFinalDacon = dacon->Field(1);
        }
        // Added in whole cents: 0.10 and 0.20 make 30, where a sum of doubles would give
        // 0.30000000000000004.
        centavos += kestro::EmCentavos(a.Valor);
        aglutinados.push_back(a);
    }
    const double total = DeCentavos(centavos);

    TnInsertPatBem novo(FContext);
    novo.Set("CODIGOEMPRESA", info.CodigoEmpresa);
    novo.Set("DATAAQUISICAO", Value(data));
    novo.Set("DATAINCORPORACAO", Value(data));
    // Numbered within the company, apart from the key that ExecSQL returns.
    novo.Set("NUMEROBEM", Value(static_cast<long long>(db.PegarProximoCodigo(
                              "PATBEM", "NUMEROBEM", "CODIGOEMPRESA = :E", 0, 1, {{"E", info.CodigoEmpresa}}))));
    novo.Set("ADICAO", 0);
    novo.Set("TIPOPATRIMONIO", 1);
    const std::string chapeira = kestro::Trim(info.NumeroChapeira);
    if (!chapeira.empty()) novo.Set("NUMEROCHAPEIRA", chapeira);
    novo.Set("QUANTIDADE", 1.0);
    novo.Set("VALOR", total);
    // Optional data is set just when given, so a zero date is not stored as a warranty date.
    if (info.DataGarantia != Date()) novo.Set("DATAGARANTIA", Value(info.DataGarantia));
    novo.Set("DESCRISAO", kestro::Trim(info.Descricao));
    novo.Set("SITUACAO", 0);
    novo.Set("BEMAGLUTINADO", "1");
    novo.Set("TIPOLANCAMENTOCONTABIL", 1);
    // The allocation, both configurations and the history rows carry this key, so the asset has to
    // be inserted before them.
    const std::int64_t codigoNovo = novo.ExecSQL();

    // One allocation holds the whole total from the merge date, so where the sources were placed
    // has no effect on it.
    TnInsertPatBemContaContabil alocacao(FContext);
    alocacao.Set("CODIGOBEM", Chave(codigoNovo));
    alocacao.Set("CODIGOEMPRESA", info.CodigoEmpresa);
    alocacao.Set("CODIGOESTAB", info.CodigoEstab);
    alocacao.Set("DATAINICIAL", Value(data));
    alocacao.Set("QUANTIDADE", 1.0);
    alocacao.Set("VALOR", total);
    alocacao.Set("CONTACTB", Chave(info.ContaContabil));
    // Zero means none for the cost centre and the location, and leaves the column unset.
    if (info.CentroCusto != 0) alocacao.Set("CODIGOCENTROCUSTO", Chave(info.CentroCusto));
    if (info.LocalFisico != 0) alocacao.Set("CODIGOLOCALFISICO", Chave(info.LocalFisico));
    alocacao.Set("CODIGOORIGEM", 0);
    alocacao.ExecSQL();

    const Value taxaConta = db.PegarValorCampo("PLANOESPEC", "TAXAENCARGO", "CODIGOEMPRESA = :E and CONTACTB = :C",
                                               {{"E", info.CodigoEmpresa}, {"C", Chave(info.ContaContabil)}});
    // An account without a rate gives 0. The new asset then has a configuration at rate 0 itself,
    // which is what ValidarBem asks of a source, so it can enter a later merge.
    const double taxa = taxaConta.IsNull() ? 0.0 : taxaConta.AsFloat();
    TnInsertPatCFGBem cfg(FContext);
    cfg.Set("CODIGOBEM", Chave(codigoNovo));
    cfg.Set("CODIGOEMPRESA", info.CodigoEmpresa);
    cfg.Set("DATAINICIAL", Value(data));
    // Type 1 is the fiscal method, which Criar builds from the percentage, so no corporate value
    // or useful life is set.
    cfg.Set("TIPODEPRECIACAO", 1);
    cfg.Set("TIPOCONFIGURACAO", 1);
    cfg.Set("PERCENTUALENCARGO", taxa);
    cfg.ExecSQL();

    TnInsertPatCFGDACON dacon(FContext);
    dacon.Set("CODIGOBEM", Chave(codigoNovo));
    dacon.Set("TIPODACONCREDITO", info.TipoDaconCredito);
    dacon.Set("DATAINICIAL", Value(data));
    // For rule 6 the end depends on the account's rate: at 10, 119 months after the month of the
    // merge.
    dacon.Set("DATAFINAL", Value(DataFinalDacon(info.TipoDaconCredito, taxa, data)));
    // Rule 1 gets no credit base, and DataFinalDacon ends it on its starting day.
    dacon.Set("BASECALCULO", info.TipoDaconCredito == 1 ? 0.0 : total);
    dacon.Set("IDENTIFICACAOBEM", info.IdentificacaoBem);
    dacon.Set("ORIGEMBEM", info.OrigemBem);
    dacon.Set("UTILIZACAOBEM", info.UtilizacaoBem);
    dacon.Set("CDSITUATRIBUTPIS", info.CstPis);
    dacon.Set("CDSITUATRIBUTCOFINS", info.CstCofins);
    dacon.ExecSQL();

    TnInsertPatAglutinacao linha(FContext);
    TnRegeneracaoBem& regeneracao = RegeneracaoBem(FContext);
    // For a merge on 15/03 this is the last day of February.
    const Date fimMesAnterior = kestro::StartOfTheMonth(data).AddDays(-1);
    for (const Aglutinado& a : aglutinados) {
        linha.Set("CODIGOBEM", Chave(a.Codigo));
        linha.Set("CODIGOBEMAGLUTINADO", Chave(codigoNovo));
        linha.Set("DATAAGLUTINACAO", Value(data));
        // What the cancellation gives back.
        if (!a.SituacaoNula) linha.Set("SITUACAOANTERIOR", a.Situacao);
        linha.Set("DATASITUACAOANTERIOR", a.DataSituacao);
        linha.Set("DATAFINALDACONANTERIOR", a.DataFinalDacon);
        // Tells the cancellation that this row holds the former state; without it the end of the
        // credit would be recomputed.
        linha.Set("TEMANTERIOR", 1);
        linha.ExecSQL();
        // The former values come from the snapshot taken in the first pass, so overwriting them
        // here loses nothing.
        db.ExecutarSQLDireto("update PATBEM set SITUACAO = 3, DATASITUACAO = :D where CODIGOBEM = :B",
                             {{"D", Value(data)}, {"B", Chave(a.Codigo)}});
        // A source stops earning credits at the end of the month before the merge. Rule 1 and
        // sources without a configuration have nothing to cut.
        if (a.TemDacon && a.RegraDacon != 1)
            db.ExecutarSQLDireto("update PATCFGDACON set DATAFINAL = :D where CODIGOBEM = :B",
                                 {{"D", Value(fimMesAnterior)}, {"B", Chave(a.Codigo)}});
        // Regeneration follows the updates so that it works from the new status and the shortened
        // credit. The charges start at the merge date; the credits take the zero date, since their
        // end may have moved to a day before it.
        regeneracao.RegerarEncargos(a.Codigo, data);
        regeneracao.RegerarCreditosDaconBem(a.Codigo, Date());
        // A document shared by several merged assets is linked once, with its first role.
        db.ExecutarSQLDireto(
            "insert into PATBEMDOCUMENTOFISCAL (CODIGOBEM, CODIGODOCUMENTOFISCAL, TIPODOCUMENTO) "
            "select :NOVO, D.CODIGODOCUMENTOFISCAL, D.TIPODOCUMENTO from PATBEMDOCUMENTOFISCAL D "
            "where D.CODIGOBEM = :B and not exists (select 1 from PATBEMDOCUMENTOFISCAL N where N.CODIGOBEM = "
            ":NOVO and N.CODIGODOCUMENTOFISCAL = D.CODIGODOCUMENTOFISCAL)",
            {{"NOVO", Chave(codigoNovo)}, {"B", Chave(a.Codigo)}});
    }
    // The new asset is regenerated once its allocation and configurations exist.
    regeneracao.RegerarEncargos(codigoNovo, data);
    regeneracao.RegerarCreditosDaconBem(codigoNovo, Date());
    // An exception thrown anywhere above skips this line, so a half-done merge is never released.
    escrita.Release();
    return codigoNovo;
}

// Undoes a whole merge, not one source of it. The refusals come before the first delete, and the
// sources are restored before the new asset goes.
void TOvexServicosAglutinacao::CancelarAglutinacao(int codigoEmpresa, std::int64_t codigoBemAglutinado) {
    kestro::db::Database& db = FContext.Db();
    if (codigoBemAglutinado <= 0) throw kestro::Exception(MsgBemNaoPertenceEmpresa);
    TOvexServicosBem(FContext).VerificaSeBemPertenceEmpresa(codigoBemAglutinado, codigoEmpresa);
    kestro::db::Savepoint escrita(db);
    // Locked before its status is looked at, so another workstation cannot write it off or merge
    // it while this runs.
    const movimento::Bem bem = movimento::TravarBem(FContext, codigoBemAglutinado);
    switch (bem.Situacao) {
    case 1: throw kestro::Exception("Não é possível cancelar a aglutinação pois o Bem já foi perdido totalmente!");
    case 2: throw kestro::Exception("Não é possível cancelar a aglutinação pois o Bem já foi vendido totalmente!");
    // Merges of merges are undone from the outside in: the later one has to be cancelled first,
    // which gives this asset its status back.
    case 3:
        throw kestro::Exception("Não é possível cancelar a aglutinação pois o Bem já foi aglutinado a outro Bem!");
    default: break;
    }
    auto linhas = db.ExecutarSQL(
        "select CODIGOAGLUTINACAO, CODIGOBEM, DATAAGLUTINACAO, SITUACAOANTERIOR, DATASITUACAOANTERIOR, "
        "DATAFINALDACONANTERIOR, TEMANTERIOR from PATAGLUTINACAO where CODIGOBEMAGLUTINADO = :B "
        "order by CODIGOAGLUTINACAO",
        {{"B", Chave(codigoBemAglutinado)}});
    // Only a merge writes these rows, so none means the asset was registered some other way.
    if (linhas->IsEmpty()) throw kestro::Exception("O bem informado não foi originado de uma aglutinação!");
    // Aglutinar writes the same date on each row of a merge, so the first speaks for all of them.
    const Date data = linhas->Field(2).AsDate();
    if (TOvexDMControleApuracao(FContext).TemAlgumaApuracao(codigoEmpresa, kestro::StartOfTheMonth(data),
                                                            kestro::EndOfTheMonth(data)))
        throw kestro::Exception(
            "Não é possível cancelar a aglutinação pois existem períodos apurados após a mesma!");
    // Anything done to the new asset since (a write-off, a transfer, a revaluation) would be lost.
    if (TOvexServicosBem(FContext).PossuiMovimentoAposData(codigoBemAglutinado, Date()) ||
        movimento::PossuiCustoAtribuidoApos(FContext, codigoBemAglutinado, Date()) ||
        db.PegarTemRegistro("PATCONTROLEOPERACAO", "CODIGOCONTROLEOPERACAO", "CODIGOBEM = :B",
                            {{"B", Chave(codigoBemAglutinado)}}))
        throw kestro::Exception(
            "Não é possível cancelar a aglutinação pois o bem aglutinado possui movimentação após a mesma!");
    // The merge created a single allocation and assets with later movements were refused above, so
    // the first branch stands for the asset. The 0 keeps front() from being called on an empty
    // list.
    if (ControleContabilizacaoPat(FContext).PossuiContabilizacaoAposData(
            codigoEmpresa, TOvexServicosBem(FContext).EstabsDoBem(codigoBemAglutinado).empty()
                               ? 0
                               : TOvexServicosBem(FContext).EstabsDoBem(codigoBemAglutinado).front(),
            data))
        throw kestro::Exception("Não é possível cancelar a aglutinação pois existem períodos apurados após a data "
                                "da aglutinação!");

    TnRegeneracaoBem& regeneracao = RegeneracaoBem(FContext);
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        const Value codigo = linhas->Field(1);
        db.ExecutarSQLDireto("delete from PATAGLUTINACAO where CODIGOAGLUTINACAO = :C", {{"C", linhas->Field(0)}});
        // Chooses between giving back the saved values and working them out again.
        const bool temAnterior = linhas->Field(6).AsInt() == 1;
        if (temAnterior) {
            // The columns go back as they were read, so a saved null returns as null.
            db.ExecutarSQLDireto("update PATBEM set SITUACAO = :S, DATASITUACAO = :D where CODIGOBEM = :B",
                                 {{"S", linhas->Field(3)}, {"D", linhas->Field(4)}, {"B", codigo}});
            // Touches no row when the source has no credit configuration.
            db.ExecutarSQLDireto("update PATCFGDACON set DATAFINAL = :D where CODIGOBEM = :B",
                                 {{"D", linhas->Field(5)}, {"B", codigo}});
        } else {
            // A merge recorded before the previous state was kept: the end recomputed from the start.
            db.ExecutarSQLDireto("update PATBEM set SITUACAO = 0, DATASITUACAO = null where CODIGOBEM = :B",
                                 {{"B", codigo}});
            // Rule 1 is left out, as its end was not changed by the merge.
            auto dacon = db.ExecutarSQL("select DATAINICIAL, TIPODACONCREDITO from PATCFGDACON where CODIGOBEM = :B "
                                        "and TIPODACONCREDITO <> 1",
                                        {{"B", codigo}});
            // Without a start date there is nothing to count from, and the end stays as it is.
            if (!dacon->IsEmpty() && !dacon->Field(0).IsNull()) {
                const int regra = dacon->Field(1).AsInt();
                // Rule 9 ends in its starting month, and max() keeps a negative count from putting
                // the end before the start. A start on 10/01/2020 with 11 months ends on
                // 31/12/2020.
                const int meses =
                    regra == 9 ? 0 : std::max(0, TOvexServicosDACON::IncrementoMesesDataFinal(FContext, regra,
                                                                                              codigo.AsInteger()));
                db.ExecutarSQLDireto(
                    "update PATCFGDACON set DATAFINAL = :D where CODIGOBEM = :B",
                    {{"D", Value(kestro::EndOfTheMonth(kestro::IncMonth(dacon->Field(0).AsDate(), meses)))},
                     {"B", codigo}});
            }
        }
        // Runs once the status and the credit end are back, over the same span that the merge
        // regenerated: charges from its date, credits with the zero date.
        regeneracao.RegerarEncargos(codigo.AsInteger(), data);
        regeneracao.RegerarCreditosDaconBem(codigo.AsInteger(), Date());
    }
    // Nothing may stay behind pointing to the asset that goes.
    for (const char* tabela : {"PATENCCONTACONTABIL", "PATCREDITODACON", "PATCFGDACON", "PATBEMDOCUMENTOFISCAL",
                               "PATBEMGRUPODETALHE", "PATCFGBEM", "PATBEMCONTACONTABIL", "PATBEM"})
        db.ExecutarSQLDireto(std::string("delete from ") + tabela + " where CODIGOBEM = :B",
                             {{"B", Chave(codigoBemAglutinado)}});
    // PATBEM came last in the list above, after the rows that carry its code. A failure before
    // this point leaves the savepoint unreleased.
    escrita.Release();
}

} // namespace pack
