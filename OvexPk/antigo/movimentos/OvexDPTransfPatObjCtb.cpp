/*
 * Transfers a legacy item to other ledger accounts or another branch by creating new items and
 * writing the source off in full. ValidarDado loads parameters, source and available amounts into
 * fields and may turn a partial transfer into a total one. Executar prepares the insert and runs
 * the method for the kind, which builds the parts, then calls CriarItens and BaixarOrigem inside
 * NaTransacao. CriarItens splits the accumulated amounts, inserts each item and copies its shares.
 * FRelatos gathers what was created, and Executar reports it only after the transaction has ended.
 */
#include "OvexPk/antigo/movimentos/OvexDPTransfPatObjCtb.h"

#include "OvexPk/antigo/movimentos/OvexDMTransfMultCtb.h"

#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/OvexDMTransfMult.h"
#include "pack/config/DMControleEstab.h"
#include "pack/encargos/ControleContaCtb.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Statement.h"
#include "kestro/process/Periodos.h"

#include <fmt/format.h>

namespace ovex {

using kestro::EnParam;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// Turns a 64-bit code into the type that Value is built from.
Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

TOvexDPTransfPatObjCtb::TOvexDPTransfPatObjCtb(kestro::app::Context& context) : TnDMPowerParam(context) {}
// Defined here, where Statement is a complete type, as the unique_ptr holding the prepared insert
// needs that to destroy it.
TOvexDPTransfPatObjCtb::~TOvexDPTransfPatObjCtb() = default;

void TOvexDPTransfPatObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPTransfPatObjCtb");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\05 Transferências\\";
    a.Caption = "Item por Conta Contábil";
    a.MenuIndex = 1;
    a.VerificaSelecao = PegarVerificaSelecao();
}

// Account, quantity and value are marked as required, yet apply only to some kinds;
// npqPowerParamParamChange switches them on and off.
void TOvexDPTransfPatObjCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Transferir Item por Conta Contábil");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pTipoTransf",
                .Caption = "Transferência",
                .Kind = TnParamKind::Combo,
                .Items = "Total=1;Parcial=2;Parcial Múltiplos=3",
                .Default = "1",
                .Required = true,
                .Order = 1});
    // The coalesce keeps items with a null BAIXADO in the list, since in SQL a null compared with
    // '1' is not true.
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb",
                .Caption = "Item",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .LookupFilter = "coalesce(BAIXADO, '0') <> '1'",
                .Required = true,
                .Hint = "Informe o número de lançamento do item a transferir",
                .Order = 2});
    p.AddParam({.Alias = "pDataTransf",
                .Caption = "Data Transferência",
                .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA",
                .Required = true,
                .Order = 3});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial de Destino", .Kind = TnParamKind::Estab, .Required = true,
                .Order = 4});
    p.AddParam({.Alias = "pContaCtb",
                .Caption = "Conta Contábil de Destino",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB",
                .LookupFilter = "CONTAIMOB = 1",
                .Required = true,
                .Order = 5});
    p.AddParam({.Alias = "pQuantidade", .Caption = "Quantidade", .Kind = TnParamKind::Inteiro,
                .Dictionary = "DICINTEIRO6", .Required = true, .Order = 6});
    p.AddParam({.Alias = "pValorPatrimonio", .Caption = "Valor Item", .Kind = TnParamKind::Float,
                .Dictionary = "DICVALOR", .Required = true, .Order = 7});
    p.AddParam({.Alias = "pCodigoPessoa", .Caption = "Fornecedor", .Kind = TnParamKind::Inteiro, .Order = 8});
    p.AddParam({.Alias = "pNumeroNF", .Caption = "Número NF", .Kind = TnParamKind::Inteiro, .Dictionary = "DICNUMERICO",
                .Order = 9});
    CriarParamConfirmar();
}

void TOvexDPTransfPatObjCtb::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // each kind opens transaction 1 itself
    // Sets the active fields for the default kind before the user has changed anything.
    npqPowerParamParamChange(npqPowerParam().Param("pTipoTransf"));
}

void TOvexDPTransfPatObjCtb::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (!kestro::SameText(item.Alias(), "pTipoTransf")) return;
    const std::string tipo = kestro::Trim(item.AsString());
    // The total kind asks for the account, the partial one also for the part, the multiple one
    // for the branch only: its accounts and parts come from its grid.
    kestro::TnpqPowerParam& p = npqPowerParam();
    // Kind 1 leaves only the account active, kind 2 all three fields, and kind 3 none of them.
    p.Param("pContaCtb").SetAtivo(tipo == "1" || tipo == "2");
    p.Param("pQuantidade").SetAtivo(tipo == "2");
    p.Param("pValorPatrimonio").SetAtivo(tipo == "2");
}

