/*
 * Turns pending rows of MOVTO_IMOB_DRAVIK into asset movements by driving two child processes, one
 * for write-offs and one for transfers. ValidarDado copies the panel into fields, and
 * GetSQLDadosIntegracao builds from them either the rows that match an asset of the company or
 * those that match no asset. Executar only warns about the unmatched rows and then works through
 * the matched ones. The children write to this process's message tree, and its error count decides
 * whether a row is marked with SIT = 1 or rolled back.
 */
#include "movimentos/OvexTransfBaixaBemVantrel.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/MsgTree.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

void TOvexTransfBaixaBemVantrel::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context& context) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    // Internal use always gets the action. Otherwise a database must be there and EhVantrel must
    // hold; the database is tested first, so EhVantrel is not called without one.
    if (!context.GetGlobals().EhUsoInterno() && !(context.Database() && pack::EhVantrel(context))) return;
    kestro::app::TnAction& a = list.Add("TOvexTransfBaixaBemVantrel");
    a.Category = "01 Movimentos";
    a.Caption = "Transferências e Baixas do Patrimonial";
    a.MenuIndex = 30;
    a.MenuSeparador = true;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexTransfBaixaBemVantrel::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Transferências e Baixas do Patrimonial");
    // The values 2 and 1 are the codes GetSQLDadosIntegracao looks for. Choosing both puts no
    // condition on the kind.
    p.AddParam({.Alias = "pTipoRequisicao", .Caption = "Tipo da Requisição", .Kind = TnParamKind::CheckList,
                .Items = "Baixa=2;Transferência=1", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCodigoFilial", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CodigoEstab",
                .Order = 2});
    p.AddParam({.Alias = "pNumeroBem", .Caption = "Bem", .Kind = TnParamKind::Inteiro, .Dictionary = "CodigoBem",
                .Order = 3});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTB", .Order = 4});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Order = 5});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Order = 6});
}

void TOvexTransfBaixaBemVantrel::DataModuleCreate() {
    SetNaoCriarTrans(true); // each movement is a transaction of its own
    SetMsgTreeExibir(true);
}

void TOvexTransfBaixaBemVantrel::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Kept as one text such as "2;1", which the query builder splits again.
    FTipoRequisicao = kestro::Join(npqPowerParam().Param("pTipoRequisicao").AsList(), ";");
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoEstab = int(ParamInteiro("pCodigoFilial"));
    // A default Date in either field means that side of the period is open, and the query then
    // leaves out its condition.
    FDataIncial = ParamData("pDataInicial");
    FDataFinal = ParamData("pDataFinal");
    FContaCtb = ParamInteiro("pContaCtb");
    // The asset key is 64-bit: read whole, never through a narrower type.
    FCodigoBem = ParamInteiro("pNumeroBem");
    if (FCodigoEmpresa == 0) throw kestro::EnParam("pCodigoEmpresa", "O Código da Empresa informado não é válido!");
    if (FTipoRequisicao.empty()) throw kestro::EnParam("pTipoRequisicao", "Informe o tipo da requisição.");
    // Compared only when both ends are given. Equal dates pass and select a single day.
    if (FDataIncial != kestro::Date() && FDataFinal != kestro::Date() && FDataFinal < FDataIncial)
        throw kestro::EnParam("pDataFinal", "A data final não pode ser menor que a data inicial!");
}

