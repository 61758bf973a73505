/*
 * Writes off all or part of one legacy item as a sale, loss, transfer or merge. ValidarDado reads
 * the parameters into the fields, loads what is still available and refuses dates and amounts that
 * don't fit; Executar relies on those fields, so it must run afterwards. A total write-off records
 * the movement and marks the item. A partial one also creates a new item for the rest, with its
 * accumulated charge and shares, and marks the old one. Each path does its writes in one
 * transaction, so a failure leaves nothing half done.
 */
#include "OvexDPBaixarPatObjCtb.h"

#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/OvexDMTransfMult.h"
#include "pack/config/DMControleEstab.h"
#include "pack/periodos/ControleApuracao.h"
#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/Globals.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/Periodos.h"
#include "kestro/ui/UserInterface.h"

#include <algorithm>

namespace ovex {

using kestro::EnParam;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// Used both when the person declines to turn a partial write-off into a total one and when the
// distribution dialog is not confirmed.
constexpr const char* kCancelado = "Processo cancelado pelo usuário!";

// std::int64_t is long on some platforms and long long on others; the cast gives Value the same
// type on both.
Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

bool Perguntar(kestro::app::Context& ctx, const std::string& texto) {
    kestro::ui::UserInterface* ui = ctx.UI();
    // Without anyone to ask, the request for the whole available part stands as a total write-off.
    if (!ui) return true;
    // The result is compared with the position of Sim in the button list, so changing the order of
    // the buttons would invert the answer. Any other result counts as a no.
    return ui->nMessageDlg(texto, kestro::ui::TipoDlg::Confirmacao,
                           {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) == 0;
}

} // namespace

// With both modules present the process is listed twice, under different categories, and the
// Fiscal entry asks for no menu item of its own.
void TOvexDPBaixarPatObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDPBaixarPatObjCtb");
        a.Category = "999 Antigo Patrimonial\\02 Movimentos\\07 Baixas\\";
        a.Caption = "Baixar Item";
        a.VerificaSelecao = PegarVerificaSelecao();
    }
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDPBaixarPatObjCtb");
        a.Category = "02 Movimentos\\20 Saídas\\01 Baixar Item";
        a.Caption = "Baixar Item";
        a.CriarMenu = false;
        a.VerificaSelecao = PegarVerificaSelecao();
    }
}

// pTipoBaixa says why the item leaves and pBaixa how much of it leaves; ValidarDado merges the two
// into one code. Quantity and value are both declared as required, but npqPowerParamParamChange
// activates each of them only for the partial write-off that uses it.
void TOvexDPBaixarPatObjCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Baixar Item");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb",
                .Caption = "Item",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .Required = true,
                .Hint = "Informe o número de lançamento do item a baixar",
                .Order = 1});
    p.AddParam({.Alias = "pTipoBaixa",
                .Caption = "Tipo Baixa",
                .Kind = TnParamKind::Combo,
                // A person (menu or the item register's button) picks a sale or a loss; the merge
                // and the ledger-account transfer create the process from code, without an action.
                .Items = GetAction() ? "Venda=1;Perda=2;" : "Venda=1;Perda=2;Transferência=5;Aglutinação=6;",
                .Default = "1",
                .Required = true,
                .Order = 2});
    p.AddParam({.Alias = "pBaixa",
                .Caption = "Baixa",
                .Kind = TnParamKind::Combo,
                .Items = "Total=1;Parcial Quantidade=2;Parcial Valor=3;",
                .Default = "1",
                .Required = true,
                .Order = 3});
    p.AddParam({.Alias = "pDataBaixa",
                .Caption = "Data Baixa",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = 4});
    p.AddParam({.Alias = "pQuantidade",
                .Caption = "Quantidade",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "DICINTEIRO6",
                .Required = true,
                .Order = 5});
    p.AddParam({.Alias = "pValorPatrimonio",
                .Caption = "Valor do Item",
                .Kind = TnParamKind::Float,
                .Dictionary = "DICVALOR",
                .Required = true,
                .Order = 6});
    // Optional text. InserirBaixa stores null when it is empty and cuts a long one at 100.
    p.AddParam({.Alias = "pSumariaBaixa", .Caption = "Sumaria", .Kind = TnParamKind::Texto, .Dictionary = "DICTEXTO",
                .Order = 7});
}

void TOvexDPBaixarPatObjCtb::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the run opens transaction 1 itself
    // The panel opens on a total write-off: the quantity and value are not asked for.
    npqPowerParamParamChange(npqPowerParam().Param("pBaixa"));
}

// Reacts only to pBaixa: 1 turns both amounts off, 2 turns on the quantity and 3 turns on the
// value, so the two are never active together through this method.
void TOvexDPBaixarPatObjCtb::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (!kestro::SameText(item.Alias(), "pBaixa")) return;
    const std::string baixa = kestro::Trim(item.AsString());
    // An empty or unknown choice leaves both amounts as they were.
    if (baixa != "1" && baixa != "2" && baixa != "3") return;
    npqPowerParam().Param("pQuantidade").SetAtivo(baixa == "2");
    npqPowerParam().Param("pValorPatrimonio").SetAtivo(baixa == "3");
}