// What the item has left after its write-offs. Later steps split these amounts, not the original
// ones.
void TOvexDPTransfPatObjCtb::CarregarValoresDisponiveis() {
    const pack::TnDisponivelItem disponivel = pack::DisponivelItem(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
    FQuantidadeDisponivel = disponivel.Quantidade;
    FValorPatrimonioDisponivel = disponivel.Valor;
}

// Takes one snapshot of the source, which the checks, the split and the new rows then share. The
// left join keeps the item even when its PATRIMONIOOBJ row is missing; the description is then
// empty.
void TOvexDPTransfPatObjCtb::CarregarFonte() {
    auto s = GetContext().Db().ExecutarSQL(
        "select P.CODIGOPATRIMONIOOBJ, P.CODIGOESTAB, P.CONTACTB, P.NUMEROITEM, P.NUMEROADICAO, P.CODIGOPESSOA, "
        "P.NUMERONF, P.PERCENTENCARGO, P.VALORENCARGOACUM, P.DATAINICIALCRED, P.DATAFINALCRED, P.DACONBASECALCULO, "
        "P.DATALCTOPAT, O.DESCRPATRIMONIO from PATRIMONIOOBJCTB P left join PATRIMONIOOBJ O on O.CODIGOEMPRESA = "
        "P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ where P.CODIGOEMPRESA = :pCodigoEmpresa "
        "and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pCodigoPatrimonioObjCtb", Int64(FCodigoPatrimonioObjCtb)}});
    // Reset first, so that a missing item leaves Objeto at 0, the sign ValidarDado tests for, and
    // nothing remains of an earlier run.
    FFonte = {};
    if (s->IsEmpty()) return;
    s->First();
    auto campo = [&](const char* nome) { return s->FieldByName(nome); };
    FFonte.Objeto = campo("CODIGOPATRIMONIOOBJ").AsInteger();
    FFonte.Estab = campo("CODIGOESTAB").AsInt();
    FFonte.Conta = campo("CONTACTB").AsInteger();
    // Kept as Value rather than converted, so that a null in the source reaches the rest item as
    // null.
    FFonte.NumeroItem = campo("NUMEROITEM");
    FFonte.NumeroAdicao = campo("NUMEROADICAO");
    FFonte.Pessoa = campo("CODIGOPESSOA");
    FFonte.NumeroNF = campo("NUMERONF");
    FFonte.Percentual = campo("PERCENTENCARGO").AsFloat();
    FFonte.Acumulado = campo("VALORENCARGOACUM").AsFloat();
    FFonte.InicioCred = campo("DATAINICIALCRED");
    FFonte.FimCred = campo("DATAFINALCRED");
    FFonte.BaseDacon = campo("DACONBASECALCULO").AsFloat();
    FFonte.Data = campo("DATALCTOPAT").AsDate();
    FFonte.Descricao = campo("DESCRPATRIMONIO").IsNull() ? std::string() : campo("DESCRPATRIMONIO").AsString();
}

