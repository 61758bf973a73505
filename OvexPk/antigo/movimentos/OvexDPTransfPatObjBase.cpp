/*
 * Moves the distribution of a legacy item by adding share rows, dated on the move, to the table
 * the subclass names. ValidarDado reads the parameters into fields, lets
 * CarregarValoresDisponiveis fetch what the item still has and where it lies, and refuses unfit
 * dates or places. Executar then settles the questions, takes the target rows from Destinos,
 * checks their sum and passes them to Gravar, which does the writing. The fields filled by
 * ValidarDado carry the state between these steps, so it has to run before they are used.
 */
#include "OvexPk/antigo/movimentos/OvexDPTransfPatObjBase.h"

#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/OvexDMTransfMult.h"
#include "pack/config/DMControleEstab.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/Globals.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"

#include <fmt/format.h>

namespace ovex {

using kestro::EnParam;
using kestro::TnParamKind;
using kestro::Value;

namespace {

Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

// Adds no entry when the asset module is absent. The text in classe has to name the registered
// variant the entry stands for.
void TOvexDPTransfPatObjBase::GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                        const char* classe, const char* caption) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add(classe);
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\05 Transferências\\";
    a.Caption = caption;
    a.MenuIndex = 1;
    a.VerificaSelecao = "CodigoEmpresa";
}

// CriarParametros, npqPowerParamParamChange and ValidarDado all reach the destination parameter
// through this name, so the answer must not change during the life of the object.
std::string TOvexDPTransfPatObjBase::AliasDestino() const {
    return GetTipoLocal() == 1 ? "pCodigoLocalFisico" : "pCodigoCentroCusto";
}

// Caption, dictionary and alias of the destination hang on the same GetTipoLocal test; a new kind
// of place would need a branch in each of them.
void TOvexDPTransfPatObjBase::CriarParametros() {
    const bool local = GetTipoLocal() == 1;
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(local ? "Transferir Item por Local Físico" : "Transferir Item por Centro de Custo");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    p.AddParam({.Alias = "pTipoTransf",
                .Caption = "Transferência",
                .Kind = TnParamKind::Combo,
                .Items = "Total=1;Parcial Múltiplos=2",
                .Default = "1",
                .Required = true,
                .Order = 1});
    // The coalesce keeps items whose BAIXADO is null in the lookup, since in SQL a null compared
    // with '1' is not true. The filter only narrows the choice; ValidarDado checks the item again.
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
    p.AddParam({.Alias = AliasDestino(),
                .Caption = local ? "Local Físico de Destino" : "Centro de Custo de Destino",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = local ? "CODIGOLOCALFISICO" : "CODIGOCENTROCUSTO",
                .Required = true,
                .Order = 4});
    // Supplier and invoice number are optional, and Gravar stores null for them when they are left
    // out.
    p.AddParam({.Alias = "pCodigoPessoa", .Caption = "Fornecedor", .Kind = TnParamKind::Inteiro, .Order = 5});
    p.AddParam({.Alias = "pNumeroNF", .Caption = "Número NF", .Kind = TnParamKind::Inteiro, .Dictionary = "DICNUMERICO",
                .Order = 6});
    CriarParamConfirmar();
}

void TOvexDPTransfPatObjBase::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // the move opens transaction 1 itself, once its questions are answered
    // Brings the destination field in line with the default type before the user has changed
    // anything.
    npqPowerParamParamChange(npqPowerParam().Param("pTipoTransf"));
}

void TOvexDPTransfPatObjBase::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (!kestro::SameText(item.Alias(), "pTipoTransf")) return;
    // The total move asks for its one place; the multiple one takes its places from the dialog.
    npqPowerParam().Param(AliasDestino()).SetAtivo(kestro::Trim(item.AsString()) == "1");
}

