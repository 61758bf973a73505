/*
 * Takes back the latest ledger-account transfer of a legacy item. ValidarDado finds the items
 * created from it on the last transfer date and keeps that date and the list in FDataTransf and
 * FCriados. Executar asks for confirmation and calls CancelarTransfCtb, which works from those two
 * fields to delete the write-off and the created items in one transaction. ValidarDado therefore
 * has to run first, and the registers are refreshed once the transaction is over.
 */
#include "OvexPk/antigo/movimentos/OvexDPCancTransfPatObjCtb.h"

#include "pack/antigo/CancelamentoItem.h"
#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Statement.h"

#include <set>

namespace ovex {

using kestro::EnParam;
using kestro::TnParamKind;
using kestro::Value;

namespace {

Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

void TOvexDPCancTransfPatObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCancTransfPatObjCtb");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\05 Transferências\\";
    a.Caption = "Cancelar Transferência do Item por Conta Contábil";
    a.MenuIndex = 4;
    a.MenuSeparador = true;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPCancTransfPatObjCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Transferência do Item por Conta Contábil");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    // The number asked for is that of the source, which a transfer leaves written off; hence the
    // filter on BAIXADO = '1'.
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb",
                .Caption = "Item Transferido",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .LookupFilter = "BAIXADO = '1'",
                .Required = true,
                .Hint = "Informe o número de lançamento do item de origem da transferência",
                .Order = 1});
    CriarParamConfirmar();
}

void TOvexDPCancTransfPatObjCtb::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the cancellation opens transaction 1 itself
}

void TOvexDPCancTransfPatObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoPatrimonioObjCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}};
    const Value estab = db.PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOESTAB",
                                           "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    // The branch serves two ends: null means the item does not exist, otherwise it joins the date
    // checks below.
    if (estab.IsNull()) throw EnParam("pCodigoPatrimonioObjCtb", "Código do item inexistente!");
    // Only what a transfer made: an item split off by a partial write-off has its own cancellation.
    auto criados = db.ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, DATALCTOPAT, CODIGOESTAB from PATRIMONIOOBJCTB "
                                  "where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTBORI = :I and TIPOENTRADA = 3 "
                                  "order by DATALCTOPAT desc, CODIGOPATRIMONIOOBJCTB",
                                  chave);
    // TIPOENTRADA 3 and the source's code are what TOvexDPTransfPatObjCtb::InserirItem writes into
    // the items it creates; a change there has to be made in this query too.
    if (criados->IsEmpty())
        throw EnParam("pCodigoPatrimonioObjCtb",
                      "Não foram encontradas transferências para este Item. É necessário informar o Item de origem da "
                      "transferência, por favor verifique.");
    criados->First();
    // The rows come newest first, so the first one gives the date of the latest transfer.
    FDataTransf = criados->Field(1).AsDate();
    FCriados.clear();
    // A set, because several created items may share a branch. The source's own branch is in it
    // from the start, as its write-off is removed too.
    std::set<int> estabs{estab.AsInt()};
    for (; !criados->Eof(); criados->Next()) {
        // With created items dated 20/05, 20/05 and 10/02, the first two are collected and the one
        // of 10/02 stays out of the cancellation.
        if (criados->Field(1).AsDate() != FDataTransf) continue;
        FCriados.push_back(criados->Field(0).AsInteger());
        estabs.insert(criados->Field(2).AsInt());
    }
    // The same limits as the transfer itself, on every branch it wrote in.
    for (int e : estabs)
        pack::VerificarLimitesData(GetContext(), FCodigoEmpresa, e, FDataTransf, "transferência",
                                   "pCodigoPatrimonioObjCtb");
    pack::VerificarItensCriados(GetContext(), FCodigoEmpresa, FCriados, FDataTransf, "a transferência");
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataTransf, true))
        throw kestro::Exception(
            "Já foi efetuada a apuração nesse período. Exclua a apuração para poder cancelar a tranferência");
}

// Both questions come before the transaction opens, so a refusal leaves the data as it was.
void TOvexDPCancTransfPatObjCtb::Executar() {
    TnDMPowerParam::Executar();
    if (!pack::ConfirmarMovimento(GetContext(), "Deseja realmente realizar o cancelamento da transferência do item " +
                                     pack::DescricaoItem(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb)))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    // Asked only when created items already have calculated charges.
    if (pack::TemEncargosApurados(GetContext(), FCodigoEmpresa, FCriados) &&
        !pack::ConfirmarMovimento(GetContext(), "Existem encargos apurados para os itens a serem excluídos. Deseja realmente continuar?"))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    CancelarTransfCtb();
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

void TOvexDPCancTransfPatObjCtb::CancelarTransfCtb() {
    // The steps inside stand or fall together: the source must not lose its write-off while the
    // created items remain.
    pack::ExecutarMovimentoItem(GetContext(), [this] {
        // The transfer's own write-off of the item: of that day and of the transfer kind.
        kestro::db::Statement sqlDeletarBaixa(GetContext().Db(),
                                              "delete from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :E and "
                                              "CODIGOPATRIMONIOOBJCTB = :I and DATABAIXA = :D and TIPOBAIXA = 3");
        // The date ties the delete to this transfer; write-offs of other days or of another
        // TIPOBAIXA stay.
        sqlDeletarBaixa.SetParams({{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataTransf)}});
        sqlDeletarBaixa.Execute();
        pack::ExcluirItensCriados(GetContext(), FCodigoEmpresa, FCriados);
        // Comes after the delete, so that the item's state is worked out without the removed
        // write-off.
        pack::AtualizaBaixaObjCtb(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
        // The write-off ended the item's credit on the transfer date; it runs on as before.
        pack::RestaurarFimCredito(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
    });
    // Reached only when the transaction went through, as a failure inside it throws past this
    // line.
    Msg(kestro::ntMsgConfirmacao, "A transferência do item número lançamento: " +
                                      std::to_string(FCodigoPatrimonioObjCtb) + " foi cancelada com sucesso!");
}

KESTRO_REGISTER_CLASS(TOvexDPCancTransfPatObjCtb, Process)

} // namespace ovex