// Fields are filled first, then checked, as later methods read only the fields. Checks for both
// kinds of amount come last because they apply to the partial kind alone. Nothing is written here.
void TOvexDPTransfPatObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FTipoTransf = int(ParamInteiro("pTipoTransf", 1));
    FCodigoPatrimonioObjCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    FDataTransf = ParamData("pDataTransf");
    FCodigoEstab = int(ParamInteiro("pCodigoEstab"));
    // Account, quantity and value are read for all kinds, but only have a meaning where the kind
    // keeps them active; the checks below are guarded by kind for that reason.
    FContaCtb = ParamInteiro("pContaCtb");
    FQuantidade = int(ParamInteiro("pQuantidade"));
    FValorPatrimonio = ParamValor("pValorPatrimonio");

    kestro::db::Database& db = GetContext().Db();
    const std::string chave = std::to_string(FCodigoPatrimonioObjCtb);
    CarregarFonte();
    // Has to come before the checks that use the source's date, account or branch.
    if (FFonte.Objeto == 0)
        throw EnParam("pCodigoPatrimonioObjCtb", "Item não encontrado. Número do lançamento: " + chave);
    CarregarValoresDisponiveis();
    // A source whose rest went on into an item split off by a partial write-off still shows that
    // rest as available: it left already.
    const bool baixado = kestro::Trim(db.PegarValorCampo("PATRIMONIOOBJCTB", "BAIXADO",
                                                         "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                                         {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}})
                                          .AsString()) == "1";
    // Compared in cents, so that a remainder such as 0.001 counts as nothing. This also keeps the
    // value that CriarItens divides by from being zero.
    if (kestro::EmCentavos(FValorPatrimonioDisponivel) == 0 || baixado)
        throw EnParam("pCodigoPatrimonioObjCtb", "Este item já foi baixado completamente!");
    // A transfer on the item's own date is accepted; only an earlier one is refused.
    if (FDataTransf < FFonte.Data)
        throw EnParam("pDataTransf", "A data de transferência não pode ser menor do que a data de lançamento do item!");
    // Moving within the same account is fine when the branch differs, and the reverse; only the
    // same pair of both is refused. Kind 3 has no account at this point.
    if ((FTipoTransf == 1 || FTipoTransf == 2) && FFonte.Conta == FContaCtb && FFonte.Estab == FCodigoEstab)
        throw EnParam("pContaCtb",
                      "A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!");
    const pack::TnControleContaCtb& contas = pack::ControleContaCtb(GetContext());
    // TipoEncargo 1 marks an account that takes no charge. An item that is being charged may not
    // move to such an account, while the opposite direction is allowed.
    if (FTipoTransf != 3 && contas.AsInteger(FCodigoEmpresa, FFonte.Conta, "TipoEncargo") != 1 &&
        contas.AsInteger(FCodigoEmpresa, FContaCtb, "TipoEncargo") == 1)
        throw EnParam("pContaCtb", "Não é possível transferir este item para uma conta que não calcula encargo!");
    // The user's window and the fiscal year of both branches the transfer writes in.
    for (int estab : {FFonte.Estab, FCodigoEstab})
        pack::VerificarLimitesData(GetContext(), FCodigoEmpresa, estab, FDataTransf, "transferência", "pDataTransf");
    // The accounts of the multiple kind are typed later, in its grid, so there is none to check
    // yet.
    if (FTipoTransf == 1 || FTipoTransf == 2)
        pack::VerificarContaPatrimonial(GetContext(), FCodigoEmpresa, FContaCtb, "pContaCtb");
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataTransf, true))
        throw EnParam("pDataTransf",
                      "Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item");
    // A write-off on the day of the transfer blocks it too. The available amounts are net of
    // write-offs, so an earlier transfer date would not match the amounts the item had on that
    // day.
    if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ",
                            "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATABAIXA >= :D",
                            {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataTransf)}}))
        throw EnParam("pDataTransf",
                      "Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!");
    // From here on the checks concern the typed part, which only the partial kind has.
    if (FTipoTransf != 2) return;
    if (FQuantidade <= 0) throw EnParam("pQuantidade", "A quantidade deve ser maior do que zero!");
    if (kestro::EmCentavos(FValorPatrimonio) <= 0)
        throw EnParam("pValorPatrimonio", "O Valor do Item deve ser maior do que zero!");
    if (FQuantidade > FQuantidadeDisponivel)
        throw EnParam("pQuantidade", "A quantidade não pode ser maior do que a quantidade disponível do item "
                                     "selecionado!\r\nQuantidade máxima permitida (Total - Baixados) = " +
                                         std::to_string(FQuantidadeDisponivel));
    const std::string disponivel = kestro::FormatarValorBr(FValorPatrimonioDisponivel);
    // Compared in cents, so that floating-point noise does not refuse a value equal to the
    // available one.
    if (kestro::EmCentavos(FValorPatrimonio) > kestro::EmCentavos(FValorPatrimonioDisponivel))
        throw EnParam("pValorPatrimonio", "O valor de aquisição não pode ser maior do que o valor de aquisição "
                                          "disponível do item selecionado!\r\nValor máximo permitido (Total - "
                                          "Baixados) = " +
                                              disponivel);
    // A part that takes everything of either would leave a rest of nothing.
    if (FQuantidade == FQuantidadeDisponivel ||
        kestro::EmCentavos(FValorPatrimonio) == kestro::EmCentavos(FValorPatrimonioDisponivel)) {
        // Using up either amount is enough to get here. For an item of 10 units and 1,000.00, a
        // part of 10 units and 400.00 raises the question; after a yes, the full 10 units and
        // 1,000.00 move, not the typed 400.00.
        const bool total = pack::ConfirmarMovimento(
            GetContext(), "Com a quantidade e valor de item informados a transferência do item não será parcial e sim "
                          "total! Quantidade disponível: " +
                              std::to_string(FQuantidadeDisponivel) + " Valor Disponível: " + disponivel + " Continuar?");
        if (!total) throw EnParam("pQuantidade", pack::MsgProcessoCancelado);
        // Executar chooses its method by this field, so the change here is what makes the transfer
        // total.
        FTipoTransf = 1;
    }
}