// Fills the available quantity and value, the branch and the account, which the checks and the
// later inserts use, and returns the item's row so that ValidarDado can test its date and state
// without a second select. The company and item fields must be set before the call.
kestro::Values TOvexDPBaixarPatObjCtb::CarregarValoresDisponiveis() {
    // The columns are read by position, here and in ValidarDado: 2 is the branch, 3 the account, 4
    // the launch date and 5 the written-off mark. A change in this list must be carried to those
    // indexes.
    kestro::Values item = GetContext().Db().PegarValoresCampo(
        "PATRIMONIOOBJCTB", "QUANTIDADE, VALORPATRIMONIO, CODIGOESTAB, CONTACTB, DATALCTOPAT, BAIXADO",
        "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
        {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
    // What can still leave is not the item's own quantity and value but those minus earlier
    // write-offs, as the limit messages in ValidarDado put it.
    const pack::TnDisponivelItem disponivel = pack::DisponivelItem(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
    FQuantidadeDisponivel = disponivel.Quantidade;
    FValorPatrimonioDisponivel = disponivel.Valor;
    FEstab = item[2].AsInt();
    FConta = item[3].AsInteger();
    return item;
}

// Besides refusing bad input, this sets the fields that Executar and the write methods read. The
// order matters: the parameters come first, then the available amounts, which need the company and
// the item, then the checks that compare the two.
void TOvexDPBaixarPatObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    kestro::TnpqPowerParam& p = npqPowerParam();
    FCodigoEmpresa = int(p.Param("pCodigoEmpresa").AsInteger());
    FCodigoPatrimonioObjCtb = std::int64_t(p.Param("pCodigoPatrimonioObjCtb").AsFloat());
    // Empty choices stand for a sale and for a total write-off, the same values as the parameters'
    // defaults.
    FTipoBaixa = p.Param("pTipoBaixa").IsEmpty() ? 1 : int(p.Param("pTipoBaixa").AsInteger());
    FBaixa = p.Param("pBaixa").IsEmpty() ? 1 : int(p.Param("pBaixa").AsInteger());
    // Joins reason and extent in one code: a sale becomes 1 when total and 2 when partial, a loss
    // 3 or 4. A partial loss, for example, arrives as 2 with pBaixa 2 or 3 and leaves as 4.
    // Transfer (5) and merge (6) pass through unchanged. The else keeps a sale that has just
    // become 2 from being read again as a loss.
    if (FTipoBaixa == 1) FTipoBaixa = FBaixa == 1 ? 1 : 2;
    else if (FTipoBaixa == 2) FTipoBaixa = FBaixa == 1 ? 3 : 4;
    if (FTipoBaixa < 1 || FTipoBaixa > 6) throw EnParam("pTipoBaixa", "Tipo de baixa inválido!");
    FDataBaixa = p.Param("pDataBaixa").AsDate();
    FQuantidade = int(p.Param("pQuantidade").AsInteger());
    FValorPatrimonio = p.Param("pValorPatrimonio").AsFloat();
    FSumaria = p.Param("pSumariaBaixa").AsString();
    const kestro::Values item = CarregarValoresDisponiveis();

    kestro::db::Database& db = GetContext().Db();
    const std::string filtro = "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I";
    // A write-off on the launch date itself is accepted; only an earlier date is refused. An item
    // without a launch date skips the check.
    if (!item[4].IsNull() && FDataBaixa < item[4].AsDate())
        throw EnParam("pDataBaixa", "A data de baixa não pode ser menor do que a data de lançamento do item!");
    // A written-off item has carried its rest into another item (or has nothing left): writing it
    // off again would take the same part out twice.
    if (kestro::Trim(item[5].AsString()) == "1") throw EnParam("pDataBaixa", "Este item já possui baixa!");
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataBaixa, true))
        throw EnParam("pDataBaixa",
                      "Já foi efetuada a apuração nesse período. Exclua a apuração para poder baixar o item");
    // Rounding to cents lets a remainder such as 0.001 count as nothing left.
    if (kestro::RoundValor(FValorPatrimonioDisponivel, 2) == 0)
        throw EnParam("pCodigoPatrimonioObjCtb",
                      "Este item já foi baixado completamente! Número do lançamento: " + Chave());
    // The new date must come strictly after the last write-off: with one on 10/05, 10/05 is
    // refused and 11/05 passes.
    if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ", filtro + " and DATABAIXA >= :D",
                            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataBaixa)}}))
        throw EnParam("pDataBaixa",
                      "Este item contém uma baixa posterior ou igual a esta data! As baixas devem ser sempre feitas "
                      "sequêncialmente em ordem cronológica! Número do lançamento: " +
                          Chave());
    // An empty text means that the user may work on this date; otherwise the text explains the
    // limit and is joined to the message.
    const std::string limite =
        pack::TnDMControleUsuario(GetContext()).VerificarLimiteUsuarioLctoPat(FCodigoEmpresa, 1, FDataBaixa, FDataBaixa);
    if (!limite.empty())
        throw kestro::Exception("Data de baixa inválida pois este usuário é limitado no módulo Patrimônio." + limite);
    // The item's own branch decides its fiscal year and whether it is shared out.
    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    // Both ends of the fiscal year are accepted; the date is refused only when it falls before the
    // first day or after the last.
    if (FDataBaixa < estab.AsDateTime(FCodigoEmpresa, FEstab, "DataInicialExerc") ||
        estab.AsDateTime(FCodigoEmpresa, FEstab, "DataFinalExerc") < FDataBaixa)
        throw EnParam("pDataBaixa", "Data de baixa fora do exercício social da empresa!");
    if (Parcial() && FBaixa == 2) {
        // Nothing to split off: a quantity of 0 would only copy the item.
        if (FQuantidade <= 0) throw EnParam("pQuantidade", "A quantidade deve ser maior que zero!");
        if (FQuantidade > FQuantidadeDisponivel)
            throw EnParam("pQuantidade", "A quantidade não pode ser maior do que a quantidade disponível do item "
                                         "selecionado!\r\nQuantidade máxima permitida (Total - Baixados) = " +
                                             std::to_string(FQuantidadeDisponivel));
        // Taking the full quantity would leave a new item with nothing in it, so the person is
        // asked whether a total write-off is meant.
        if (FQuantidade == FQuantidadeDisponivel) {
            if (!Perguntar(GetContext(), "Com a quantidade do item informado a baixa do item não será parcial e sim "
                                         "total! Quantidade disponível: " +
                                             std::to_string(FQuantidadeDisponivel) + "! Deseja continuar?"))
                throw EnParam("pQuantidade", kCancelado);
            // Each partial code sits one above its total one, so this turns 2 into 1 for a sale
            // and 4 into 3 for a loss. Renumbering the codes would break the step.
            --FTipoBaixa;
        }
    } else if (Parcial() && FBaixa == 3) {
        if (kestro::RoundValor(FValorPatrimonio, 2) <= 0)
            throw EnParam("pValorPatrimonio", "O Valor do Item deve ser maior que zero!");
        const std::string disponivel = kestro::FormatarValorBr(FValorPatrimonioDisponivel, 2, true);
        // The difference is rounded before it is compared, so binary noise below a cent neither
        // refuses the full value nor hides that it is the full value. With 1000.00 available,
        // 1000.01 is refused, 1000.00 leads to the question about a total write-off and 999.99
        // stays partial.
        if (kestro::RoundValor(FValorPatrimonio - FValorPatrimonioDisponivel, 2) > 0)
            throw EnParam("pValorPatrimonio", "O valor de aquisição não pode ser maior do que o valor de aquisição "
                                              "disponível do item selecionado!\r\nValor máximo permitido (Total - "
                                              "Baixados) = " +
                                                  disponivel);
        if (kestro::RoundValor(FValorPatrimonio - FValorPatrimonioDisponivel, 2) == 0) {
            if (!Perguntar(GetContext(), "Com o valor do item informado a baixa do item não será parcial e sim total! "
                                         "Valor Disponível: " +
                                             disponivel + "! Deseja continuar?"))
                throw EnParam("pValorPatrimonio", kCancelado);
            --FTipoBaixa;
        }
    }
    // True when the item has a share dated after the write-off. Shares of the same day don't
    // count, so a transfer and a write-off may fall on one date.
    const auto posterior = [&](const char* tabela) {
        return db.PegarTemRegistro(tabela, "DATALCTOPAT", filtro + " and DATALCTOPAT > :D",
                                   {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataBaixa)}});
    };
    // CopiarPartilha carries the item's latest shares to the new item under the write-off date.
    // With a later transfer on record, it would date back a distribution that did not yet exist on
    // that day. The table is consulted only when the branch uses cost centres, and the next check
    // does the same for locations.
    if (estab.AsBoolean(FCodigoEmpresa, FEstab, "UtilCentroCusto") && posterior("PATRIMONIOOBJCCUSTO"))
        throw EnParam("pDataBaixa", "Este item contém uma transferência de centro de custo com data posterior a data "
                                    "da baixa! As baixas e transferências  devem ser sempre feitas sequêncialmente em "
                                    "ordem cronológica! Número do lançamento: " +
                                        Chave());
    if (estab.AsBoolean(FCodigoEmpresa, FEstab, "UtilLocalFisico") && posterior("PATRIMONIOOBJLFISICO"))
        throw EnParam("pDataBaixa", "Este item contém uma transferência de local físico com data posterior a data da "
                                    "baixa! As baixas e transferências  devem ser sempre feitas sequêncialmente em "
                                    "ordem cronológica! Número do lançamento: " +
                                        Chave());
}