// Needs company, item and move date already read, because the last two queries compare with
// FDataTransf.
void TOvexDPTransfPatObjBase::CarregarValoresDisponiveis() {
    kestro::db::Database& db = GetContext().Db();
    const kestro::Values item = db.PegarValoresCampo("PATRIMONIOOBJCTB", "CODIGOESTAB, DATALCTOPAT, BAIXADO",
                                                     "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                                                     {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}});
    // A null branch stands for a missing row, so the method stops before converting the other
    // values.
    if (item[0].IsNull())
        throw EnParam("pCodigoPatrimonioObjCtb",
                      "Item não encontrado. Número do lançamento: " + std::to_string(FCodigoPatrimonioObjCtb));
    FEstab = item[0].AsInt();
    FDataItem = item[1].AsDate();
    // A source whose rest went on into an item split off by a partial write-off shows that rest as
    // available, but it left already.
    FItemBaixado = !item[2].IsNull() && kestro::Trim(item[2].AsString()) == "1";
    // What is still open on the item. A total move writes exactly these amounts, and a multiple
    // one has to add up to them.
    const pack::TnDisponivelItem disponivel = pack::DisponivelItem(GetContext(), FCodigoEmpresa, FCodigoPatrimonioObjCtb);
    FQuantidadeDisponivel = disponivel.Quantidade;
    FValorPatrimonioDisponivel = disponivel.Valor;
    // Where the distribution the move starts from lies: before the move's day, so that a move that
    // replaces its day's rows records where those came from, not where they went.
    const std::string tabela = GetNomeTabela(), coluna = GetNomeCampoCodigo();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)},
                                        {"D", Value(FDataTransf)}};
    // The inner query finds the latest date strictly before the move, and min settles on one place
    // when that date has several rows. With places 4 and 7 on 10/01 and a move on 15/03, the
    // result is 4, even if rows of 15/03 already exist.
    const Value anterior = db.PegarValorCampo(
        tabela, "min(" + coluna + ")",
        "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = (select max(DATALCTOPAT) from " +
            tabela + " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT < :D)",
        chave);
    // Without earlier rows the origin is 0, as when the move falls on the day of the item's first
    // share rows.
    FCodigoAnterior = anterior.IsNull() ? 0 : anterior.AsInteger();
    FSubstituir = db.PegarTemRegistro(tabela, "DATALCTOPAT",
                                      "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = :D", chave);
}

// Parameters come first, then the item's state, then the checks that need both. The first check
// that fails throws, mostly as an EnParam tied to the parameter to correct, and nothing has been
// written by then.
void TOvexDPTransfPatObjBase::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FTipoTransf = int(ParamInteiro("pTipoTransf", 1));
    FCodigoPatrimonioObjCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    FDataTransf = ParamData("pDataTransf");
    // Goes unused for the multiple type, whose places come from the dialog.
    FCodigoDestino = ParamInteiro(AliasDestino());
    CarregarValoresDisponiveis();

    // Compared in cents, so that a remainder such as 0.001 left by floating-point sums counts as
    // nothing.
    if (kestro::EmCentavos(FValorPatrimonioDisponivel) == 0 || FItemBaixado)
        throw EnParam("pCodigoPatrimonioObjCtb", "Este item já foi baixado completamente!");
    // The item's own date is still accepted; only an earlier one is refused.
    if (FDataTransf < FDataItem)
        throw EnParam("pDataTransf", "A data de transferência não pode ser menor do que a data de lançamento do item!");
    pack::VerificarLimitesData(GetContext(), FCodigoEmpresa, FEstab, FDataTransf, "transferência", "pDataTransf");
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataTransf, true))
        throw EnParam("pDataTransf",
                      "Já foi efetuada a apuração nesse período. Exclua a apuração para poder movimentar o item");
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)},
                                        {"D", Value(FDataTransf)}};
    // A write-off on the very day of the move blocks it as well. The available amounts are net of
    // write-offs, so a move dated before one would place the reduced amounts on a day when the
    // item still had more.
    if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ",
                            "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATABAIXA >= :D", chave))
        throw EnParam("pDataTransf",
                      "Este item contém uma baixa posterior ou igual a esta data, impedindo assim a transferência!");
    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    // Both distributions go forward in step: a later move of either blocks a move of the other.
    struct Dimensao {
        const char* Chave;
        const char* Tabela;
        int Tipo;
        const char* Posterior;
        const char* NaoUsa;
    };
    // One entry for each distribution: its setting, its share table, its GetTipoLocal number and
    // the two refusal texts.
    const Dimensao dimensoes[] = {
        {"UtilCentroCusto", "PATRIMONIOOBJCCUSTO", 2,
         "Este item contém uma transferência de centro de custo com data posterior a esta data! As transferências  "
         "devem ser sempre feitas sequêncialmente em ordem cronológica!",
         "A empresa não está configurada para utilizar o centro de custo! Não é possível realizar o processo!"},
        {"UtilLocalFisico", "PATRIMONIOOBJLFISICO", 1,
         "Este item contém uma transferência de local físico com data posterior a esta data! As transferências  "
         "devem ser sempre feitas sequêncialmente em ordem cronológica!",
         "A empresa não está configurada para utilizar o local físico! Não é possível realizar o processo!"},
    };
    for (const Dimensao& d : dimensoes) {
        // Checked for both distributions, whichever is being moved. A cost-centre move on 10/03
        // fails when a physical-location row is dated 12/03, while a row of 10/03 does not block
        // it, as the comparison is strict.
        if (estab.AsBoolean(FCodigoEmpresa, FEstab, d.Chave)) {
            if (db.PegarTemRegistro(d.Tabela, "DATALCTOPAT",
                                    "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT > :D", chave))
                throw EnParam("pDataTransf", d.Posterior);
        } else if (d.Tipo == GetTipoLocal()) {
            // A distribution the branch does not use matters only when it is the one being moved;
            // the other is passed over without a message.
            throw EnParam("pCodigoPatrimonioObjCtb", d.NaoUsa);
        }
    }
    if (FTipoTransf == 1) {
        // The exception is turned into an EnParam, so that its message is tied to the destination
        // field. Places of a multiple move are not checked here, since they are not known yet.
        try {
            pack::TOvexDMTransfMult::VerificarLugar(GetContext(), FCodigoEmpresa, GetTipoLocal(), FCodigoDestino);
        } catch (const kestro::Exception& e) {
            throw EnParam(AliasDestino(), e.Message());
        }
    }
}