// Prepared once and used again for each part. The parameter names must match those InserirItem
// sets.
void TOvexDPTransfPatObjCtb::PrepararSQL() {
    sqlInserirPatObjCtb = std::make_unique<kestro::db::Statement>(
        GetContext().Db(),
        "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
        "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, "
        "PERCENTENCARGO, VALORENCARGOACUM, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, CODIGOPATRIMONIOOBJCTBORI, "
        "BAIXADO, TIPOENTRADA, DATAINICIALCRED, DATAFINALCRED, DACONBASECALCULO) values (:pCODIGOEMPRESA, "
        ":pCODIGOPATRIMONIOOBJCTB, :pCODIGOPATRIMONIOOBJ, :pCODIGOESTAB, :pCONTACTB, :pNUMEROITEM, :pNUMEROADICAO, "
        ":pDATALCTOPAT, :pCODIGOPESSOA, :pNUMERONF, :pQUANTIDADE, :pVALORPATRIMONIO, :pPERCENTENCARGO, "
        ":pVALORENCARGOACUM, :pCODIGOUSUARIO, :pDATAHORAUSUARIO, :pORIGEMDADO, :pCODIGOPATRIMONIOOBJCTBORI, "
        ":pBAIXADO, :pTIPOENTRADA, :pDATAINICIALCRED, :pDATAFINALCRED, :pDACONBASECALCULO)");
}

// The fields read after the base call are those ValidarDado fills, so it has to have run by then.
void TOvexDPTransfPatObjCtb::Executar() {
    // The account register is refreshed ahead of the base step, and so before InserirItem takes
    // charge rates from it.
    pack::ControleContaCtb(GetContext()).Atualizar();
    TnDMPowerParam::Executar();
    PrepararSQL();
    // Emptied so that items from an earlier run of the same object are not reported again.
    FRelatos.clear();
    switch (FTipoTransf) {
    case 1: TransfTotal(); break;
    case 2: TransfParcial(); break;
    case 3: TransfMultiplos(); break;
    default: return;
    }
    // Reported once committed: nothing is said to be created that a failure took back.
    FNodeItem = MsgTree(kestro::ntMsgInformacao, "Item baixado e transferido: " +
                                                     std::to_string(FCodigoPatrimonioObjCtb) + " - " + FFonte.Descricao);
    // FNodeItem has to be set before this loop, since each message is hung below it.
    for (const TnRelato& r : FRelatos) MensagemObjInserido(r);
}