// Adds to params exactly the names that appear in the returned text, so the two must be used
// together and each call needs a list of its own. With comBem the rows join to an asset of the
// company; without it they are the ones for which no asset exists.
std::string TOvexTransfBaixaBemVantrel::GetSQLDadosIntegracao(kestro::db::NamedParams& params, bool comBem) const {
    std::string sql = comBem ? "select M.MOVIMOBDVK_ID, M.TP_REQ, P.CODIGOBEM, M.DT, M.CD_UNID_DEST, "
                               "M.CD_TPCENTATIV_DEST, M.CD_AREA_DEST, M.DESCR from MOVTO_IMOB_DRAVIK M join PATBEM P on "
                               "P.NUMEROBEM = M.NRO_IMOB and P.ADICAO = M.ADICAO_IMOB and P.CODIGOEMPRESA = "
                               ":pCodigoEmpresa where coalesce(M.SIT, 0) <> 1"
                             // The movements no asset of any company answers to.
                             : "select M.MOVIMOBDVK_ID, M.NRO_IMOB, M.ADICAO_IMOB from MOVTO_IMOB_DRAVIK M where "
                               "coalesce(M.SIT, 0) <> 1 and not exists (select 1 from PATBEM P where P.NUMEROBEM = "
                               "M.NRO_IMOB and P.ADICAO = M.ADICAO_IMOB)";
    // The unmatched query has no company placeholder, so the value is bound only for the other
    // one.
    if (comBem) params.push_back({"pCodigoEmpresa", FCodigoEmpresa});
    const std::vector<std::string> tipos = kestro::Split(FTipoRequisicao, ';');
    const bool baixa = std::find(tipos.begin(), tipos.end(), "2") != tipos.end();
    const bool transferencia = std::find(tipos.begin(), tipos.end(), "1") != tipos.end();
    // Kind 2 is a write-off and any other a transfer.
    if (baixa && !transferencia) sql += " and M.TP_REQ = 2";
    // A null kind counts as a transfer, in line with Executar, which reads null as 0 and sends
    // everything but 2 to the transfer process. Without the coalesce those rows would vanish when
    // only transfers are chosen.
    if (transferencia && !baixa) sql += " and coalesce(M.TP_REQ, 0) <> 2";
    // The branch filters by the movement's destination, not by where the asset is now.
    if (FCodigoEstab != 0) {
        sql += " and M.CD_UNID_DEST = :pCodigoEstab";
        params.push_back({"pCodigoEstab", FCodigoEstab});
    }
    if (FDataIncial != kestro::Date()) {
        sql += " and M.DT >= :pDataInicial";
        params.push_back({"pDataInicial", FDataIncial});
    }
    if (FDataFinal != kestro::Date()) {
        sql += " and M.DT <= :pDataFinal";
        params.push_back({"pDataFinal", FDataFinal});
    }
    if (FContaCtb != 0) {
        sql += " and M.NRO_CONTACTB = :pContaCtb";
        params.push_back({"pContaCtb", FContaCtb});
    }
    // The alias P belongs to the outer query only when it joins PATBEM, so the unmatched query
    // cannot take this condition.
    if (comBem && FCodigoBem != 0) {
        sql += " and P.CODIGOBEM = :pCodigoBem";
        params.push_back({"pCodigoBem", FCodigoBem});
    }
    // Rows come in ascending key order, so several movements of one asset are applied in that
    // order.
    return sql + " order by M.MOVIMOBDVK_ID";
}

