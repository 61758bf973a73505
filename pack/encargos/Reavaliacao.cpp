/*
 * Revalues an asset by closing its latest fair-value configuration, inserting a new one and
 * rebuilding the charges from the month of the revaluation. The date, value and life come either
 * from a modal dialog or from the caller, and both ways store them in the service's fields before
 * Efetuar runs. Efetuar then validates, closes, inserts and regenerates in that order under one
 * savepoint. The steps pass data through the same fields: validation finds the start of the latest
 * fair-value configuration, and the next two steps use it to pick their row. The instance is
 * shared per context, so each call overwrites what the previous one left there.
 */
#include "pack/encargos/Reavaliacao.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/bens/ServicosBem.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <string>

namespace pack {

using kestro::Date;
using kestro::TnParamKind;

// The aliases given here are the keys Dados reads by, so the two must change together. The
// parameters are added before DisplayParamsMake is called.
TFrmDadosReavaliacao::TFrmDadosReavaliacao(kestro::ui::UserInterface* ui)
    : TnFrmDlgScrollBox("Informações para Reavaliação", ui) {
    AddParam({.Alias = "pData", .Caption = "Data Reavaliação", .Kind = TnParamKind::MesAno,
              .Dictionary = "DICDATAMESANO", .Required = true, .Hint = "Informe a data inicial para a reavaliação"});
    AddParam({.Alias = "pValor", .Caption = "Valor Reavaliação", .Kind = TnParamKind::Float,
              .Dictionary = "DICVALOR", .Required = true, .Hint = "Informe o valor para a reavaliação"});
    AddParam({.Alias = "pVidaUtil", .Caption = "Vida Útil", .Kind = TnParamKind::Inteiro,
              .Dictionary = "DICNUMERICO", .Required = true, .Hint = "Informe a vida útil para a reavaliação"});
    DisplayParamsMake();
}

TDadosReavaliacao TFrmDadosReavaliacao::Dados() const {
    const kestro::TnpqPowerParam& p = GetParams();
    return {p.Param("pData").AsDate(), p.Param("pValor").AsFloat(), int(p.Param("pVidaUtil").AsInteger())};
}

bool TOvexServicoReavaliacao::ColetarDados() {
    kestro::ui::UserInterface* ui = FContext.UI();
    // Without a user interface there is nobody to ask, and the result is the same false as for a
    // cancelled dialog. The fields are filled only after the dialog is confirmed.
    if (!ui) return false;
    TFrmDadosReavaliacao dialogo(ui);
    if (!ui->ShowModal(dialogo)) return false;
    const TDadosReavaliacao dados = dialogo.Dados();
    FDataReav = dados.Data;
    FValorReav = dados.Valor;
    FVidaUtilReav = dados.VidaUtil;
    return true;
}

bool TOvexServicoReavaliacao::Reavaliar(int codigoEmpresa, std::int64_t codigoBem) {
    FCodigoEmpresa = codigoEmpresa;
    FCodigoBem = codigoBem;
    // An asset that cannot be revalued is told so before anything is asked.
    if (!FContext.Db().PegarTemRegistro("PATCFGBEM", "CODIGOBEM",
                                        "CODIGOEMPRESA = :E and CODIGOBEM = :B and TIPOCONFIGURACAO = 2",
                                        {{"E", FCodigoEmpresa}, {"B", FCodigoBem}}))
        throw kestro::Exception(MsgSemConfiguracaoJusta);
    if (!ColetarDados()) return false;
    Efetuar();
    return true;
}

// Does not make the dialog path's early check. An asset without a fair-value configuration is
// refused by ValidarOperacao instead, so that message arrives with the "Problemas ao efetuar
// reavaliação" prefix.
void TOvexServicoReavaliacao::Reavaliar(int codigoEmpresa, std::int64_t codigoBem, const TDadosReavaliacao& dados) {
    FCodigoEmpresa = codigoEmpresa;
    FCodigoBem = codigoBem;
    FDataReav = dados.Data;
    FValorReav = dados.Valor;
    FVidaUtilReav = dados.VidaUtil;
    Efetuar();
}

void TOvexServicoReavaliacao::Efetuar() {
    kestro::db::Database& db = FContext.Db();
    // The configurations and the charges they imply go together: a regeneration that fails
    // leaves no new configuration behind with the old charges.
    kestro::db::Savepoint escrita(db);
    try {
        // The order matters: ValidarOperacao sets FDataUltimaValorJusto, which both following
        // steps filter by, and it must read the latest start before the new row exists.
        ValidarOperacao();
        EncerrarConfiguracaoAtual();
        CriarNovaConfiguracao();
    } catch (const std::exception& e) {
        // Leaving by an exception skips Release, so the savepoint undoes whatever was written. The
        // reason survives in the text, but the original exception type does not: an
        // EEncargosRecusados from the regeneration below also reaches the caller as a plain
        // kestro::Exception.
        throw kestro::Exception(std::string("Problemas ao efetuar reavaliação: ") + e.what());
    }
    try {
        // Goes back to the first of the month, since charge rows are replaced by their DATAFINAL:
        // a revaluation on 15/03 replaces the rows ending on or after 01/03. The regeneration
        // reads the configurations from the database, so both changes above must already be
        // written.
        TOvexServicos::RegerarEncargos(FContext, FCodigoBem, kestro::StartOfTheMonth(FDataReav));
    } catch (const std::exception& e) {
        throw kestro::Exception(std::string("Problemas ao regerar encargos: ") + e.what());
    }
    escrita.Release();
}

void TOvexServicoReavaliacao::ValidarOperacao() {
    kestro::db::Database& db = FContext.Db();
    const kestro::Value ultima =
        db.PegarValorCampo("PATCFGBEM", "max(DATAINICIAL)",
                           "CODIGOEMPRESA = :E and CODIGOBEM = :B and TIPOCONFIGURACAO = 2",
                           {{"E", FCodigoEmpresa}, {"B", FCodigoBem}});
    // max over no rows gives null, kept here as an empty date, which the next check refuses.
    FDataUltimaValorJusto = ultima.IsNull() ? Date() : ultima.AsDate();
    if (FDataUltimaValorJusto == Date())
        throw kestro::Exception("Impossível reavaliar, o bem não possui configuração justa!");
    // Revaluations go forward in time only. With the equal date refused as well, the day before
    // the new start can never fall before the current configuration's own start.
    if (FDataReav < FDataUltimaValorJusto)
        throw kestro::Exception("Impossível reavaliar, existe uma reavaliação com data superior a informada!");
    // Two fair-value configurations starting on one day would leave the older with no span.
    if (FDataReav == FDataUltimaValorJusto)
        throw kestro::Exception("Impossível reavaliar, já existe uma configuração justa iniciada na data informada!");
    // A life or value of zero would charge nothing, or everything at once.
    if (FValorReav <= 0) throw kestro::Exception("Impossível reavaliar, o valor da reavaliação deve ser maior que zero!");
    if (FVidaUtilReav <= 0)
        throw kestro::Exception("Impossível reavaliar, a vida útil da reavaliação deve ser maior que zero!");
    // As for any configuration: charges already posted, or movements after the date, stay as they are.
    const TOvexServicosBem servicos(FContext);
    // Postings are checked from the first of the month, because that is where the charges are
    // rewritten from; movements are checked against the revaluation date itself.
    if (servicos.PossuiContabilizacaoAposData(FCodigoEmpresa, FCodigoBem, kestro::StartOfTheMonth(FDataReav)))
        throw kestro::Exception(
            "Não é possível reavaliar o bem pois existem períodos contabilizados após a data da reavaliação!");
    if (servicos.PossuiMovimentoAposData(FCodigoBem, FDataReav))
        throw kestro::Exception(
            "Não é possível reavaliar o bem pois o bem possui movimentações após a data da reavaliação.");
}

// Finds the row by the start date ValidarOperacao stored. With a revaluation on 01/03/2024 the
// current configuration ends on 29/02/2024, so the two neither overlap nor leave a gap.
void TOvexServicoReavaliacao::EncerrarConfiguracaoAtual() {
    FContext.Db().ExecutarSQLDireto(
        "update PATCFGBEM set DATAFINAL = :FIM where CODIGOBEM = :B and DATAINICIAL = :INICIO and TIPOCONFIGURACAO = 2",
        {{"FIM", FDataReav.AddDays(-1)}, {"B", FCodigoBem}, {"INICIO", FDataUltimaValorJusto}});
}

void TOvexServicoReavaliacao::CriarNovaConfiguracao() {
    kestro::db::Database& db = FContext.Db();
    // The method is inherited from the configuration just closed; if several share that start
    // date, the highest code decides.
    FTipoDepreciacao = int(db.PegarValorCampo("PATCFGBEM", "TIPODEPRECIACAO",
                                              "CODIGOCFGBEM = (select max(CODIGOCFGBEM) from PATCFGBEM where CODIGOBEM = :B "
                                              "and DATAINICIAL = :INICIO and TIPOCONFIGURACAO = 2)",
                                              {{"B", FCodigoBem}, {"INICIO", FDataUltimaValorJusto}})
                               .AsInteger());
    // Adds up the fair-value charges of the same method, types 1 and 6, whose period ended before
    // the revaluation date. A row ending on that date or later is left out.
    const kestro::Value soma = db.PegarValorCampo(
        "PATENCCONTACONTABIL", "sum(VALOR)",
        "CODIGOBEM = :B and TIPOCONFIGURACAO = 2 and TIPODEPRECIACAO = :T and TIPOENCARGO in (1, 6) "
        "and DATAFINAL < :DATA",
        {{"B", FCodigoBem}, {"T", FTipoDepreciacao}, {"DATA", FDataReav}});
    // With no earlier charge the sum is null and counts as 0. The result is stored as the new
    // configuration's VALORRESIDUAL.
    FValorEncargoAcumulado = soma.IsNull() ? 0 : kestro::RoundValor(soma.AsFloat(), 2);
    // DATAFINAL is not set here. The fixed kind 2 makes this row the latest fair-value
    // configuration, so the next revaluation has to be dated after it.
    db.ExecutarSQLDireto("insert into PATCFGBEM (CODIGOCFGBEM, CODIGOEMPRESA, CODIGOBEM, TIPODEPRECIACAO, "
                         "TIPOCONFIGURACAO, DATAINICIAL, VALORSOCIETARIO, VIDAUTIL, VALORRESIDUAL) values (" +
                             db.GetGenCommand("GEN_CODIGOCFGBEM") +
                             ", :E, :B, :T, 2, :DATA, :VALOR, :VIDA, :RESIDUAL)",
                         {{"E", FCodigoEmpresa},
                          {"B", FCodigoBem},
                          {"T", FTipoDepreciacao},
                          {"DATA", FDataReav},
                          {"VALOR", FValorReav},
                          {"VIDA", FVidaUtilReav},
                          {"RESIDUAL", FValorEncargoAcumulado}});
}

TOvexServicoReavaliacao& ServicoReavaliacao(kestro::app::Context& context) {
    return context.Singleton<TOvexServicoReavaliacao>();
}

} // namespace pack