// Runs the work in one transaction and refreshes the registers on both ways out. On failure the
// collected reports are dropped and the exception goes on to the caller, so Executar never gets to
// its messages.
void TOvexDPTransfPatObjCtb::NaTransacao(const std::function<void()>& trabalho) {
    try {
        pack::ExecutarMovimentoItem(GetContext(), trabalho);
    } catch (...) {
        FRelatos.clear();
        // The write-off refreshed the registers inside the transaction: they follow the rollback.
        pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
        throw;
    }
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

// One part with all that is left. Creation comes before the write-off, so CriarItens still works
// on the source as it stood.
void TOvexDPTransfPatObjCtb::TransfTotal() {
    NaTransacao([this] {
        CriarItens({{.Estab = FCodigoEstab, .Conta = FContaCtb, .Quantidade = FQuantidadeDisponivel,
                     .Valor = FValorPatrimonioDisponivel}});
        BaixarOrigem(false);
    });
}

void TOvexDPTransfPatObjCtb::TransfParcial() {
    NaTransacao([this] {
        // Rounded before it is subtracted, so that the part and the rest add up to the available
        // value in whole cents.
        const double v = kestro::RoundValor(FValorPatrimonio, 2);
        // The source is closed in full and its rest goes on as a new item in the old account and
        // branch. Moving 3 units and 250.00 out of 10 units and 1,000.00 creates one item with
        // those amounts and a rest of 7 units and 750.00. The rest stands last, so CriarItens
        // gives it the rounding difference.
        CriarItens({{.Estab = FCodigoEstab, .Conta = FContaCtb, .Quantidade = FQuantidade, .Valor = v},
                    {.Estab = FFonte.Estab,
                     .Conta = FFonte.Conta,
                     .Resto = true,
                     .Quantidade = FQuantidadeDisponivel - FQuantidade,
                     .Valor = kestro::RoundValor(FValorPatrimonioDisponivel - v, 2)}});
        BaixarOrigem(true);
    });
}

// The grid supplies accounts and amounts, while the destination branch is the same for all its
// rows.
void TOvexDPTransfPatObjCtb::TransfMultiplos() {
    kestro::TnDataModulePtr dm = GetContext().CriarDMNovo("TOvexDMTransfMultCtb");
    // The grid is created by its name as text, so the cast confirms that the expected class came
    // back.
    auto* grade = dynamic_cast<TOvexDMTransfMultCtb*>(dm.get());
    if (!grade) throw kestro::Exception("Transferência múltipla indisponível.");
    grade->SetCodigoEmpresa(FCodigoEmpresa);
    grade->SetCodigoPatrimonioObjCtb(FCodigoPatrimonioObjCtb);
    grade->SetCodigoEstab(FCodigoEstab);
    grade->SetQuantidade(FQuantidadeDisponivel);
    grade->SetValorPatrimonio(FValorPatrimonioDisponivel);
    // Asked before the transaction opens: nothing is held while the person types the accounts.
    if (!grade->Mostrar()) throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    // Copied into plain parts before the transaction, so that the work inside does not depend on
    // the grid.
    std::vector<TnParte> partes;
    for (const TnLinhaTransfCtb& l : grade->Linhas())
        partes.push_back({.Estab = FCodigoEstab, .Conta = l.ContaCtb, .Quantidade = l.Quantidade, .Valor = l.Valor});
    const int restoQuantidade = grade->QuantidadeRestante();
    const double restoValor = grade->ValorRestante();
    if (restoQuantidade != 0 && kestro::EmCentavos(restoValor) != 0)
        partes.push_back({.Estab = FFonte.Estab,
                          .Conta = FFonte.Conta,
                          .Resto = true,
                          .Quantidade = restoQuantidade,
                          .Valor = restoValor});
    // The parts are captured by reference, which holds because NaTransacao runs the work before it
    // returns.
    NaTransacao([this, &partes] {
        CriarItens(partes);
        BaixarOrigem(false);
    });
}

void TOvexDPTransfPatObjCtb::CriarItens(const std::vector<TnParte>& partes) {
    // The accumulated charge and the PIS/COFINS base follow the value; the last part takes what
    // the others left, so the parts add up to the source to the cent.
    const double V = FValorPatrimonioDisponivel;
    // Running remainders of the accumulated charge and of the base; each part takes its amount off
    // before the next one is worked out.
    double acumuladoResto = kestro::RoundValor(FFonte.Acumulado, 2);
    double baseResto = kestro::RoundValor(FFonte.BaseDacon, 2);
    for (std::size_t i = 0; i < partes.size(); ++i) {
        const TnParte& p = partes[i];
        const bool ultima = i + 1 == partes.size();
        // Example: 100.00 accumulated on a value of 300.00, split in three parts of 100.00. The
        // first two get 33.33 each, leaving 66.67 and then 33.34, and the last takes that 33.34.
        // Rounding all three alone would lose a cent.
        const double acumulado =
            ultima ? acumuladoResto : kestro::RoundValor(FFonte.Acumulado * kestro::Dividir(p.Valor, V), 2);
        const double base = ultima ? baseResto : kestro::RoundValor(FFonte.BaseDacon * kestro::Dividir(p.Valor, V), 2);
        // Rounded after each step, so that the remainder stays in whole cents.
        acumuladoResto = kestro::RoundValor(acumuladoResto - acumulado, 2);
        baseResto = kestro::RoundValor(baseResto - base, 2);
        // Only kind 1 counts as total. A multiple transfer that ends up with a single part does
        // not, which decides the credit start in InserirItem.
        const std::int64_t novo = InserirItem(p, acumulado, base, FTipoTransf == 1);
        // Needs the new item's code, so it follows the insert.
        CopiarPartilhas(p.Quantidade, p.Valor, novo);
    }
}

// Writes one new item and returns its code. The rest part keeps the identity of the source, that
// is its number, addition, supplier, invoice and rate; a transferred part gets new ones from the
// destination account and the parameters.
std::int64_t TOvexDPTransfPatObjCtb::InserirItem(const TnParte& parte, double acumulado, double baseDacon,
                                                 bool total) {
    kestro::db::Database& db = GetContext().Db();
    // The item code is unique within the company, whereas the item number below counts within
    // branch and account.
    const std::int64_t novo = db.PegarProximoCodigo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", "CODIGOEMPRESA = :E",
                                                    0, 1, {{"E", FCodigoEmpresa}});
    const Value numero = parte.Resto ? FFonte.NumeroItem
                                     : Int64(db.PegarProximoCodigo("PATRIMONIOOBJCTB", "NUMEROITEM",
                                                                   "CODIGOEMPRESA = :E and CODIGOESTAB = :B and "
                                                                   "CONTACTB = :C",
                                                                   0, 1,
                                                                   {{"E", FCodigoEmpresa},
                                                                    {"B", parte.Estab},
                                                                    {"C", Int64(parte.Conta)}}));
    // The rate stored is the one for the item's future. The charge up to the transfer is worked
    // out at the source's rate in CalcularEncargoApuracao.
    const double percentual =
        parte.Resto ? FFonte.Percentual : pack::ControleContaCtb(GetContext()).AsFloat(FCodigoEmpresa, parte.Conta, "TaxaEncargo");
    // The charge from the source's entry up to the transfer is added to the part's share of the
    // accumulated charge, so that the new item starts with both.
    const double encargo = kestro::RoundValor(CalcularEncargoApuracao(parte.Valor, parte.Quantidade, acumulado), 2);
    // A source without a credit start keeps none; the whole item keeps its own start unless it
    // lies after the transfer.
    Value inicioCred = Value(FDataTransf);
    // With a source credit start of 01/02 and a transfer on 15/06, a total transfer keeps 01/02
    // and the other kinds start on 15/06. A start of 01/08 gives way to 15/06 even in a total
    // transfer.
    if (FFonte.InicioCred.IsNull()) inicioCred = Value();
    else if (total && !(FDataTransf < FFonte.InicioCred.AsDate())) inicioCred = FFonte.InicioCred;
    kestro::db::Statement& sql = *sqlInserirPatObjCtb;
    // TOvexDPCancTransfPatObjCtb finds the created items by CODIGOPATRIMONIOOBJCTBORI, TIPOENTRADA
    // 3 and the transfer date in DATALCTOPAT; without these three values a transfer could not be
    // cancelled. The DACON base stays null when the source has none above zero.
    sql.SetParams({{"pCODIGOEMPRESA", FCodigoEmpresa},
                   {"pCODIGOPATRIMONIOOBJCTB", Int64(novo)},
                   {"pCODIGOPATRIMONIOOBJ", Int64(FFonte.Objeto)},
                   {"pCODIGOESTAB", parte.Estab},
                   {"pCONTACTB", Int64(parte.Conta)},
                   {"pNUMEROITEM", numero},
                   {"pNUMEROADICAO", parte.Resto ? FFonte.NumeroAdicao : Value(0)},
                   {"pDATALCTOPAT", Value(FDataTransf)},
                   {"pCODIGOPESSOA", parte.Resto ? FFonte.Pessoa : ParamInteiroOuNulo("pCodigoPessoa")},
                   {"pNUMERONF", parte.Resto ? FFonte.NumeroNF : ParamInteiroOuNulo("pNumeroNF")},
                   {"pQUANTIDADE", parte.Quantidade},
                   {"pVALORPATRIMONIO", parte.Valor},
                   {"pPERCENTENCARGO", percentual},
                   {"pVALORENCARGOACUM", kestro::RoundValor(acumulado + encargo, 2)},
                   {"pCODIGOUSUARIO", Int64(GetContext().GetGlobals().CodigoUsuario())},
                   {"pDATAHORAUSUARIO", Value(GetContext().GetClock().Now())},
                   {"pORIGEMDADO", 1},
                   {"pCODIGOPATRIMONIOOBJCTBORI", Int64(FCodigoPatrimonioObjCtb)},
                   {"pBAIXADO", Value("0")},
                   {"pTIPOENTRADA", 3},
                   {"pDATAINICIALCRED", inicioCred},
                   {"pDATAFINALCRED", FFonte.FimCred.IsNull() ? Value(FDataTransf) : FFonte.FimCred},
                   {"pDACONBASECALCULO", FFonte.BaseDacon > 0 ? Value(baseDacon) : Value()}});
    sql.Execute();
    // Only noted here, since the transaction can still fail.
    FRelatos.push_back({parte.Quantidade, novo, parte.Conta, parte.Valor});
    return novo;
}

