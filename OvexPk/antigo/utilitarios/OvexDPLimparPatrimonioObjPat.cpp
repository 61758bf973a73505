/*
 * Deletes the asset items of a company that match a set of filters, leaving out those that
 * something else still depends on. ValidarDado puts the main filters in fields, and Filtro turns
 * them and the optional parameters into one SQL fragment that several queries in Executar share.
 * Executar loads the selection, narrows it by situation, reads what blocks a deletion and then, in
 * one transaction, deletes item by item from the highest code down. Blocked items are reported and
 * skipped without stopping the others, while an error undoes the whole run.
 */
#include "OvexPk/antigo/utilitarios/OvexDPLimparPatrimonioObjPat.h"

#include "pack/antigo/MovimentoItem.h"
#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Inclusao.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <map>
#include <set>
#include <vector>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

namespace {

// Used in two places: when the filters match nothing, and when the situation filter removes what
// they matched.
constexpr const char* MsgNenhumItem = "Não foram encontrados itens com estes filtros! Processo Cancelado!";

// The rows that hang on an item and go with it.
constexpr const char* TabelasDoItem[] = {"PATRIMONIOOBJPERC", "PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO",
                                         "PATRIMONIOOBJBAIXA"};

// Tells an optional filter left blank from one with a value. Blanks alone count as empty, but "0"
// is a value and does add its condition.
bool Preenchido(const std::string& texto) { return !kestro::Trim(texto).empty(); }

} // namespace

void TOvexDPLimparPatrimonioObjPat::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPLimparPatrimonioObjPat");
    a.Category = "999 Antigo Patrimonial\\05 Utilitários\\100 Item";
    a.Caption = "Limpar Itens";
    a.MenuIndex = 1;
    a.VerificaSelecao = PegarVerificaSelecao();
}

void TOvexDPLimparPatrimonioObjPat::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Limpar Itens");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 2});
    // The numbers in Items are what ValidarDado receives. Zero adds no condition, and 1 or 2 is
    // compared directly with TIPOPATRIMONIO in Filtro.
    p.AddParam({.Alias = "pTipo", .Caption = "Tipo", .Kind = TnParamKind::Combo,
                .Items = "Todos=0;Aquisição=1;Reavaliação=2", .Default = "0", .Required = true, .Order = 3});
    // Unlike pTipo, this one does not reach the SQL: Executar applies it in memory, because being
    // written off can also follow from the sum of the write-offs.
    p.AddParam({.Alias = "pSituacao", .Caption = "Situação", .Kind = TnParamKind::Combo,
                .Items = "Todos=0;Ativos=1;Baixados=2", .Default = "0", .Required = true, .Order = 4});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 5});
    p.AddParam({.Alias = "pValorMinimo", .Caption = "Valor Mínimo", .Kind = TnParamKind::Float,
                .Dictionary = "DICVALOR", .Order = 6});
    p.AddParam({.Alias = "pValorMaximo", .Caption = "Valor Máximo", .Kind = TnParamKind::Float,
                .Dictionary = "DICVALOR", .Order = 7});
    p.AddParam({.Alias = "pCodigoUsuario", .Caption = "Usuário", .Kind = TnParamKind::Inteiro, .Order = 8});
    CriarParamConfirmar();
}

void TOvexDPLimparPatrimonioObjPat::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // the run opens its own transaction
}

