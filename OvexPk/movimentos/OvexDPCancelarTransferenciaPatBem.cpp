/*
 * Two processes that cancel a movement of an asset, one for transfers and one for write-offs. In
 * both, ValidarDado finds the date of the movement and refuses if something later depends on it:
 * another movement of the asset or a posting in its establishment, and for write-offs also a
 * calculated period. Executar then has the matching service undo the operation in transaction 1
 * and reports the result in the message tree. The two share the small helpers at the top, but
 * their checks differ in detail.
 */
#include "movimentos/OvexDPCancelarTransferenciaPatBem.h"

#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/ServicosBaixa.h"
#include "pack/movimentos/ServicosTransferencia.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

namespace {

// int64_t is long on some platforms and long long on others; the cast hands Value the same type on
// each.
Value Chave(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

// A null, or a value that cannot be read as a date, becomes the default Date instead of an error.
kestro::Date DataOuZero(const Value& v) {
    kestro::Date d;
    return (!v.IsNull() && v.TryAsDate(d)) ? d : kestro::Date();
}

// Shared by both processes, which differ only in class, category, caption and position in the
// menu. Without the asset module no action is added.
void AcaoMovimento(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe,
                   const char* categoria, const char* caption, int indice) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add(classe);
    a.Category = categoria;
    a.Caption = caption;
    a.MenuIndex = indice;
    a.VerificaSelecao = "CodigoEmpresa";
}

} // namespace

// --- transfer cancellation

void TOvexDPCancelarTransferenciaPatBem::GerarPrincAction(kestro::app::ActionList& list,
                                                          const kestro::app::ModuleSet& modules,
                                                          kestro::app::Context&) {
    AcaoMovimento(list, modules, "TOvexDPCancelarTransferenciaPatBem", "01 Movimentos\\05 Transferências\\",
                  "Cancelar Transferência de Bem", 20);
}

void TOvexDPCancelarTransferenciaPatBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Tranferência de Bem");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Bem",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .Order = 1});
    // Despite its alias, this parameter holds the key of a transfer operation,
    // CODIGOCONTROLETRANSF; ValidarDado and Executar read it under the same alias. The lookup is
    // narrowed to the chosen company and asset.
    p.AddParam({.Alias = "pCodigoControleBaixa",
                .Caption = "Transferência",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOCONTROLETRANSF",
                .LookupParams = "CODIGOEMPRESA=pCodigoEmpresa;CODIGOBEM=pCodigoBem",
                .Required = true,
                .Order = 2});
}

void TOvexDPCancelarTransferenciaPatBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
}

void TOvexDPCancelarTransferenciaPatBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const std::int64_t bem = ParamInteiro("pCodigoBem");
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    pack::TOvexServicosBem servicos(GetContext());
    servicos.VerificaSeBemPertenceEmpresa(bem, empresa);
    kestro::db::Database& db = GetContext().Db();
    // The date is found by the operation key alone. If no transfer has that key, DataOuZero gives
    // the default Date and the checks below count from there.
    const kestro::Date data =
        DataOuZero(db.PegarValorCampo("PATTRANSFBEMCONTACONTABIL", "DATATRANSF", "CODIGOCONTROLETRANSF = :OP",
                                      {{"OP", Chave(ParamInteiro("pCodigoControleBaixa"))}}));
    if (servicos.PossuiMovimentoAposData(bem, data))
        throw kestro::Exception(
            "Não é possivel cancelar a transferência pois o bem possui movimentação após a mesma.");
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    // The company must be set before PossuiContabilizacaoAposData is asked, since that call
    // receives only the establishment and the date.
    periodos.SetCodigoEmpresa(empresa);
    // The establishment comes from an allocation row that is still open. DATAFINAL marks that in
    // two ways, null or the default Date, so both are accepted; among several open rows the lowest
    // key wins.
    const int estab =
        int(db.ExecutarSQL("select first 1 CODIGOESTAB from PATBEMCONTACONTABIL where CODIGOBEM = :B "
                           "and (DATAFINAL is null or DATAFINAL = :ZERO) order by CODIGOBEMCONTACONTABIL",
                           {{"B", Chave(bem)}, {"ZERO", Value(kestro::Date())}})
                ->Field(0)
                .AsInteger());
    if (periodos.PossuiContabilizacaoAposData(estab, data))
        throw kestro::Exception(
            "Não é possível cancelar a transferência pois existem contabilizações após a data da mesma!");
}

// Beyond the base call nothing is checked again here; the rules on later movements and postings
// are in ValidarDado. An error from the service is rolled back and shown as a message, not passed
// on.
void TOvexDPCancelarTransferenciaPatBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1, true, false);
    try {
        pack::TOvexServicosTransferencia(GetContext())
            .CancelarTransferencia(ParamInteiro("pCodigoBem"), ParamInteiro("pCodigoControleBaixa"));
        db.Commit(1);
        // Inside the try and after the commit, so the windows are refreshed only when the transfer
        // was really cancelled.
        pack::AtualizarJanelasMovimentoBem(GetContext());
        MsgTree(kestro::ntMsgConfirmacao, "Cancelado com sucesso!");
    } catch (const std::exception& e) {
        db.RollBack(1);
        MsgTree(kestro::ntMsgErro, std::string("Erro ao cancelar transferência:") + e.what());
    }
}

// --- write-off cancellation

