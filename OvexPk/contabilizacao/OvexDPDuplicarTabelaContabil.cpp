/*
 * Copies the accounting tables of one source company, headers in PATTABELACTB and their lines in
 * PATTABELACTBLCTO, to one or more destination companies. ValidarDado asks for confirmation, and
 * Executar then handles the destinations one by one, each in its own transaction. For each it
 * reports the accounts missing from the destination's chart, then copies headers before lines,
 * because a line is inserted only where its header exists. Rows already present in the destination
 * are overwritten only when pAlterarTabelaDestino is on. Progress and warnings hang under one
 * message node per company.
 */
#include "contabilizacao/OvexDPDuplicarTabelaContabil.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnParamKind;

void TOvexDPDuplicarTabelaContabil::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPDuplicarTabelaContabil");
    a.Category = "01 Cadastros\\02 Contabilização";
    a.Caption = "Duplicar Tabela Contábil";
    a.MenuIndex = 40;
}

void TOvexDPDuplicarTabelaContabil::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Duplicar Tabela Contábil");
    p.AddParam({.Alias = "pCodigoEmpresaOri", .Caption = "Empresa Origem", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Hint = "Informe o código da empresa de origem"});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Contas Contábeis", .Kind = TnParamKind::Inteiro, .Dictionary = "CONTACTB",
                .Multiple = true});
    p.AddParam({.Alias = "pCodigoEmpresaDest", .Caption = "Empresa Destino", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Multiple = true, .Hint = "Informe o código da empresa de destino"});
    p.AddParam({.Alias = "pAlterarTabelaDestino", .Caption = "Alterar no Destino", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0", .Required = true,
                .Hint = "Informe sim para alterar as tabelas no destino caso as mesmas já existam"});
}

void TOvexDPDuplicarTabelaContabil::DataModuleCreate() {
    SetMsgTreeExibir(true);
    // The transaction boundary is set in Executar, which opens one guard per destination company.
    SetNaoCriarTrans(true); // each statement stands on its own, as the copy always did
}

void TOvexDPDuplicarTabelaContabil::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    kestro::ui::UserInterface* ui = GetContext().UI();
    // The result is compared as a position in the button list: 0 is Sim, and anything else cancels
    // by raising. With no user interface the answer is taken as 0, so an unattended run goes ahead
    // without asking.
    const int resposta =
        ui ? ui->nMessageDlg("Você está prestes a duplicar as tabelas contábeis. Lembre-se que não há como desfazer as "
                             "alterações sem um Backup do banco de dados. Deseja realmente continuar?",
                             kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao})
           : 0;
    if (resposta != 0) throw kestro::Exception("Cancelado pelo usuário!");
}

// Only reports; the inserts in Executar apply their own test on the destination's chart. It lists
// source accounts with CONTAIMOB = 1 that the destination lacks, whether or not they have a table
// to copy.
void TOvexDPDuplicarTabelaContabil::VerificarContasNaoExistentes(int origem, int destino, const std::string& contas,
                                                                 kestro::TnMsgNode* linhaEmpresa) {
    auto ds = GetContext().Db().ExecutarSQL(
        "select P.CONTACTB from PLANOESPEC P where P.CODIGOEMPRESA = :O and P.CONTAIMOB = 1" +
            kestro::db::FilterInterval("P.CONTACTB", contas) +
            " and not exists (select 1 from PLANOESPEC D where D.CODIGOEMPRESA = :D and D.CONTACTB = P.CONTACTB) "
            "order by P.CONTACTB",
        {{"O", origem}, {"D", destino}});
    kestro::TnMsgNode* titulo = nullptr;
    std::string texto;
    const auto escrever = [&] {
        // The heading is created with the first line of accounts, so a company with nothing
        // missing shows no warning. Later lines reuse the same node.
        if (!titulo)
            titulo = MsgTree(kestro::ntMsgAviso, "Contas não encontradas no destino, as mesmas foram ignoradas: ",
                             linhaEmpresa);
        MsgTree(kestro::ntMsgAviso, texto, titulo);
        texto.clear();
    };
    for (ds->First(); !ds->Eof(); ds->Next()) {
        texto = kestro::Add(texto, std::to_string(ds->FieldByName("CONTACTB").AsInteger()), ", ");
        // The length is tested after the account is added, so a line can pass 250 characters by
        // its last entry. With five-digit accounts, 36 of them take 250 characters and stay
        // pending; the 37th makes 257 and writes the line.
        if (kestro::Utf8Length(texto) > 250) escrever();
    }
    // Writes the accounts left over since the last full line.
    if (!texto.empty()) escrever();
}