// Has to run before Executar, which uses the fields set here. The account, value and user filters
// have no field; Filtro reads them from the parameters again.
void TOvexDPLimparPatrimonioObjPat::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    SetCodigoEmpresa(int(ParamInteiro("pCodigoEmpresa")));
    SetDataInicial(ParamData("pDataInicial"));
    SetDataFinal(ParamData("pDataFinal"));
    SetTipo(int(ParamInteiro("pTipo")));
    SetSituacao(int(ParamInteiro("pSituacao")));
    if (FCodigoEmpresa <= 0) throw kestro::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A data final não pode ser menor que a data inicial!");
    // The two limits are compared only when both were typed, so a minimum or a maximum on its own
    // is accepted, and so are equal values.
    if (Preenchido(Param("pValorMinimo")) && Preenchido(Param("pValorMaximo")) &&
        ParamValor("pValorMaximo") < ParamValor("pValorMinimo"))
        throw kestro::EnParam("pValorMaximo", "O valor máximo não pode ser menor que o valor mínimo!");
    // An empty answer means that the user may work in this period; any other text is the
    // explanation and is appended to the error.
    const std::string limite =
        pack::ControleUsuario(GetContext()).VerificarLimiteUsuarioLctoPat(FCodigoEmpresa, 1, FDataInicial, FDataFinal, false);
    if (!limite.empty())
        throw kestro::Exception("Data inválida pois este usuário é limitado no módulo Patrimônio." + limite);
}

// Builds the part of the statement that follows "from PATRIMONIOOBJCTB PC", so the caller has to
// use the alias PC. The matching values are appended to params, and the same list must go with the
// text wherever it is used, including inside a subquery.
std::string TOvexDPLimparPatrimonioObjPat::Filtro(kestro::db::NamedParams& params) {
    std::string sql;
    // A join, since the type belongs to the object and not to the item. It has to be written
    // before the where clause that the other conditions extend.
    if (FTipo != 0) {
        sql += " join PATRIMONIOOBJ PO on PO.CODIGOEMPRESA = PC.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJ = "
               "PC.CODIGOPATRIMONIOOBJ and PO.TIPOPATRIMONIO = :pTipo";
        params.push_back({"pTipo", FTipo});
    }
    // This where is unconditional, which lets the optional filters below simply start with "and".
    // Both dates are included.
    sql += " where PC.CODIGOEMPRESA = :pCodigoEmpresa and PC.DATALCTOPAT between :pDataInicial and :pDataFinal";
    params.push_back({"pCodigoEmpresa", FCodigoEmpresa});
    params.push_back({"pDataInicial", FDataInicial});
    params.push_back({"pDataFinal", FDataFinal});
    const std::string contas = kestro::Trim(Param("pContaCtb"));
    // The returned condition is appended as it is. A failure to read the account list is raised
    // again against pContaCtb, with the typed text, so that the error points to the right field.
    if (!contas.empty()) {
        try {
            sql += kestro::db::FiltroInclusion("PC.CONTACTB", contas);
        } catch (const kestro::Exception& e) {
            throw kestro::EnParam("pContaCtb", e.Message() + ": " + contas);
        }
    }
    if (Preenchido(Param("pValorMinimo"))) {
        sql += " and PC.VALORPATRIMONIO >= :pValorMinimo";
        params.push_back({"pValorMinimo", ParamValor("pValorMinimo")});
    }
    if (Preenchido(Param("pValorMaximo"))) {
        sql += " and PC.VALORPATRIMONIO <= :pValorMaximo";
        params.push_back({"pValorMaximo", ParamValor("pValorMaximo")});
    }
    if (Preenchido(Param("pCodigoUsuario"))) {
        sql += " and PC.CODIGOUSUARIO = :pCodigoUsuario";
        params.push_back({"pCodigoUsuario", ParamInteiro("pCodigoUsuario")});
    }
    return sql;
}

// Deletes the company's objects that have no item and returns how many went. It is not limited to
// the selection. Executar calls it inside its transaction, so the exception raised here also
// undoes the item deletions.
int TOvexDPLimparPatrimonioObjPat::RemoverObjetosPerdidos() {
    const char* sql = "delete from PATRIMONIOOBJ O where O.CODIGOEMPRESA = :pCodigoEmpresa and not exists (select "
                      "C.CODIGOPATRIMONIOOBJ from PATRIMONIOOBJCTB C where C.CODIGOEMPRESA = O.CODIGOEMPRESA and "
                      "C.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ)";
    // The failing statement is added to the message, after the database's own text.
    try {
        return int(GetContext().Db().ExecutarSQLDireto(sql, {{"pCodigoEmpresa", FCodigoEmpresa}}));
    } catch (const std::exception& e) {
        throw kestro::Exception(std::string(e.what()) + "\r\nProblemas ao limpar objetos perdidos:\r\n" + sql);
    }
}