void TOvexDPTransfPatObjCtb::CopiarPartilhas(int quantidade, double valor, std::int64_t novo) {
    // The settings are those of the source's branch, also when the part goes to another branch,
    // because the shares are taken over from the source.
    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    if (estab.AsBoolean(FCodigoEmpresa, FFonte.Estab, "UtilCentroCusto")) AlocarObj(2, quantidade, valor, novo);
    if (estab.AsBoolean(FCodigoEmpresa, FFonte.Estab, "UtilLocalFisico")) AlocarObj(1, quantidade, valor, novo);
}

// Lets the user spread one new item over places of one type, 1 for physical locations and 2 for
// cost centres, and writes the rows. It runs once for each part and type in use, so two parts with
// both types in use show four dialogs.
void TOvexDPTransfPatObjCtb::AlocarObj(int tipo, int quantidade, double valor, std::int64_t novo) {
    kestro::TnDataModulePtr dm = GetContext().CriarDMNovo("TOvexDMTransfMult");
    auto* dialogo = dynamic_cast<pack::TOvexDMTransfMult*>(dm.get());
    if (!dialogo) throw kestro::Exception("Distribuição por centro de custo e local físico indisponível.");
    dialogo->SetCodigoEmpresa(FCodigoEmpresa);
    // The dialog works for the new item, while its origin below is loaded from the source item.
    dialogo->SetCodigoPatrimonioObjCtb(novo);
    dialogo->SetTipoLocal(tipo);
    dialogo->SetQuantidade(quantidade);
    dialogo->SetValorPatrimonio(valor);
    dialogo->CarregarOrigem(FCodigoPatrimonioObjCtb);
    // Runs inside NaTransacao, so cancelling one dialog rolls back the whole transfer, including
    // parts already inserted.
    if (!dialogo->Mostrar()) throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    // Table and column come from the dialog class, which keeps them in step with the type it was
    // shown for.
    const std::string tabela = pack::TOvexDMTransfMult::Tabela(tipo), coluna = pack::TOvexDMTransfMult::Coluna(tipo);
    kestro::db::Statement sqlInserirAlocacao(
        GetContext().Db(), "insert into " + tabela + " (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, " + coluna +
                               ", DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                               "DATAHORAUSUARIO) values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :p" +
                               coluna +
                               ", :pDATALCTOPAT, :pCODIGOPESSOA, :pNUMERONF, :pQUANTIDADE, :pVALORPATRIMONIO, "
                               ":pCODIGOUSUARIO, :pDATAHORAUSUARIO)");
    for (const pack::TnLinhaDistribuicao& l : dialogo->Linhas()) {
        // Dated on the transfer, like the item itself. Unlike the rows of TOvexDPTransfPatObjBase,
        // these carry no origin column.
        sqlInserirAlocacao.SetParams({{"pCODIGOEMPRESA", FCodigoEmpresa},
                                      {"pCODIGOPATRIMONIOOBJCTB", Int64(novo)},
                                      {"p" + coluna, Int64(l.Codigo)},
                                      {"pDATALCTOPAT", Value(FDataTransf)},
                                      {"pCODIGOPESSOA", ParamInteiroOuNulo("pCodigoPessoa")},
                                      {"pNUMERONF", ParamInteiroOuNulo("pNumeroNF")},
                                      {"pQUANTIDADE", l.Quantidade},
                                      {"pVALORPATRIMONIO", l.Valor},
                                      {"pCODIGOUSUARIO", Int64(GetContext().GetGlobals().CodigoUsuario())},
                                      {"pDATAHORAUSUARIO", Value(GetContext().GetClock().Now())}});
        sqlInserirAlocacao.Execute();
    }
}