void TOvexDPDuplicarTabelaContabil::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    const int origem = int(ParamInteiro("pCodigoEmpresaOri"));
    const std::string contas = kestro::Trim(Param("pContaCtb"));
    const bool alterar = npqPowerParam().Param("pAlterarTabelaDestino").AsBoolean();
    // Only companies with a CFGEMPRESAPAT row qualify, and the source is excluded even if it was
    // selected, so it is never copied onto itself. Choosing just the source therefore ends in the
    // warning below.
    auto destinos = db.ExecutarSQL(
        "select E.CODIGOEMPRESA, E.NOMEEMPRESA from EMPRESA E where exists (select 1 from CFGEMPRESAPAT C where "
        "C.CODIGOEMPRESA = E.CODIGOEMPRESA) and E.CODIGOEMPRESA <> :O" +
            kestro::db::FilterInterval("E.CODIGOEMPRESA", kestro::Trim(Param("pCodigoEmpresaDest"))) +
            " order by E.CODIGOEMPRESA",
        {{"O", origem}});
    if (destinos->IsEmpty()) {
        MsgTree(kestro::ntMsgAviso, "A empresa Destino selecionada não está configurada no Módulo Patrimonial");
        return;
    }
    // The filter names the alias T, so each statement that uses it must call its source table T.
    const std::string filtroContas = kestro::db::FilterInterval("T.CONTACTB", contas);
    for (destinos->First(); !destinos->Eof(); destinos->Next()) {
        const int destino = int(destinos->FieldByName("CODIGOEMPRESA").AsInteger());
        kestro::TnMsgNode* linha = MsgTree(kestro::ntMsgConfirmacao,
                                           kestro::CriarTextoItemEmpresa(destino, destinos->FieldByName("NOMEEMPRESA").AsString()));
        VerificarContasNaoExistentes(origem, destino, contas, linha);
        // A company's tables and lines are copied whole or not at all.
        kestro::db::TransactionGuard transacao(db);
        const kestro::db::NamedParams p{{"O", origem}, {"D", destino}};
        const std::string existeConta =
            " and exists (select 1 from PLANOESPEC PD where PD.CODIGOEMPRESA = :D and PD.CONTACTB = T.CONTACTB)";
        // Adds only the headers the destination lacks, and only for accounts present in its chart.
        // Existing headers keep their description at this step.
        db.ExecutarSQLDireto("insert into PATTABELACTB (CODIGOEMPRESA, CONTACTB, DESCRISAO) select :D, T.CONTACTB, "
                             "T.DESCRISAO from PATTABELACTB T where T.CODIGOEMPRESA = :O" + filtroContas + existeConta +
                                 " and not exists (select 1 from PATTABELACTB X where X.CODIGOEMPRESA = :D2 and "
                                 "X.CONTACTB = T.CONTACTB)",
                             {{"D", destino}, {"O", origem}, {"D2", destino}});
        // Needs no chart test, since it only updates headers that already exist in the
        // destination. Headers inserted just above match as well and receive the same description
        // again.
        if (alterar)
            db.ExecutarSQLDireto("merge into PATTABELACTB X using (select T.CONTACTB, T.DESCRISAO from PATTABELACTB T "
                                 "where T.CODIGOEMPRESA = :O" + filtroContas + ") S on X.CODIGOEMPRESA = :D and "
                                 "X.CONTACTB = S.CONTACTB when matched then update set X.DESCRISAO = S.DESCRISAO",
                                 p);
        db.ExecutarSQLDireto(
            "insert into PATTABELACTBLCTO (CODIGOEMPRESA, CONTACTB, SEQ, CODIGOESTAB, TIPOLANCAMENTO, NATUREZA, "
            "CONTACTBLCTO, CODIGOHISTCTB, COMPLHISTCTB, LOTE, REGRAVALORLCTOCTB) select :D, T.CONTACTB, T.SEQ, "
            "T.CODIGOESTAB, T.TIPOLANCAMENTO, T.NATUREZA, T.CONTACTBLCTO, T.CODIGOHISTCTB, T.COMPLHISTCTB, T.LOTE, "
            "T.REGRAVALORLCTOCTB from PATTABELACTBLCTO T where T.CODIGOEMPRESA = :O" + filtroContas +
                " and exists (select 1 from PATTABELACTB X where X.CODIGOEMPRESA = :D2 and X.CONTACTB = T.CONTACTB) "
                "and not exists (select 1 from PATTABELACTBLCTO Y where Y.CODIGOEMPRESA = :D3 and Y.CONTACTB = "
                "T.CONTACTB and Y.SEQ = T.SEQ)",
            {{"D", destino}, {"O", origem}, {"D2", destino}, {"D3", destino}});
        // Overwrites the lines that share account and SEQ with the source. Destination lines whose
        // SEQ the source does not have are left in place, so the result can hold more lines than
        // the source.
        if (alterar)
            db.ExecutarSQLDireto(
                "merge into PATTABELACTBLCTO Y using (select T.* from PATTABELACTBLCTO T where T.CODIGOEMPRESA = :O" +
                    filtroContas +
                    ") S on Y.CODIGOEMPRESA = :D and Y.CONTACTB = S.CONTACTB and Y.SEQ = S.SEQ when matched then "
                    "update set Y.CODIGOESTAB = S.CODIGOESTAB, Y.TIPOLANCAMENTO = S.TIPOLANCAMENTO, Y.NATUREZA = "
                    "S.NATUREZA, Y.CONTACTBLCTO = S.CONTACTBLCTO, Y.CODIGOHISTCTB = S.CODIGOHISTCTB, Y.COMPLHISTCTB = "
                    "S.COMPLHISTCTB, Y.LOTE = S.LOTE, Y.REGRAVALORLCTOCTB = S.REGRAVALORLCTOCTB",
                p);
        // Committing inside the loop makes each company final on its own: if the third destination
        // fails, the first two stay copied. The "Concluído" node comes after the commit, so it
        // marks only companies whose copy was committed.
        transacao.Commit();
        MsgTree(kestro::ntMsgConfirmacao, "Concluído", linha);
    }
}

KESTRO_REGISTER_CLASS(TOvexDPDuplicarTabelaContabil, Process)

} // namespace ovex