// Confirms with the person when there is a form, runs the total or the partial write-off and then
// refreshes the item registers. Code that runs the process without a form gets no question.
void TOvexDPBaixarPatObjCtb::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    const Value objeto = db.PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ",
                                            "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
    const std::string descricao =
        db.PegarValorCampo("PATRIMONIOOBJ", "DESCRPATRIMONIO", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJ = :O",
                           {{"E", FCodigoEmpresa}, {"O", objeto}})
            .AsString();
    if (TemForm()) {
        kestro::ui::UserInterface* ui = GetContext().UI();
        // As in Perguntar, 0 is the first button, Sim. Nothing has been written yet, so a refusal
        // here has nothing to undo.
        if (ui && ui->nMessageDlg("Deseja realmente realizar a baixa do item: " + descricao,
                                  kestro::ui::TipoDlg::Confirmacao,
                                  {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
            throw EnParam("pCodigoPatrimonioObjCtb", "Baixa cancelada pelo usuário!");
    }
    if (Parcial()) BaixarParcial();
    else BaixarTotal();
    // Reached only after the commit, because both paths throw on failure; the registers are
    // therefore refreshed from data that is already stored.
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

// The table has one code per reason and keeps the extent in its BAIXA column, so total and partial
// share a code: 1 and 2 give 1, 3 and 4 give 2, 5 gives 3 and 6 gives 4.
int TOvexDPBaixarPatObjCtb::TipoBaixaTabela() const {
    switch (FTipoBaixa) {
    case 1: case 2: return 1;
    case 3: case 4: return 2;
    case 5: return 3;
    default: return 4;
    }
}

// Records one movement with the amounts before it and the part that leaves. With 10 units worth
// 1000.00 available and 4 leaving for 400.00, QUANTIDADE and VALORPATRIMONIO get 10 and 1000.00,
// QUANTIDADEBAIXA and VALORBAIXA get 4 and 400.00. Callers pass 1 in baixa for total and 2 for
// partial. It opens no transaction of its own and must run inside the caller's.
void TOvexDPBaixarPatObjCtb::InserirBaixa(int baixa, int quantidadeBaixa, double valorBaixa, int estab,
                                          std::int64_t conta) {
    kestro::db::Database& db = GetContext().Db();
    // The sequence restarts for each item, since the filter covers the company and the item.
    const std::int64_t seq = db.PegarProximoCodigo("PATRIMONIOOBJBAIXA", "SEQ",
                                                   "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", 0, 1,
                                                   {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
    db.ExecutarSQLDireto(
        "insert into PATRIMONIOOBJBAIXA (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, SEQ, TIPOBAIXA, DATABAIXA, QUANTIDADE, "
        "VALORPATRIMONIO, SUMARIABAIXA, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, QUANTIDADEBAIXA, VALORBAIXA, BAIXA, "
        "CODIGOESTAB, CONTACTB) values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :pSEQ, :pTIPOBAIXA, :pDATABAIXA, "
        ":pQUANTIDADE, :pVALORPATRIMONIO, :pSUMARIABAIXA, :pCODIGOUSUARIO, :pDATAHORAUSUARIO, :pORIGEMDADO, "
        ":pQUANTIDADEBAIXA, :pVALORBAIXA, :pBAIXA, :pCODIGOESTAB, :pCONTACTB)",
        {{"pCODIGOEMPRESA", FCodigoEmpresa},
         {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjCtb)},
         {"pSEQ", Int64(seq)},
         {"pTIPOBAIXA", TipoBaixaTabela()},
         {"pDATABAIXA", Value(FDataBaixa)},
         {"pQUANTIDADE", FQuantidadeDisponivel},
         {"pVALORPATRIMONIO", FValorPatrimonioDisponivel},
         {"pSUMARIABAIXA", FSumaria.empty() ? Value() : Value(std::string(kestro::CortarUtf8(FSumaria, 100)))},
         {"pCODIGOUSUARIO", Int64(GetContext().GetGlobals().CodigoUsuario())},
         {"pDATAHORAUSUARIO", Value(GetContext().GetClock().Now())},
         {"pORIGEMDADO", 1},
         {"pQUANTIDADEBAIXA", quantidadeBaixa},
         {"pVALORBAIXA", valorBaixa},
         {"pBAIXA", baixa},
         {"pCODIGOESTAB", estab},
         {"pCONTACTB", Int64(conta)}});
}

// Ends the item's credit period on the write-off date. Like InserirBaixa, it depends on the
// caller's transaction.
void TOvexDPBaixarPatObjCtb::AtualizaItemProporcionalBaixa() {
    GetContext().Db().UpDateValorCampo("PATRIMONIOOBJCTB", "DATAFINALCRED", Value(FDataBaixa),
                                       "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                       {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
}

// The movement takes everything still available, which after earlier write-offs can be less than
// the item's original amounts, and no new item is created.
void TOvexDPBaixarPatObjCtb::BaixarTotal() {
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1, true, false);
    try {
        kestro::db::Savepoint sp(db);
        InserirBaixa(1, FQuantidadeDisponivel, FValorPatrimonioDisponivel, FEstab, FConta);
        // The whole available part has left: the item is written off.
        db.UpDateValorCampo("PATRIMONIOOBJCTB", "BAIXADO", Value("1"),
                            "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
        if (FBaixa == 1) AtualizaItemProporcionalBaixa();
        // The savepoint is released before the commit that ends its transaction. If a write
        // throws, it goes out of scope before the rollback in the catch.
        sp.Release();
        db.Commit(1);
    } catch (const std::exception& e) {
        db.RollBack(1);
        // The cause is kept only as text: whatever was thrown leaves here as a plain Exception
        // with an explanation in front.
        throw kestro::Exception(std::string("Operação cancelada! Não foi possível efetuar a operação!\r\n") + e.what());
    }
    Msg(kestro::ntMsgConfirmacao, "Item número lançamento: " + Chave() + " - Baixado com sucesso!");
}

// Gives the new item its shares of cost centres or locations after quantidade and valor have left.
// FCodigoPatrimonioObjNovo must already be set, and the call belongs inside the transaction of
// BaixarParcial. The table and column names are joined into the SQL, so callers pass fixed names;
// the values travel as parameters.
void TOvexDPBaixarPatObjCtb::CopiarPartilha(const std::string& tabela, const std::string& coluna, int quantidade,
                                            double valor) {
    kestro::db::Database& db = GetContext().Db();
    // Only the rows of the latest date describe where the item is now; older ones are its history
    // and must not be added in.
    auto ultimas = db.ExecutarSQL("select " + coluna + ", QUANTIDADE, VALORPATRIMONIO from " + tabela +
                                      " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = "
                                      "(select max(DATALCTOPAT) from " + tabela +
                                      " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I)",
                                  {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
    if (ultimas->IsEmpty()) return; // the item was never shared out: nothing to carry
    const bool centro = tabela == "PATRIMONIOOBJCCUSTO";
    std::vector<pack::TnLinhaDistribuicao> linhas;
    // With a single place there is nothing to choose: the rest stays there. A share of 10 units
    // and 1000.00, less 4 units and 400.00, gives the new item 6 units and 600.00.
    if (ultimas->RecordCount() == 1) {
        ultimas->First();
        const int q = int(ultimas->Field(1).AsInteger()) - quantidade;
        const double v = kestro::RoundValor(ultimas->Field(2).AsFloat() - valor, 2);
        // Shares that no longer matched the item would leave the new item a negative share.
        if (q < 0 || v < 0)
            throw EnParam("pCodigoPatrimonioObjCtb",
                          std::string("A partilha do item no ") + (centro ? "centro de custo" : "local físico") +
                              " não comporta a baixa informada. Corrija a partilha do item antes de baixá-lo.");
        linhas.push_back({ultimas->Field(0).AsInteger(), q, v});
    } else {
        // Spread over several places: the person says where the rest stays, starting from the
        // item's shares as they stand.
        kestro::TnDataModulePtr dm = GetContext().CriarDMNovo("TOvexDMTransfMult");
        // The dialog is created by its registered name, so its type is known only after the cast.
        auto* dialogo = dynamic_cast<pack::TOvexDMTransfMult*>(dm.get());
        if (!dialogo) throw kestro::Exception("Distribuição por centro de custo e local físico indisponível.");
        dialogo->SetCodigoEmpresa(FCodigoEmpresa);
        // The lines are meant for the new item, while CarregarOrigem below reads the old one;
        // swapping the two codes would start from an item that has no shares yet.
        dialogo->SetCodigoPatrimonioObjCtb(FCodigoPatrimonioObjNovo);
        dialogo->SetTipoLocal(centro ? 2 : 1);
        // The amounts to spread are what remains after the write-off, not what leaves.
        dialogo->SetQuantidade(FQuantidadeDisponivel - quantidade);
        dialogo->SetValorPatrimonio(kestro::RoundValor(FValorPatrimonioDisponivel - valor, 2));
        dialogo->CarregarOrigem(FCodigoPatrimonioObjCtb);
        dialogo->PreencherComOrigem();
        // The exception goes up to BaixarParcial, which rolls back, so giving up in the dialog
        // also discards the new item inserted earlier.
        if (!dialogo->Mostrar()) throw EnParam("pCodigoPatrimonioObjCtb", kCancelado);
        linhas = dialogo->Linhas();
    }
    // The shares of the new item start on the write-off date, its own launch date, and name no
    // person or invoice.
    for (const pack::TnLinhaDistribuicao& l : linhas)
        db.ExecutarSQLDireto("insert into " + tabela + " (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, " + coluna +
                                 ", DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                                 "DATAHORAUSUARIO) values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :pLUGAR, "
                                 ":pDATALCTOPAT, :pCODIGOPESSOA, :pNUMERONF, :pQUANTIDADE, :pVALORPATRIMONIO, "
                                 ":pCODIGOUSUARIO, :pDATAHORAUSUARIO)",
                             {{"pCODIGOEMPRESA", FCodigoEmpresa},
                              {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjNovo)},
                              {"pLUGAR", Int64(l.Codigo)},
                              {"pDATALCTOPAT", Value(FDataBaixa)},
                              {"pCODIGOPESSOA", Value()},
                              {"pNUMERONF", Value()},
                              {"pQUANTIDADE", l.Quantidade},
                              {"pVALORPATRIMONIO", l.Valor},
                              {"pCODIGOUSUARIO", Int64(GetContext().GetGlobals().CodigoUsuario())},
                              {"pDATAHORAUSUARIO", Value(GetContext().GetClock().Now())}});
}

// Splits the item: the part written off stays recorded on the old item, and a new one, launched on
// the write-off date, carries the rest. The new item comes first because its code is needed for
// the shares; the movement and the written-off mark on the old item follow in the same
// transaction.
void TOvexDPBaixarPatObjCtb::BaixarParcial() {
    const int Q = FQuantidadeDisponivel;
    const double V = FValorPatrimonioDisponivel;
    // A write-off by value takes no units: 300.00 out of an item of 10 units and 1000.00 leaves 10
    // units worth 700.00.
    const int q = FBaixa == 2 ? FQuantidade : 0;
    // By quantity, the unit value is rounded to cents before it is multiplied. For 3 units worth
    // 1000.00, one unit is 333.33, so 2 units leave with 666.66 and the new item keeps 333.34; the
    // cent lost in rounding stays with the rest and the two parts still add up.
    const double v = FBaixa == 2 ? kestro::RoundValor(q * kestro::RoundValor(kestro::Dividir(V, Q), 2), 2)
                                 : kestro::RoundValor(FValorPatrimonio, 2);
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1, true, false);
    try {
        kestro::db::Savepoint sp(db);
        const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}};
        auto fonte = db.ExecutarSQL(
            "select CODIGOPATRIMONIOOBJ, CODIGOESTAB, CONTACTB, NUMEROITEM, NUMEROADICAO, CODIGOPESSOA, NUMERONF, "
            "PERCENTENCARGO, VALORENCARGOACUM, CODIGOPATRIMONIOOBJCTBORI, DATAINICIALCRED, DATAFINALCRED, "
            "DACONBASECALCULO from PATRIMONIOOBJCTB where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
            chave);
        if (fonte->IsEmpty()) throw kestro::Exception("Item não encontrado. Número do lançamento: " + Chave());
        fonte->First();
        auto campo = [&](const char* nome) { return fonte->FieldByName(nome); };
        // The new item's number is taken within the company, inside the transaction, and kept in a
        // field because CopiarPartilha and the final message use it.
        FCodigoPatrimonioObjNovo =
            db.PegarProximoCodigo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", "CODIGOEMPRESA = :E", 0, 1,
                                  {{"E", FCodigoEmpresa}});
        const Value fimCredito = campo("DATAFINALCRED");
        // True while the credit period is still running, that is, when its end lies after the
        // write-off date. The new item then starts its credit on that date and keeps the old end;
        // otherwise it copies both dates.
        const bool credito = !fimCredito.IsNull() && FDataBaixa < fimCredito.AsDate();
        const double A = campo("VALORENCARGOACUM").AsFloat();
        // Charge from the launch up to the write-off date that the item's accumulated figure does
        // not hold yet. It is worked out on the whole available value, because the factor below
        // then cuts it to the part that stays.
        const double E = CalcularEncargoApuracao(V);
        const double B = campo("DACONBASECALCULO").AsFloat();
        // Share of the value that stays: writing off 250.00 of 1000.00 gives 0.75. An accumulated
        // charge of 300.00 plus 20.00 for the period then passes to the new item as 240.00.
        const double fator = 1 - kestro::Dividir(v, V);
        db.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, "
            "PERCENTENCARGO, VALORENCARGOACUM, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, CODIGOPATRIMONIOOBJCTBORI, "
            "BAIXADO, TIPOENTRADA, DATAINICIALCRED, DATAFINALCRED, DACONBASECALCULO) values (:pCODIGOEMPRESA, "
            ":pCODIGOPATRIMONIOOBJCTB, :pCODIGOPATRIMONIOOBJ, :pCODIGOESTAB, :pCONTACTB, :pNUMEROITEM, :pNUMEROADICAO, "
            ":pDATALCTOPAT, :pCODIGOPESSOA, :pNUMERONF, :pQUANTIDADE, :pVALORPATRIMONIO, :pPERCENTENCARGO, "
            ":pVALORENCARGOACUM, :pCODIGOUSUARIO, :pDATAHORAUSUARIO, :pORIGEMDADO, :pCODIGOPATRIMONIOOBJCTBORI, "
            ":pBAIXADO, :pTIPOENTRADA, :pDATAINICIALCRED, :pDATAFINALCRED, :pDACONBASECALCULO)",
            {{"pCODIGOEMPRESA", FCodigoEmpresa},
             {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjNovo)},
             {"pCODIGOPATRIMONIOOBJ", campo("CODIGOPATRIMONIOOBJ")},
             {"pCODIGOESTAB", campo("CODIGOESTAB")},
             {"pCONTACTB", campo("CONTACTB")},
             {"pNUMEROITEM", campo("NUMEROITEM")},
             {"pNUMEROADICAO", campo("NUMEROADICAO")},
             {"pDATALCTOPAT", Value(FDataBaixa)},
             {"pCODIGOPESSOA", campo("CODIGOPESSOA")},
             {"pNUMERONF", campo("NUMERONF")},
             {"pQUANTIDADE", Q - q},
             {"pVALORPATRIMONIO", kestro::RoundValor(V - v, 2)},
             {"pPERCENTENCARGO", campo("PERCENTENCARGO")},
             {"pVALORENCARGOACUM", kestro::RoundValor((A + E) * fator, 2)},
             {"pCODIGOUSUARIO", Int64(GetContext().GetGlobals().CodigoUsuario())},
             {"pDATAHORAUSUARIO", Value(GetContext().GetClock().Now())},
             {"pORIGEMDADO", 1},
             {"pCODIGOPATRIMONIOOBJCTBORI", Int64(FCodigoPatrimonioObjCtb)},
             {"pBAIXADO", Value("0")},
             {"pTIPOENTRADA", 2},
             {"pDATAINICIALCRED", credito ? Value(FDataBaixa) : campo("DATAINICIALCRED")},
             {"pDATAFINALCRED", fimCredito},
             {"pDACONBASECALCULO", B > 0 ? kestro::RoundValor(B - v * kestro::Dividir(B, V), 2) : 0.0}});
        // The company's use of cost centres and locations is asked for the item's branch, so an
        // item of a branch that uses neither gets no shares.
        pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
        if (estab.AsBoolean(FCodigoEmpresa, FEstab, "UtilCentroCusto"))
            CopiarPartilha("PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", q, v);
        if (estab.AsBoolean(FCodigoEmpresa, FEstab, "UtilLocalFisico"))
            CopiarPartilha("PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", q, v);
        InserirBaixa(2, q, v, campo("CODIGOESTAB").AsInt(), campo("CONTACTB").AsInteger());
        // The old item is marked even though only part of it left, because the rest now lives in
        // the new item. Left active, that rest would exist twice.
        db.ExecutarSQLDireto("update PATRIMONIOOBJCTB set BAIXADO = :pBaixado where CODIGOEMPRESA = :pCodigoEmpresa "
                             "and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb",
                             {{"pBaixado", Value("1")},
                              {"pCodigoEmpresa", FCodigoEmpresa},
                              {"pCodigoPatrimonioObjCtb", Int64(FCodigoPatrimonioObjCtb)}});
        if (FBaixa == 3 && credito) AtualizaItemProporcionalBaixa();
        sp.Release();
        db.Commit(1);
    } catch (...) {
        db.RollBack(1);
        Msg(kestro::ntMsgErro, "Processo de baixa cancelado");
        // Rethrows the same exception, so an EnParam from the shares still reaches the caller with
        // the parameter it points to.
        throw;
    }
    Msg(kestro::ntMsgConfirmacao, "Item número lançamento: " + Chave() + " - Baixado com sucesso!");
    Msg(kestro::ntMsgConfirmacao,
        "Item número lançamento: " + std::to_string(FCodigoPatrimonioObjNovo) + " - Criado com sucesso!");
}