void TOvexTransfBaixaBemVantrel::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    // Runs on every exit, including a query that throws: it takes the shared tree away from both
    // children, finalizes them and closes the progress display. Each pointer is tested first
    // because it may be empty.
    struct Fim {
        TOvexTransfBaixaBemVantrel& P;
        kestro::TnPtr<kestro::TnDMPowerParam> Baixa, Transf;
        ~Fim() {
            for (auto* p : {&Baixa, &Transf})
                if (*p) {
                    (*p)->SetMsgTreeLista(nullptr);
                    (*p)->Finalizar();
                }
            P.ProgressoDestruir();
        }
    } fim{*this, kestro::CriarProcessoNovo(GetContext(), "TOvexDPBaixarPatBem"),
          kestro::CriarProcessoNovo(GetContext(), "TOvexDPTransferirPatBem")};
    kestro::TnMsgTree& arvore = GetMsgTree();
    fim.Baixa->SetMsgTreeLista(&arvore);
    fim.Transf->SetMsgTreeLista(&arvore);

    // The unmatched rows are read only to be reported. Nothing is written for them, so the next
    // run finds them pending again.
    kestro::db::NamedParams semBemParams;
    const auto semBem = db.ExecutarSQL(GetSQLDadosIntegracao(semBemParams, false), semBemParams);
    for (int r = 0; r < semBem->RecordCount(); ++r) {
        const kestro::Values& row = semBem->Row(std::size_t(r));
        MsgTree(kestro::ntMsgAviso, fmt::format("Movimentação {}: o bem número {} adição {} não está cadastrado; a "
                                                "movimentação continua pendente.",
                                                row[0].AsInteger(), row[1].AsInteger(), row[2].AsInteger()));
    }
    kestro::db::NamedParams params;
    const auto curIntegracao = db.ExecutarSQL(GetSQLDadosIntegracao(params, true), params);
    progresso.ConfigurarProgressoTotal(curIntegracao->RecordCount());
    // A single unmatched row is enough to make the closing message a warning, even if every
    // matched row succeeds.
    bool falhou = semBem->RecordCount() > 0;
    int integrados = 0;
    for (int r = 0; r < curIntegracao->RecordCount(); ++r) {
        // Columns are read by position, in the order of the select list: 0 key, 1 kind, 2 asset, 3
        // date, 4 destination unit, 5 cost centre, 6 area, 7 description. A column inserted in the
        // query shifts these indexes.
        const kestro::Values& row = curIntegracao->Row(std::size_t(r));
        const std::int64_t id = row[0].AsInteger();
        const std::string bem = std::to_string(row[2].AsInteger());
        // Movements are dated on the first day of their month: one of 17 May is applied as of 1
        // May.
        const kestro::Date mes = kestro::StartOfTheMonth(row[3].AsDate());
        // Both marks are taken anew for each movement, since the tree keeps the messages of the
        // earlier ones.
        const std::size_t errosAntes = arvore.Erros(), raizesAntes = arvore.RootCount();
        progresso.SetTextoTotal("Processando - Cód. Bem: " + bem);
        std::string motivo;
        // The movement and its mark stand or fall together.
        db.StartTransaction(1, true, false);
        try {
            // A null kind reads as 0 and goes to the transfer process.
            kestro::TnDMPowerParam& p = row[1].AsInteger(0) == 2 ? *fim.Baixa : *fim.Transf;
            p.SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
            p.SetParam("pCodigoBem", bem);
            if (&p == fim.Baixa.get()) {
                p.SetParam("pTipoBaixa", "2");
                p.SetParam("pDataBaixa", mes.FormatBr());
                // The description is trimmed and cut to 75 before the prefix is added, so the
                // whole text can be longer than that.
                p.SetParam("pSumaria", "Baixa referente ao Bem: " +
                                           std::string(kestro::CortarUtf8(kestro::Trim(row[7].AsString()), 75)));
                p.SetParam("pChaveLctoFisSai", "-1");
            } else {
                p.SetParam("pDataTransferencia", mes.FormatBr());
                // A null destination is passed as empty text and not as "0". The transfer panel
                // declares this parameter as required.
                p.SetParam("pCodigoEstab", row[4].IsNull() ? "" : std::to_string(row[4].AsInteger()));
                // An empty account makes the transfer skip its check of the account type and
                // leaves the account out of its comparison with the current place.
                p.SetParam("pContaCTB", "");
                p.SetParam("pCodigoCentroCusto", kestro::Trim(row[5].AsString()));
                p.SetParam("pCodigoLocalFisico", kestro::Trim(row[6].AsString()));
                p.SetParam("pRelacionarDoc", "0");
            }
            p.Executar();
            // The called processes tell a refusal in the shared tree and return.
            if (arvore.Erros() == errosAntes) {
                // Written before the commit, in the same transaction. SIT = 1 is what both queries
                // exclude, so a marked row is not picked up again.
                db.ExecutarSQLDireto("update MOVTO_IMOB_DRAVIK set SIT = 1 where MOVIMOBDVK_ID = :ID", {{"ID", id}});
                db.Commit(1);
                ++integrados;
            } else {
                // Looks only at the root messages this movement added. With 5 roots before and 7
                // after, it examines numbers 5 and 6, and the last error among them becomes the
                // reason.
                for (std::size_t i = raizesAntes; i < arvore.RootCount(); ++i)
                    if (arvore.Root(i).Tipo() == kestro::ntMsgErro) motivo = arvore.Root(i).Texto();
                db.RollBack(1);
            }
        } catch (const std::exception& e) {
            // Also reached when the update of the mark or the commit throws, and the exception's
            // text becomes the reason.
            db.RollBack(1);
            motivo = e.what();
        }
        if (!motivo.empty()) {
            falhou = true;
            MsgTree(kestro::ntMsgErro, "Encontrado Problema ao Fazer a Integração do Bem: " + bem + "! " +
                                           " Mensagem Original: " + motivo);
        }
        progresso.IncProgressoTotal();
    }
    if (falhou)
        MsgTree(kestro::ntMsgAviso, "Os Bens Relacionados acima não foram integrados! Favor verificar.");
    else
        MsgTree(kestro::ntMsgConfirmacao, "A integração foi realizada com sucesso!");
    // Skipped when no movement was applied.
    if (integrados > 0) GetContext().Classes().AtualizarDM("TOvexDMPATCREDITODACON", "", 0);
}

KESTRO_REGISTER_CLASS(TOvexTransfBaixaBemVantrel, Process)

} // namespace ovex