// Leaves the write-off to its own process, fed through text parameters in the Brazilian format.
// The calling methods run it last, after CriarItens has worked out charges from the source.
void TOvexDPTransfPatObjCtb::BaixarOrigem(bool comValores) {
    kestro::TnPtr<kestro::TnDMPowerParam> baixa = kestro::CriarProcessoNovo(GetContext(), "TOvexDPBaixarPatObjCtb");
    baixa->SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
    baixa->SetParam("pCodigoPatrimonioObjCtb", std::to_string(FCodigoPatrimonioObjCtb));
    baixa->SetParam("pTipoBaixa", "5");
    baixa->SetParam("pDataBaixa", FDataTransf.FormatBr());
    baixa->SetParam("pSumariaBaixa", "Baixa realizada por transferência de conta contábil.");
    // The amounts passed are all that is available, not just the transferred part, because the
    // rest has already gone into a new item.
    if (comValores) {
        baixa->SetParam("pQuantidade", std::to_string(FQuantidadeDisponivel));
        baixa->SetParam("pValorPatrimonio", kestro::FloatToStrBr(FValorPatrimonioDisponivel));
    }
    baixa->Executar();
}

// Uses the description of the source for the new item, as both belong to the same PATRIMONIOOBJ.
void TOvexDPTransfPatObjCtb::MensagemObjInserido(const TnRelato& r) {
    kestro::db::Database& db = GetContext().Db();
    const std::string conta =
        db.PegarValorCampo("PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C",
                           {{"E", FCodigoEmpresa}, {"C", Int64(r.Conta)}})
            .AsString();
    kestro::TnMsgNode* item = MsgTree(kestro::ntMsgConfirmacao,
                                      "Item criado:" + std::to_string(r.Codigo) + " - " + FFonte.Descricao, FNodeItem);
    MsgTree(kestro::ntMsgConfirmacao, "Conta Contábil: " + std::to_string(r.Conta) + " - " + conta, item);
    MsgTree(kestro::ntMsgConfirmacao, "Quantidade: " + std::to_string(r.Quantidade), item);
    MsgTree(kestro::ntMsgConfirmacao, "Valor do Item: " + kestro::FormatarValorBr(r.Valor), item);
}

