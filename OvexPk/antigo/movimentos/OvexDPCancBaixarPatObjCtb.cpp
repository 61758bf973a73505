/*
 * Undoes a write-off of one legacy item on one day, from the menu entry and the parameter panel
 * down to the deletes. ValidarDado copies the panel into fields, decides whether the write-off is
 * partial and finds the item it split off. Executar and CancelarBaixa work from those fields
 * without looking the case up again, so validation has to run first. Executar puts its questions
 * before the movement starts; CancelarBaixa then deletes the rows and updates the item's state
 * inside one callback. A refusal is thrown as an exception, which ends the run before the steps
 * that follow it.
 */
#include "OvexPk/antigo/movimentos/OvexDPCancBaixarPatObjCtb.h"

#include "pack/antigo/CancelamentoItem.h"
#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"

#include <fmt/format.h>

namespace ovex {

using kestro::EnParam;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// std::int64_t is long on some platforms and long long on others; the cast hands Value the same
// argument type on both.
Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

// Without the Patrimônio module nothing is added to the list, so the process gets no menu entry.
void TOvexDPCancBaixarPatObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCancBaixarPatObjCtb");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\07 Baixas\\";
    a.Caption = "Cancelar Baixa do Item";
    a.MenuIndex = 1;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPCancBaixarPatObjCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Baixa do Item");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    // Only written-off items have a write-off to cancel.
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb",
                .Caption = "Item",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .LookupFilter = "BAIXADO = '1'",
                .Required = true,
                .Hint = "Informe o número de lançamento do item baixado",
                .Order = 1});
    // The day can be typed, proposed by SugerirDataBaixa or picked through EscolherBaixa. All
    // three end in this one parameter, which is where ValidarDado reads it.
    p.AddParam({.Alias = "pDataBaixa",
                .Caption = "Data da Baixa",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Hint = "Informe a data da baixa a cancelar (o botão \"Baixas do Item\" mostra as baixas do item)",
                .Order = 2});
    CriarParamConfirmar();
}

void TOvexDPCancBaixarPatObjCtb::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the cancellation opens transaction 1 itself
    AddAction("actEscolherBaixa", "Baixas do Item", "Escolher a data entre as baixas do item", "",
              [this] { EscolherBaixa(); });
}

void TOvexDPCancBaixarPatObjCtb::npqPowerParamParamExit(kestro::TnpqParamItem& item) {
    // Leaving the item (or its company) proposes its latest write-off; a date typed stays.
    if (kestro::SameText(item.Alias(), "pCodigoPatrimonioObjCtb") || kestro::SameText(item.Alias(), "pCodigoEmpresa"))
        SugerirDataBaixa();
}

// Proposes the newest write-off of the item: with rows on day 10 and day 25, day 25 goes into the
// panel. Both codes are needed to find the rows, so a company or item still at 0 leaves the date
// as it is.
void TOvexDPCancBaixarPatObjCtb::SugerirDataBaixa() {
    const std::int64_t empresa = ParamInteiro("pCodigoEmpresa");
    const std::int64_t item = ParamInteiro("pCodigoPatrimonioObjCtb");
    if (empresa == 0 || item == 0) return;
    const Value data = GetContext().Db().PegarValorCampo(
        "PATRIMONIOOBJBAIXA", "max(DATABAIXA)", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
        {{"E", Value(static_cast<long long>(empresa))}, {"I", Int64(item)}});
    // max() over no rows gives null, so an item without write-offs leaves the date untouched.
    if (!data.IsNull()) npqPowerParam().Param("pDataBaixa").SetAsDate(data.AsDate());
}

void TOvexDPCancBaixarPatObjCtb::EscolherBaixa() {
    const std::int64_t empresa = ParamInteiro("pCodigoEmpresa");
    const std::int64_t item = ParamInteiro("pCodigoPatrimonioObjCtb");
    // Only the item is required here, as the list makes no sense without one; the company goes
    // into the filter as it stands in the panel.
    if (item == 0) throw EnParam("pCodigoPatrimonioObjCtb", "Informe o item para ver as suas baixas.");
    const std::optional<std::vector<Value>> escolhida = kestro::SelecionarLookup(
        GetContext(), {.Classe = "TOvexDCPatrimonioObjBaixa",
                       .Coluna = "DATABAIXA",
                       .Igual = {{"CODIGOEMPRESA", Value(static_cast<long long>(empresa))},
                                 {"CODIGOPATRIMONIOOBJCTB", Value(static_cast<long long>(item))}}});
    // The optional is empty when no row was chosen, and the panel then keeps its date. Only one
    // column was asked for, so front() is DATABAIXA.
    if (escolhida && !escolhida->front().IsNull())
        npqPowerParam().Param("pDataBaixa").SetAsDate(escolhida->front().AsDate());
}

void TOvexDPCancBaixarPatObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoPatrimonioObjCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    FDataBaixa = ParamData("pDataBaixa");
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}};
    // One read serves two ends: a null object code means the item does not exist in this company,
    // and the establishment is kept for the user limit check further down.
    const kestro::Values item = db.PegarValoresCampo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ, CODIGOESTAB",
                                                     "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    if (item[0].IsNull()) throw EnParam("pCodigoPatrimonioObjCtb", "Código do item inexistente!");
    FEstab = item[1].AsInt();

    // A partial write-off is cancelled on its own date: the checks and the deletes are of that day.
    FParcial = false;
    // Cleared together with FParcial, so that a second validation of the same process cannot carry
    // over the split-off item of an earlier one.
    FItemParcial = 0;
    // BAIXA 2 marks a partial write-off. The newest such row comes first, by date and then by SEQ,
    // and its day is the one compared with the panel.
    auto parcial = db.ExecutarSQL("select DATABAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E and "
                                  "CODIGOPATRIMONIOOBJCTB = :I and BAIXA = 2 order by DATABAIXA desc, SEQ desc",
                                  chave);
    if (!parcial->IsEmpty()) {
        FParcial = true;
        parcial->First();
        const kestro::Date data = parcial->Field(0).AsDate();
        // The split-off item is recognised by three marks: it names this item as its origin, its
        // entry type is 2 and it was entered on the day of the partial write-off. Its code goes to
        // FItemParcial, which the later checks and the deletes depend on.
        auto dividido = db.ExecutarSQL(
            "select CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB where CODIGOEMPRESA = :E and "
            "CODIGOPATRIMONIOOBJCTBORI = :I and TIPOENTRADA = 2 and DATALCTOPAT = :D order by CODIGOPATRIMONIOOBJCTB",
            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(data)}});
        if (!dividido->IsEmpty()) {
            dividido->First();
            FItemParcial = dividido->Field(0).AsInteger();
        }
        // Still 0 means that no item was split off from this one on that day, so there is nothing
        // to give back. The message sends the user to the origin item, since the cancellation
        // starts from there and not from the item that was created.
        if (FItemParcial == 0)
            throw EnParam("pCodigoPatrimonioObjCtb",
                          "Não foram encontradas baixas parciais para este Item. É necessário informar o Item de "
                          "origem da baixa, por favor verifique.");
        // The day is compared, not replaced: with the newest partial write-off on day 25, typing
        // day 10 is refused and the message names day 25. From here on FDataBaixa and the partial
        // write-off's day are the same.
        if (data != FDataBaixa)
            throw EnParam("pDataBaixa", fmt::format("A baixa parcial deste item foi feita em {}: informe esta data "
                                                    "para cancelá-la.",
                                                    data.FormatBr()));
    }
    // A write-off made by a transfer or a merge goes with the items they made: their own
    // cancellations take both back.
    auto tipos = db.ExecutarSQL("select distinct TIPOBAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E and "
                                "CODIGOPATRIMONIOOBJCTB = :I and DATABAIXA = :D",
                                {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataBaixa)}});
    // One day may hold rows of several types, so each distinct type is looked at and a single 3 or
    // 4 is enough to refuse. A day with no write-off at all passes this loop, and for a total
    // write-off CancelarBaixa is where that comes out.
    for (tipos->First(); !tipos->Eof(); tipos->Next()) {
        if (tipos->Field(0).AsInteger() == 3)
            throw EnParam("pDataBaixa", "Esta baixa foi feita pela transferência do item entre contas contábeis. "
                                        "Cancele a transferência em \"Cancelar Transferência do Item por Conta "
                                        "Contábil\".");
        if (tipos->Field(0).AsInteger() == 4)
            throw EnParam("pDataBaixa", "Esta baixa foi feita pela aglutinação do item. Cancele a aglutinação.");
    }
    // The limit check takes a range; passing the same day twice narrows it to that day. An empty
    // answer means no objection, and other text is appended to the message as the reason.
    const std::string limite = pack::ControleUsuario(GetContext())
                                   .VerificarLimiteUsuarioLctoPat(FCodigoEmpresa, FEstab, FDataBaixa, FDataBaixa);
    if (!limite.empty())
        throw kestro::Exception("Data de baixa inválida pois este usuário é limitado no módulo Patrimônio." + limite);
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataBaixa, true))
        throw EnParam("pDataBaixa",
                      "Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a baixa do item");
    // Only a partial write-off created another item, so only then is there one to check before it
    // is deleted. FItemParcial cannot be 0 here, because the partial branch above has already
    // thrown in that case.
    if (FParcial) pack::VerificarItensCriados(GetContext(), FCodigoEmpresa, {FItemParcial}, FDataBaixa, "a baixa");
}