std::vector<pack::TnLinhaDistribuicao> TOvexDPTransfPatObjBase::Destinos() {
    // One row with all that is left, so the sum check in Executar holds by construction.
    if (FTipoTransf == 1) return {{FCodigoDestino, FQuantidadeDisponivel, FValorPatrimonioDisponivel}};
    kestro::TnDataModulePtr dm = GetContext().CriarDMNovo("TOvexDMTransfMult");
    // The dialog is created by its name as text, so the cast confirms that the expected class came
    // back.
    auto* dialogo = dynamic_cast<pack::TOvexDMTransfMult*>(dm.get());
    if (!dialogo) throw kestro::Exception("Distribuição por centro de custo e local físico indisponível.");
    dialogo->SetCodigoEmpresa(FCodigoEmpresa);
    dialogo->SetCodigoPatrimonioObjCtb(FCodigoPatrimonioObjCtb);
    dialogo->SetQuantidade(FQuantidadeDisponivel);
    dialogo->SetValorPatrimonio(FValorPatrimonioDisponivel);
    dialogo->SetTipoLocal(GetTipoLocal());
    // Beside the grid, the distribution the move starts from.
    dialogo->CarregarOrigem(FCodigoPatrimonioObjCtb, FDataTransf);
    // Leaving the dialog without confirming ends the process by exception, before Gravar opens the
    // transaction.
    if (!dialogo->Mostrar()) throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    return dialogo->Linhas();
}