// Works out the charge a part would have had from the source's entry date up to the transfer. It
// runs the charge calculation month by month with the part's value and quantity but the source's
// account and rate, and adds up the results. A return of 0 means there is nothing to charge.
double TOvexDPTransfPatObjCtb::CalcularEncargoApuracao(double valor, int quantidade, double acumulado) {
    kestro::db::Database& db = GetContext().Db();
    auto fonte = db.ExecutarSQL(
        "select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.VALORPATRIMONIO, P.QUANTIDADE, P.PERCENTENCARGO, "
        "P.VALORENCARGOACUM, P.DATALCTOPAT, (0) VALORBAIXA, (0) QUANTIDADEBAIXA, (0) VALORENCARGO, PE.LIMITEENCARGO "
        "from PATRIMONIOOBJCTB P join PLANOESPEC PE on P.CODIGOEMPRESA = PE.CODIGOEMPRESA and P.CONTACTB = PE.CONTACTB "
        "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and "
        "PE.TIPOENCARGO <> 1",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pCodigoPatrimonioObjCtb", Int64(FCodigoPatrimonioObjCtb)}});
    if (fonte->IsEmpty()) return 0; // the source's account takes no charge
    fonte->First();
    const kestro::Date aquisicao = fonte->FieldByName("DATALCTOPAT").AsDate();
    // Moved on its own date, the source held nothing before the transfer.
    if (!(aquisicao < FDataTransf)) return 0;
    // The part's own value is what it may be charged, less its share of the accumulated charge.
    const double base = kestro::RoundValor(valor, 2);
    if (base <= 0) return 0;
    // A part whose accumulated share is above its value takes no more charge: 100.00 with 120.00
    // accumulated gives 0. Equal amounts still go on to the calculation.
    if (kestro::RoundValor(base - acumulado, 2) < 0) return 0;

    auto* calc = dynamic_cast<kestro::TnDMPowerParam*>(&GetContext().CriarDM("TOvexDPApurarEncObjPat"));
    if (!calc) throw kestro::Exception("Cálculo de encargos do patrimônio antigo indisponível.");
    // Cleared first, so that no stored parameters from another use enter the calculation.
    calc->LimparParamsINI();
    calc->SetParam("pIndividual", "1");
    calc->SetParam("pGravarEncargo", "0");
    calc->SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
    const auto numero = [](double x) { return kestro::FloatToStrBr(x); };
    double encargo = 0;
    // Ends on the day before the transfer, as the new items start on the transfer date. The check
    // above makes sure that this day is not before the entry date.
    auto meses = kestro::GerarDataPeriodo(aquisicao, FDataTransf.AddDays(-1), 3);
    for (meses->First(); !meses->Eof(); meses->Next()) {
        const kestro::Date inicio = meses->FieldByName("DataInicial").AsDate();
        const kestro::Date fim = meses->FieldByName("DataFinal").AsDate();
        calc->SetParam("pDataInicial", inicio.FormatBr());
        calc->SetParam("pDataFinal", fim.FormatBr());
        calc->SetParam("pCodigoPatrimonioObjCtb", std::to_string(FCodigoPatrimonioObjCtb));
        calc->SetParam("pContaCtb", std::to_string(fonte->FieldByName("CONTACTB").AsInteger()));
        // Value, quantity and accumulated charge are the part's. The accumulated share stays the
        // same in each round, while the charge added by this loop travels separately in
        // pValorEncargoTotal.
        calc->SetParam("pValorPatrimonio", numero(valor));
        calc->SetParam("pQuantidade", std::to_string(quantidade));
        calc->SetParam("pValorEncargoAcum", numero(acumulado));
        calc->SetParam("pPercentEncargo", numero(fonte->FieldByName("PERCENTENCARGO").AsFloat()));
        calc->SetParam("pDataAquisicao", aquisicao.FormatBr());
        calc->SetParam("pValorBaixaTotal", "0");
        // The months already charged in this loop count toward the part's cap.
        calc->SetParam("pValorEncargoTotal", numero(encargo));
        calc->SetParam("pQuantidadeBaixas", "0");
        calc->SetParam("pLimiteEncargo", numero(fonte->FieldByName("LIMITEENCARGO").AsFloat()));
        calc->Executar();
        // The results are read from the dataset of this run, so they have to be added up before
        // the next month's call.
        kestro::TnClientDataSet* linhas = calc->DataSetPorNome("cdsEncargo");
        if (!linhas) throw kestro::Exception("Cálculo de encargos do patrimônio antigo indisponível.");
        for (linhas->First(); !linhas->Eof(); linhas->Next()) {
            const double e = linhas->FieldByName("Encargo").AsFloat();
            // A month ending on or before the transfer date counts in full. One ending later
            // counts by days: with a transfer on the 15th of a 30-day month, a charge of 20.00
            // adds 20.00 * 15 / 30 = 10.00.
            if (!(FDataTransf < fim)) encargo += e;
            else
                encargo += e * kestro::Dividir(FDataTransf.Day(), kestro::DaysInMonth(fim.Year(), fim.Month()));
        }
    }
    // Returned unrounded; InserirItem rounds the sum once, so the months do not each add a
    // rounding difference here.
    return encargo;
}

KESTRO_REGISTER_CLASS(TOvexDPTransfPatObjCtb, Process)

} // namespace ovex