// Charge for a number of days, from a yearly percentage, with months of 30 days. For 1200.00 at 10
// percent the year gives 120.00, the month 10.00 and 15 days 5.00. Only the final amount is
// rounded; rounding the daily rate of 0.333 first would give 4.95.
double TOvexDPBaixarPatObjCtb::CalcularParcial(int dias, double valor, double taxa) {
    // Days 1 to 31 would count as 31; the cap keeps a full month at one twelfth of the yearly
    // charge.
    dias = std::min(dias, 30);
    double m = valor * taxa;
    m = kestro::Dividir(m, 100);
    m = kestro::Dividir(m, 12);
    m = kestro::Dividir(m, 30);
    return kestro::RoundValor(dias * m, 2);
}

// Adds up the charge between the item's launch and the write-off date by running the charge
// process for each period and reading its result rows. Returns 0 when the account takes no charge,
// when the item is written off on its launch date, or when it has no value or no balance left to
// charge.
double TOvexDPBaixarPatObjCtb::CalcularEncargoApuracao(double valorDisponivel) {
    kestro::db::Database& db = GetContext().Db();
    // The inner join also drops an item whose account has no row in PLANOESPEC, and in SQL a null
    // TIPOENCARGO fails the test as well, so both cases end in the empty result below.
    auto item = db.ExecutarSQL(
        "select P.CONTACTB, P.VALORPATRIMONIO, P.QUANTIDADE, P.PERCENTENCARGO, P.VALORENCARGOACUM, P.DATALCTOPAT, "
        "PE.LIMITEENCARGO from PATRIMONIOOBJCTB P join PLANOESPEC PE on P.CODIGOEMPRESA = PE.CODIGOEMPRESA and "
        "P.CONTACTB = PE.CONTACTB where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = "
        ":pCodigoPatrimonioObjCtb and PE.TIPOENCARGO <> 1",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pCodigoPatrimonioObjCtb", Int64(FCodigoPatrimonioObjCtb)}});
    if (item->IsEmpty()) return 0; // the account takes no charge
    item->First();
    const kestro::Date aquisicao = item->FieldByName("DATALCTOPAT").AsDate();
    if (aquisicao == FDataBaixa) return 0;
    const double valorItem = item->FieldByName("VALORPATRIMONIO").AsFloat();
    const double acumulado = item->FieldByName("VALORENCARGOACUM").AsFloat();
    const double taxa = item->FieldByName("PERCENTENCARGO").AsFloat();
    const double base = kestro::RoundValor(valorItem, 2);
    // Once the accumulated charge has reached the value there is nothing more to charge, as with
    // 1000.00 charged on an item of 1000.00.
    if (base <= 0 || kestro::RoundValor(base - acumulado, 2) <= 0) return 0;

    // The calculation belongs to another process, created by name and driven through its
    // parameters as text. A missing or unsuitable class is reported as an error, since going on
    // would pass too small an accumulated charge to the new item.
    auto* calc = dynamic_cast<kestro::TnDMPowerParam*>(&GetContext().CriarDM("TOvexDPApurarEncObjPat"));
    if (!calc) throw kestro::Exception("Cálculo de encargos do patrimônio antigo indisponível.");
    calc->LimparParamsINI();
    calc->SetParam("pIndividual", "1");
    calc->SetParam("pGravarEncargo", "0");
    calc->SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
    // Our own fixed forms (dd/mm/yyyy and a decimal comma), whatever the person's settings.
    const auto numero = [](double x) { return kestro::FloatToStrBr(x); };
    double encargo = 0;
    auto meses = kestro::GerarDataPeriodo(aquisicao, FDataBaixa, 3);
    // The process is run again for each period with the complete set of parameters, and its rows
    // are read before the next run.
    for (meses->First(); !meses->Eof(); meses->Next()) {
        const kestro::Date inicio = meses->FieldByName("DataInicial").AsDate();
        const kestro::Date fim = meses->FieldByName("DataFinal").AsDate();
        calc->SetParam("pDataInicial", inicio.FormatBr());
        calc->SetParam("pDataFinal", fim.FormatBr());
        calc->SetParam("pCodigoPatrimonioObjCtb", std::to_string(FCodigoPatrimonioObjCtb));
        calc->SetParam("pContaCtb", std::to_string(item->FieldByName("CONTACTB").AsInteger()));
        calc->SetParam("pValorPatrimonio", numero(valorDisponivel));
        calc->SetParam("pQuantidade", std::to_string(item->FieldByName("QUANTIDADE").AsInteger()));
        calc->SetParam("pValorEncargoAcum", numero(acumulado));
        calc->SetParam("pPercentEncargo", numero(taxa));
        calc->SetParam("pDataAquisicao", aquisicao.FormatBr());
        calc->SetParam("pValorBaixaTotal", "0");
        calc->SetParam("pValorEncargoTotal", "0");
        calc->SetParam("pQuantidadeBaixas", "0");
        calc->SetParam("pLimiteEncargo", numero(item->FieldByName("LIMITEENCARGO").AsFloat()));
        calc->Executar();
        // A missing result set is an error, while an empty one means that the period brings no
        // charge and is skipped.
        kestro::TnClientDataSet* linhas = calc->DataSetPorNome("cdsEncargo");
        if (!linhas) throw kestro::Exception("Cálculo de encargos do patrimônio antigo indisponível.");
        if (linhas->IsEmpty()) continue;
        if (aquisicao.Month() == FDataBaixa.Month() && aquisicao.Year() == FDataBaixa.Year()) {
            // Bought and written off in the same month: the days held, once for the month.
            encargo += CalcularParcial(FDataBaixa.Day() - aquisicao.Day() + 1, valorItem, taxa);
            continue;
        }
        for (linhas->First(); !linhas->Eof(); linhas->Next()) {
            const double linha = linhas->FieldByName("Encargo").AsFloat();
            // A period that ended by the write-off date counts in full.
            if (!(FDataBaixa < fim)) encargo += linha;
            else
                encargo += kestro::RoundValor(
                    kestro::Dividir(FDataBaixa.Day(), std::max(kestro::DaysInMonth(fim.Year(), fim.Month()), 30)) *
                        linha,
                    2);
        }
    }
    // Each addend made here from days is already in cents; the caller rounds once more after
    // applying its factor.
    return encargo;
}

// The menu actions above refer to the process by this class name, so the two must stay the same.
KESTRO_REGISTER_CLASS(TOvexDPBaixarPatObjCtb, Process)

} // namespace ovex
