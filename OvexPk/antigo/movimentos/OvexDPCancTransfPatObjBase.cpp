/*
 * Carries the common course of cancelling one day's transfer of a legacy item, while derived
 * classes supply the share table, the charge table, the list class and the texts through virtual
 * getters. ValidarDado fills the company, item and day and applies the refusals that depend on
 * other rows; Executar relies on those fields, so it must come after. Executar asks its questions
 * and confirms that the day has rows, then CancelarTransf deletes them in one movement. Nothing is
 * written back for the earlier distribution: its rows are still there and become the latest once
 * the day's rows are gone.
 */
#include "OvexPk/antigo/movimentos/OvexDPCancTransfPatObjBase.h"

#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/db/Database.h"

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

// The class name, caption and menu position come from the caller, because a static method has no
// object whose virtual getters it could ask. Without the Patrimônio module no entry is added.
void TOvexDPCancTransfPatObjBase::GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            const char* classe, const char* caption, int menuIndex) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add(classe);
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\05 Transferências\\";
    a.Caption = caption;
    a.MenuIndex = menuIndex;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPCancTransfPatObjBase::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    // The caption comes from the derived class; the parameters below, with their aliases, are the
    // same for each kind of transfer, which lets ValidarDado read them without knowing the kind.
    p.SetCaption(GetCaption());
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb",
                .Caption = "Item",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .Required = true,
                .Hint = "Informe o número de lançamento do item transferido",
                .Order = 1});
    p.AddParam({.Alias = "pDataLctoPat",
                .Caption = "Data da Transferência",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Hint = "Informe a data da transferência a cancelar (o botão \"Transferências do Item\" mostra as "
                        "datas do item)",
                .Order = 2});
    CriarParamConfirmar();
}

void TOvexDPCancTransfPatObjBase::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the cancellation opens transaction 1 itself, once its questions are answered
    AddAction("actTransferenciasItem", "Transferências do Item", "Escolher a data entre as transferências do item",
              "", [this] { nSpeedTransfButtonClick(); });
}

// Fills the date from a list whose class the derived class names. Closing the list without a
// choice gives an empty optional, and the date in the panel then stays.
void TOvexDPCancTransfPatObjBase::nSpeedTransfButtonClick() {
    const std::int64_t empresa = ParamInteiro("pCodigoEmpresa");
    const std::int64_t item = ParamInteiro("pCodigoPatrimonioObjCtb");
    if (item == 0) throw EnParam("pCodigoPatrimonioObjCtb", "Informe o item para ver as suas transferências.");
    // Codes of the panel's own integer items: safe as literals.
    const std::optional<std::vector<Value>> escolhida = kestro::SelecionarLookup(
        GetContext(), {.Classe = GetClasseLista(),
                       .Filtro = fmt::format("CODIGOEMPRESA = {} and CODIGOPATRIMONIOOBJCTB = {}", empresa, item),
                       .Coluna = "DATALCTOPAT"});
    if (escolhida && !escolhida->front().IsNull())
        npqPowerParam().Param("pDataLctoPat").SetAsDate(escolhida->front().AsDate());
}

void TOvexDPCancTransfPatObjBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoPatrimonioObjCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    FDataLctoPat = ParamData("pDataLctoPat");
    kestro::db::Database& db = GetContext().Db();
    // The establishment serves two ends: null means the item does not exist in this company, and
    // its value is needed for the date limits checked next.
    const Value estab = db.PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOESTAB",
                                           "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                           {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
    if (estab.IsNull()) throw EnParam("pCodigoPatrimonioObjCtb", "Código do item inexistente!");
    // The same bounds as the move itself: the charges of a calculated month were split over the
    // distribution this would take away, and a later move or write-off started from it.
    pack::VerificarLimitesData(GetContext(), FCodigoEmpresa, estab.AsInt(), FDataLctoPat, "transferência",
                               "pDataLctoPat");
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataLctoPat, true))
        throw EnParam("pDataLctoPat", "Já foi efetuada a apuração nesse período. Exclua a apuração para poder "
                                      "cancelar a transferência do item");
    const std::string tabela = GetNomeTabela();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)},
                                        {"D", Value(FDataLctoPat)}};
    const std::string doItem = "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I";
    // Transfers are taken back newest first. With share rows on days 1, 10 and 20, day 10 is
    // refused while the rows of day 20 stand; once day 20 is cancelled, day 10 can go.
    if (db.PegarTemRegistro(tabela, "DATALCTOPAT", doItem + " and DATALCTOPAT > :D", chave))
        throw EnParam("pDataLctoPat",
                      fmt::format("Este item contém uma transferência de {} com data posterior a esta data! Cancele "
                                  "antes as transferências mais recentes.",
                                  kestro::LowerCase(GetDisplayLabel())));
    // The comparison includes the day itself: a write-off on day 10 blocks cancelling a transfer
    // of day 10, while one on day 9 does not.
    if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ", doItem + " and DATABAIXA >= :D", chave))
        throw EnParam("pDataLctoPat", "Este item contém uma baixa posterior ou igual a esta data, impedindo assim o "
                                      "cancelamento da transferência!");
    // Rows on the day with none before them are the item's first distribution; deleting them would
    // leave the item with no shares, since later ones were ruled out above. With rows on days 1
    // and 10, day 1 is refused here and day 10 passes. A day without any rows passes too and is
    // refused in Executar.
    if (db.PegarTemRegistro(tabela, "DATALCTOPAT", doItem + " and DATALCTOPAT = :D", chave) &&
        !db.PegarTemRegistro(tabela, "DATALCTOPAT", doItem + " and DATALCTOPAT < :D", chave))
        throw EnParam("pDataLctoPat",
                      fmt::format("Nesta data está a distribuição inicial do item, que não é uma transferência e não "
                                  "pode ser cancelada. Altere-a no cadastro de {} do item.",
                                  GetDisplayLabel()));
}

void TOvexDPCancTransfPatObjBase::Executar() {
    TnDMPowerParam::Executar();
    if (!pack::ConfirmarMovimento(GetContext(), "Deseja realmente realizar o cancelamento da transferência do item: " +
                                                    pack::DescricaoItem(GetContext(), FCodigoEmpresa,
                                                                        FCodigoPatrimonioObjCtb)))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)},
                                        {"D", Value(FDataLctoPat)}};
    // Makes sure the delete has something to remove. CancelarTransf does not look at the number of
    // rows deleted, so without this test a wrong day would end in a success message.
    if (!db.PegarTemRegistro(GetNomeTabela(), "DATALCTOPAT",
                             "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = :D", chave))
        throw EnParam("pCodigoPatrimonioObjCtb", "Não foram encontradas transferências deste item nesta data!");
    // Charges split over the earlier distribution stay as they were calculated.
    if (db.PegarTemRegistro(GetNomeTabelaEncargo(), "CODIGOPATRIMONIOOBJCTB",
                            "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}}) &&
        !pack::ConfirmarMovimento(GetContext(), "Existem encargos apurados para os itens a serem excluídos. Deseja "
                                                "realmente continuar?"))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    CancelarTransf();
    // Runs after CancelarTransf has returned, so the registers are refreshed with the day's rows
    // already gone; an exception from the cancellation skips it.
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

// Deletes the whole day at once, however many cost centres or locations the item was shared over,
// since removing only some of the rows would leave an incomplete distribution as the latest.
void TOvexDPCancTransfPatObjBase::CancelarTransf() {
    pack::ExecutarMovimentoItem(GetContext(), [this] {
        // A table name cannot be a bound parameter, so it is joined into the text from the derived
        // class's getter, while the values from the panel are bound.
        GetContext().Db().ExecutarSQLDireto(
            "delete from " + GetNomeTabela() +
                " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = :D",
            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataLctoPat)}});
    });
    // Placed after the movement call and not inside the callback, so an exception that leaves the
    // call also skips the success message.
    Msg(kestro::ntMsgConfirmacao, "A transferência do Item número lançamento: " +
                                      std::to_string(FCodigoPatrimonioObjCtb) + " foi cancelada com sucesso!");
}

KESTRO_REGISTER_CLASS(TOvexDPCancTransfPatObjBase, Process)

} // namespace ovex