void TOvexDPCancBaixarPatObjCtb::Executar() {
    TnDMPowerParam::Executar();
    const std::string descricao = pack::DescricaoItem(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
    if (!pack::ConfirmarMovimento(GetContext(), "Deseja realmente realizar o cancelamento da baixa do item: " +
                                     descricao))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    // Asked before the transaction opens, so nothing is held while the person decides.
    FExcluirEncargos = FParcial && pack::TemEncargosApurados(GetContext(), FCodigoEmpresa, {FItemParcial});
    // For a total write-off the && above stops before TemEncargosApurados is called, so the 0 in
    // FItemParcial is not passed on and no second question appears. Declining throws just like the
    // first question, with no row touched yet.
    if (FExcluirEncargos &&
        !pack::ConfirmarMovimento(GetContext(), "Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?"))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    CancelarBaixa();
}

int TOvexDPCancBaixarPatObjCtb::CalcelarBaixaParc() {
    kestro::db::Database& db = GetContext().Db();
    // Only the rows of the partial write-off's own day: earlier write-offs of the item stand.
    db.ExecutarSQLDireto("delete from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I "
                         "and DATABAIXA = :D",
                         {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataBaixa)}});
    // The split-off item goes with its shares, which the write-off gave it.
    pack::ExcluirItensCriados(GetContext(), FCodigoEmpresa, {FItemParcial});
    // A fixed 1 and not a row count: ValidarDado has already found the partial write-off on this
    // day, and the caller takes anything below 1 as nothing to cancel.
    return 1;
}

void TOvexDPCancBaixarPatObjCtb::CancelarBaixa() {
    pack::ExecutarMovimentoItem(GetContext(), [this] {
        // The two kinds share one result: the partial path reports its fixed value, the total path
        // the number of rows its delete removed.
        const long long excluidas =
            FParcial ? CalcelarBaixaParc()
                     : GetContext().Db().ExecutarSQLDireto("delete from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E and "
                                                           "CODIGOPATRIMONIOOBJCTB = :I and DATABAIXA = :D",
                                                           {{"E", FCodigoEmpresa},
                                                            {"I", Int64(FCodigoPatrimonioObjCtb)},
                                                            {"D", Value(FDataBaixa)}});
        // Reached by a total write-off whose day matches no row, for example when day 12 was typed
        // and the item was written off on day 10. The throw leaves the callback before the item's
        // state is touched.
        if (excluidas < 1) {
            Msg(kestro::ntMsgAviso, "Não havia baixa para o item número lançamento: " + Chave() + " nesta data!");
            throw EnParam("pDataBaixa", "Não existe baixa nesta data!");
        }
        // Both calls come after the delete and inside the same callback, so the item's written-off
        // state and credit end are brought back as part of the movement that removed the rows.
        pack::AtualizaBaixaObjCtb(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
        pack::RestaurarFimCredito(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
    });
    // Said once it is done: a failure never shows success above its error.
    if (FParcial) Msg(kestro::ntMsgConfirmacao, "A baixa parcial do item: " + Chave() + " foi cancelada com sucesso!");
    Msg(kestro::ntMsgConfirmacao, "A baixa do item número lançamento: " + Chave() + " foi cancelada com sucesso!");
    // Comes last, once the movement has finished, so the item registers are refreshed with the
    // cancellation already done.
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

KESTRO_REGISTER_CLASS(TOvexDPCancBaixarPatObjCtb, Process)

} // namespace ovex