// Keep the order: what can still be refused comes first, then the write, then the messages and the
// refresh of the registers.
void TOvexDPTransfPatObjBase::Executar() {
    TnDMPowerParam::Executar();
    if (FSubstituir &&
        !pack::ConfirmarMovimento(GetContext(), "Já houve uma transferência para este item nesta data. Deseja excluir "
                                                "estes registros e gerar novos?"))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    const std::vector<pack::TnLinhaDistribuicao> destinos = Destinos();
    // What is written adds up to what the item has, whoever filled the rows.
    long long quantidade = 0, centavos = 0;
    // Summed as whole cents, since sums of doubles drift. For an item of 100.00, rows of 33.33,
    // 33.33 and 33.34 give 3333 + 3333 + 3334 = 10000 and pass; three rows of 33.33 give 9999 and
    // are refused.
    for (const pack::TnLinhaDistribuicao& d : destinos) {
        quantidade += d.Quantidade;
        centavos += kestro::EmCentavos(d.Valor);
    }
    // Too little is refused as well as too much: a move has to place the whole remainder of the
    // item.
    if (quantidade != FQuantidadeDisponivel || centavos != kestro::EmCentavos(FValorPatrimonioDisponivel))
        throw EnParam("pCodigoPatrimonioObjCtb",
                      fmt::format("A distribuição informada (quantidade {}, valor {}) não confere com o disponível do "
                                  "item (quantidade {}, valor {}).",
                                  quantidade, kestro::FormatarValorBr(double(centavos) / 100.0), FQuantidadeDisponivel,
                                  kestro::FormatarValorBr(FValorPatrimonioDisponivel)));
    Gravar(destinos);
    // Reported once committed: nothing is said to be moved that a failure took back.
    for (const pack::TnLinhaDistribuicao& d : destinos) MensagemObjInserido(d);
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

// Table and column names cannot be bound as parameters, so they are joined into the SQL from the
// fixed names of the subclass; the values are bound.
void TOvexDPTransfPatObjBase::Gravar(const std::vector<pack::TnLinhaDistribuicao>& destinos) {
    const std::string tabela = GetNomeTabela(), coluna = GetNomeCampoCodigo();
    // Delete and inserts share one transaction, so a failed insert also brings back the rows
    // removed for that day.
    pack::ExecutarMovimentoItem(GetContext(), [&] {
        kestro::db::Database& db = GetContext().Db();
        // Has to come before the inserts, which carry the same date and would be deleted along
        // with the old rows.
        if (FSubstituir)
            db.ExecutarSQLDireto("delete from " + tabela +
                                     " where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I and DATALCTOPAT = :D",
                                 {{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}, {"D", Value(FDataTransf)}});
        // The column name also forms the origin column and the parameter names: CODIGOCENTROCUSTO
        // gives CODIGOCENTROCUSTOORIG and :pCODIGOCENTROCUSTOORIG. The table of a subclass needs
        // both columns.
        kestro::db::Statement sqlInserir(
            db, "insert into " + tabela + " (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, " + coluna +
                    ", DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, "
                    "DATAHORAUSUARIO, " + coluna + "ORIG) values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :p" +
                    coluna +
                    ", :pDATALCTOPAT, :pCODIGOPESSOA, :pNUMERONF, :pQUANTIDADE, :pVALORPATRIMONIO, :pCODIGOUSUARIO, "
                    ":pDATAHORAUSUARIO, :p" + coluna + "ORIG)");
        for (const pack::TnLinhaDistribuicao& d : destinos) {
            // The target rows of one move share the origin FCodigoAnterior, even when the earlier
            // distribution covered several places.
            sqlInserir.SetParams({{"pCODIGOEMPRESA", FCodigoEmpresa},
                                  {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjCtb)},
                                  {"p" + coluna, Int64(d.Codigo)},
                                  {"pDATALCTOPAT", Value(FDataTransf)},
                                  {"pCODIGOPESSOA", ParamInteiroOuNulo("pCodigoPessoa")},
                                  {"pNUMERONF", ParamInteiroOuNulo("pNumeroNF")},
                                  {"pQUANTIDADE", d.Quantidade},
                                  {"pVALORPATRIMONIO", d.Valor},
                                  {"pCODIGOUSUARIO", Int64(GetContext().GetGlobals().CodigoUsuario())},
                                  {"pDATAHORAUSUARIO", Value(GetContext().GetClock().Now())},
                                  {"p" + coluna + "ORIG", Int64(FCodigoAnterior)}});
            sqlInserir.Execute();
        }
    });
}

// The place becomes the parent node, with its quantity and value below it.
void TOvexDPTransfPatObjBase::MensagemObjInserido(const pack::TnLinhaDistribuicao& d) {
    const std::string descricao = pack::TOvexDMTransfMult::DescricaoLugar(GetContext(), FCodigoEmpresa, GetTipoLocal(),
                                                                          d.Codigo);
    kestro::TnMsgNode* lugar =
        MsgTree(kestro::ntMsgInformacao, std::string(GetTipoLocal() == 1 ? "Transferido para Local Físico: "
                                                                         : "Transferido para Centro de Custo: ") +
                                             std::to_string(d.Codigo) + " - " + descricao);
    MsgTree(kestro::ntMsgConfirmacao, "Quantidade: " + std::to_string(d.Quantidade), lugar);
    MsgTree(kestro::ntMsgConfirmacao, "Valor do Item: " + kestro::FormatarValorBr(d.Valor), lugar);
}

KESTRO_REGISTER_CLASS(TOvexDPTransfPatObjBase, Process)

} // namespace ovex