void TOvexDPLimparPatrimonioObjPat::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    // A refusal returns before anything is read or changed.
    if (!pack::ConfirmarMovimento(GetContext(),
                                  "ATENÇÃO: Antes de executar esta rotina, certifique-se de ter efetuado uma ou mais cópias "
                                  "de segurança da base de dados.\r\nDeseja realmente efetuar a limpeza dos itens desta "
                                  "empresa?"))
        return;

    kestro::db::NamedParams params;
    const std::string filtro = Filtro(params);
    struct Item {
        std::int64_t Codigo, Objeto;
        kestro::Date Data;
        std::int64_t Valor; // cents
        bool Baixado;
    };
    // Keyed by item code, which gives the deletion loop its descending order and keeps one entry
    // for a code even if the query returned it more than once.
    std::map<std::int64_t, Item> selecao;
    {
        auto ds = db.ExecutarSQL("select PC.CODIGOPATRIMONIOOBJCTB, PC.CODIGOPATRIMONIOOBJ, PC.DATALCTOPAT, "
                                 "PC.VALORPATRIMONIO, PC.BAIXADO from PATRIMONIOOBJCTB PC" + filtro,
                                 params);
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            selecao.emplace(row[0].AsInteger(), Item{row[0].AsInteger(), row[1].AsInteger(), row[2].AsDate(),
                                                     kestro::EmCentavos(row[3].AsFloat()),
                                                     kestro::Trim(row[4].AsString()) == "1"});
        }
    }
    if (selecao.empty()) {
        MsgTree(kestro::ntMsgErro, MsgNenhumItem);
        return;
    }
    if (FSituacao != 0) {
        // Written off: flagged so, or its write-offs took its whole value.
        auto ds = db.ExecutarSQL("select B.CODIGOPATRIMONIOOBJCTB, sum(B.VALORBAIXA) from PATRIMONIOOBJBAIXA B where "
                                 "B.CODIGOEMPRESA = :pCodigoEmpresa and B.CODIGOPATRIMONIOOBJCTB in (select "
                                 "PC.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB PC" + filtro +
                                 ") group by B.CODIGOPATRIMONIOOBJCTB",
                                 params);
        // Compared in whole cents, so decimal noise cannot decide. An item of 1,000.00 with
        // write-offs of 400.00 and 600.00 reaches 100000 against 100000 and counts as written off
        // even without the flag; with 999.99 in total it does not. Items without write-offs are
        // absent here and keep what the flag says.
        for (int r = 0; r < ds->RecordCount(); ++r) {
            auto it = selecao.find(ds->Row(std::size_t(r))[0].AsInteger());
            if (it != selecao.end() && kestro::EmCentavos(ds->Row(std::size_t(r))[1].AsFloat()) >= it->second.Valor)
                it->second.Baixado = true;
        }
        // Situation 2 keeps the written-off items and 1 the others. The iterator comes from erase
        // when an entry goes, because the erased one is no longer valid.
        for (auto it = selecao.begin(); it != selecao.end();)
            it = (it->second.Baixado != (FSituacao == 2)) ? selecao.erase(it) : std::next(it);
        if (selecao.empty()) {
            MsgTree(kestro::ntMsgErro, MsgNenhumItem);
            return;
        }
    }

    // What keeps an item, read once for the whole selection.
    std::set<std::int64_t> apurados, aglutinados, lancados;
    // Start and end of the calculated periods, compared with the item's date in impedimento.
    std::vector<std::pair<kestro::Date, kestro::Date>> meses;
    {
        // The company parameter appears twice in this text, here and inside the filter; the single
        // entry that Filtro added serves both.
        auto ds = db.ExecutarSQL("select distinct E.CODIGOPATRIMONIOOBJCTB from PATRIMONIOENCCTB E where "
                                 "E.CODIGOEMPRESA = :pCodigoEmpresa and E.CODIGOPATRIMONIOOBJCTB in (select "
                                 "PC.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJCTB PC" + filtro + ")",
                                 params);
        for (int r = 0; r < ds->RecordCount(); ++r) apurados.insert(ds->Row(std::size_t(r))[0].AsInteger());
        auto grupos = db.ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJCTBORI from PATRIMONIOOBJGRUPO "
                                     "where CODIGOEMPRESA = :pCodigoEmpresa",
                                     {{"pCodigoEmpresa", FCodigoEmpresa}});
        // Both sides of a merge are blocked, the resulting item and the one merged into it.
        for (int r = 0; r < grupos->RecordCount(); ++r) {
            aglutinados.insert(grupos->Row(std::size_t(r))[0].AsInteger());
            aglutinados.insert(grupos->Row(std::size_t(r))[1].AsInteger(-1));
        }
        // The legacy entries carry the item in their origin key ("PAT", the date, the letter, the
        // item in ten digits); the current structure's entries are those with link rows.
        auto chaves = db.ExecutarSQL("select distinct L.CHAVEORIGEM from LCTOCTB L where L.CODIGOEMPRESA = "
                                     ":pCodigoEmpresa and L.CHAVEORIGEM like 'PAT%' and not exists (select 1 from "
                                     "PATTABELACTBLCTOCTB R where R.CODIGOEMPRESA = L.CODIGOEMPRESA and R.CHAVELCTOCTB "
                                     "= L.CHAVELCTOCTB)",
                                     {{"pCodigoEmpresa", FCodigoEmpresa}});
        // "PAT", eight characters of date and one letter take twelve positions, so the item starts
        // at index 12 and a usable key has at least 13 characters. An ending of "0000000123" gives
        // item 123; keys whose ending is not a positive number are skipped.
        for (int r = 0; r < chaves->RecordCount(); ++r) {
            const std::string chave = kestro::Trim(chaves->Row(std::size_t(r))[0].AsString());
            if (chave.size() < 13) continue;
            const auto item = kestro::ParseInteiroBr(chave.substr(12));
            if (item && *item > 0) lancados.insert(*item);
        }
        auto apuracoes = db.ExecutarSQL("select DATAINICIAL, DATAFINAL from PERIODOAPURADOPAT where CODIGOEMPRESA = "
                                        ":pCodigoEmpresa",
                                        {{"pCodigoEmpresa", FCodigoEmpresa}});
        for (int r = 0; r < apuracoes->RecordCount(); ++r)
            meses.emplace_back(apuracoes->Row(std::size_t(r))[0].AsDate(), apuracoes->Row(std::size_t(r))[1].AsDate());
    }
    // Returns the first reason that keeps the item, or an empty text when it may go. The sets were
    // read beforehand, but the first check asks the database afresh for a reason: it must see the
    // deletions already made in this run. If item 50 was made from item 20, deleting 50 first
    // frees 20; if 50 is kept, 20 is kept with it.
    const auto impedimento = [&](const Item& item) -> std::string {
        if (db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ",
                                "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTBORI = :I",
                                {{"E", FCodigoEmpresa}, {"I", item.Codigo}}))
            return "pois ele gera itens apartir dele que não serão deletados!";
        if (apurados.count(item.Codigo)) return "pois já existe apuração para este bem!";
        // Blocks by date even when the item itself has no charge: one entered on 15/05 stays if
        // 01/05 to 31/05 was calculated. Both ends count.
        for (const auto& [de, ate] : meses)
            if (de <= item.Data && item.Data <= ate) return "pois já existe apuração no mês do seu lançamento!";
        if (aglutinados.count(item.Codigo)) return "pois ele faz parte de uma aglutinação!";
        if (lancados.count(item.Codigo)) return "pois já existem lançamentos contábeis deste item!";
        return "";
    };

    int deletados = 0, perdidos = 0;
    db.StartTransaction(1, true, false);
    try {
        // Declared inside the try, like the statements below, so on an error they are destroyed
        // before the handler reaches RollBack.
        kestro::db::Savepoint escrita(db);
        // Prepared once and run again with new parameters for each item, rather than built anew
        // inside the loop.
        std::vector<std::unique_ptr<kestro::db::Statement>> dependentes;
        for (const char* tabela : TabelasDoItem)
            dependentes.push_back(std::make_unique<kestro::db::Statement>(
                db, fmt::format("delete from {} where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = "
                                ":pCodigoPatrimonioObjCtb",
                                tabela)));
        // These LCTOBEM rows are kept and only lose their link to the deleted item.
        kestro::db::Statement sqlUpdateCIAP(db, "update LCTOBEM set CODIGOPATRIMONIOOBJCTB = null where CODIGOEMPRESA = "
                                                ":pCodigoEmpresa and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
        kestro::db::Statement sqlDeletarObjCtb(db, "delete from PATRIMONIOOBJCTB where CODIGOEMPRESA = :pCodigoEmpresa "
                                                   "and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb");
        kestro::db::Statement sqlDeletarObj(db, "delete from PATRIMONIOOBJ where CODIGOEMPRESA = :pCodigoEmpresa and "
                                                "CODIGOPATRIMONIOOBJ = :pCodigoPatrimonioObj");
        // From the highest code down: an item made from another goes before it.
        for (auto it = selecao.rbegin(); it != selecao.rend(); ++it) {
            const Item& item = it->second;
            // A blocked item gives a warning and the loop goes on, so the run can commit with part
            // of the selection still in place.
            if (const std::string motivo = impedimento(item); !motivo.empty()) {
                MsgTree(kestro::ntMsgAviso, fmt::format("Não foi possível deletar o item: {} {}", item.Codigo, motivo));
                continue;
            }
            const kestro::db::NamedParams chave{{"pCodigoEmpresa", FCodigoEmpresa},
                                                {"pCodigoPatrimonioObjCtb", item.Codigo}};
            // The rows that refer to the item are deleted or unlinked before the item's own row is
            // removed.
            for (auto& s : dependentes) {
                s->SetParams(chave);
                s->Execute();
            }
            sqlUpdateCIAP.SetParams(chave);
            sqlUpdateCIAP.Execute();
            sqlDeletarObjCtb.SetParams(chave);
            deletados += int(sqlDeletarObjCtb.Execute());
            // Asked after the item's deletion, so an object goes with its last item and stays
            // while another item, selected or not, still belongs to it.
            if (!db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJ = :O",
                                     {{"E", FCodigoEmpresa}, {"O", item.Objeto}})) {
                sqlDeletarObj.SetParams({{"pCodigoEmpresa", FCodigoEmpresa}, {"pCodigoPatrimonioObj", item.Objeto}});
                sqlDeletarObj.Execute();
            }
        }
        // The loop has already removed the objects it emptied, so this count covers those that had
        // no items beforehand.
        perdidos = RemoverObjetosPerdidos();
        escrita.Release();
        db.Commit(1);
    } catch (const kestro::EAbort&) {
        // An abort is undone and passed on as it came; the other branch adds the cancellation text
        // to the cause.
        db.RollBack(1);
        throw;
    } catch (const std::exception& e) {
        db.RollBack(1);
        throw kestro::Exception(pack::MsgOperacaoCancelada + std::string(e.what()));
    }
    // Shown even when every selected item was blocked; the two counts hang below it only when they
    // are above zero.
    kestro::TnMsgNode* raiz = MsgTree(kestro::ntMsgConfirmacao, "Operação concluída com sucesso!");
    if (deletados > 0) MsgTree(kestro::ntMsgConfirmacao, "Itens deletados: " + std::to_string(deletados), raiz);
    if (perdidos > 0) MsgTree(kestro::ntMsgConfirmacao, "Objetos perdidos deletados: " + std::to_string(perdidos), raiz);
    // Runs after the commit, so a run that was undone does not get here.
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

KESTRO_REGISTER_CLASS(TOvexDPLimparPatrimonioObjPat, Process)

} // namespace ovex