void TOvexDPCancelarBaixaPatBem::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    AcaoMovimento(list, modules, "TOvexDPCancelarBaixaPatBem", "01 Movimentos\\07 Baixas\\", "Cancelar Baixa",
                  20);
}

void TOvexDPCancelarBaixaPatBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Baixa Bem");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Chave do Laçamento",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM",
                .Required = true,
                .Order = 1});
    p.AddParam({.Alias = "pCodigoControleBaixa",
                .Caption = "Baixa",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOCONTROLEBAIXA",
                .LookupParams = "CODIGOEMPRESA=pCodigoEmpresa;CODIGOBEM=pCodigoBem",
                .Required = true,
                .Order = 2});
}

void TOvexDPCancelarBaixaPatBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
}

// The checks go from the specific to the general: ownership, that the write-off belongs to this
// asset, calculated periods, later movements, postings. The first one to fail decides the message
// the user gets.
void TOvexDPCancelarBaixaPatBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const std::int64_t bem = ParamInteiro("pCodigoBem");
    const std::int64_t operacao = ParamInteiro("pCodigoControleBaixa");
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    pack::TOvexServicosBem servicos(GetContext());
    servicos.VerificaSeBemPertenceEmpresa(bem, empresa);
    kestro::db::Database& db = GetContext().Db();
    // Write-offs point to allocation rows, so the join is what ties the operation to the asset. An
    // operation key that exists but belongs to another asset returns no rows and is refused.
    auto baixa = db.ExecutarSQL(
        "select B.CODIGOBAIXABEMCONTACONTABIL, B.DATABAIXA from PATBAIXABEMCONTACONTABIL B join "
        "PATBEMCONTACONTABIL P "
        "on P.CODIGOBEMCONTACONTABIL = B.CODIGOBEMCONTACONTABIL where P.CODIGOBEM = :pCodigoBem and "
        "B.CODIGOCONTROLEBAIXA = :pControleBaixa",
        {{"pCodigoBem", Chave(bem)}, {"pControleBaixa", Chave(operacao)}});
    if (baixa->IsEmpty())
        throw kestro::Exception(
            "O código da baixa selecionado não corresponde a uma baixa do Bem Selecionado!");
    // The three checks that follow count from this date. The period check compares the period's
    // end strictly: for a write-off on 31 January, a period ending that same day does not block,
    // while one ending on 28 February does. For a write-off on 15 January, the period ending on
    // the 31st already blocks.
    FDataBaixa = baixa->FieldByName("DATABAIXA").AsDate();
    // A calculated period after the date (CarregarPosterior of the calculated-periods control).
    if (!db.ExecutarSQL("select first 1 1 from PERIODOAPURADOPAT where CODIGOEMPRESA = :E and DATAFINAL > :D",
                        {{"E", empresa}, {"D", Value(FDataBaixa)}})
             ->IsEmpty())
        throw kestro::Exception(
            "Não é possível cancelar a baixa pois existem períodos apurados após a data da mesma!");
    // A later movement blocks only if this is not the last write-off of its day, so the last one
    // may be cancelled even when PossuiMovimentoAposData answers yes. The second query runs only
    // in that case.
    if (servicos.PossuiMovimentoAposData(bem, FDataBaixa) &&
        !pack::TOvexServicosBaixa(GetContext()).EhUltimaBaixaDoDia(operacao))
        throw kestro::Exception(
            "Não é possivel cancelar a baixa pois o bem possui movimentação após a mesma.");
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    periodos.SetCodigoEmpresa(empresa);
    // Unlike the transfer check, this one does not ask for an open allocation row: the row with
    // the highest key gives the establishment, whatever its DATAFINAL.
    const int estab =
        int(db.ExecutarSQL("select first 1 CODIGOESTAB from PATBEMCONTACONTABIL where CODIGOBEM = :B "
                           "order by CODIGOBEMCONTACONTABIL desc",
                           {{"B", Chave(bem)}})
                ->Field(0)
                .AsInteger());
    if (periodos.PossuiContabilizacaoAposData(estab, FDataBaixa))
        throw kestro::Exception("Não é possível cancelar baixar o bem pois existem períodos contabilizados "
                                "após a data da baixa!");
}

void TOvexDPCancelarBaixaPatBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1, true, false);
    try {
        pack::TOvexServicosBaixa(GetContext())
            .CancelarBaixa(ParamInteiro("pCodigoBem"), ParamInteiro("pCodigoControleBaixa"));
        // This refresh runs before the commit and inside the try, so an exception from it also
        // undoes the cancellation.
        GetContext().AtualizarDM("TOvexDCPATCONTROLEBAIXA", "", 0);
        db.Commit(1);
        MsgTree(kestro::ntMsgConfirmacao, "Baixa cancelada com sucesso!");
    } catch (const std::exception& e) {
        db.RollBack(1);
        MsgTree(kestro::ntMsgErro, std::string("Erro ao cancelar a baixa: ") + e.what());
    }
    // Outside the try, so the movement windows are refreshed after a failed cancellation too,
    // unlike in the transfer process.
    pack::AtualizarJanelasMovimentoBem(GetContext());
}

KESTRO_REGISTER_CLASS(TOvexDPCancelarTransferenciaPatBem, Process)
KESTRO_REGISTER_CLASS(TOvexDPCancelarBaixaPatBem, Process)

} // namespace ovex
