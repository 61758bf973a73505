/*
 * Swaps the accounts of one first-level group of a company's chart for accounts outside it and
 * takes the old ones out of the chart. CarregarPlanoEspec fills the client dataset with the
 * group's accounts, marks those in use as Tipo 3 and proposes a successor for them; the person
 * completes the rest in the grid, where the dataset's events check what is posted.
 * actGravarExecute then walks the rows, updates the tables of TabelasTroca and calls ExcluirConta,
 * which consults Referencias before it deletes. FCarregando lets the events tell a load from a
 * person's edit, and the queries rely on FCodigoEmpresa being set first.
 */
#include "planos/OvexDPTrocarContaCtbPatrimonio.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <cmath>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// Table, column replaced: in this order, each restricted to the company and the old account.
constexpr std::pair<const char*, const char*> TabelasTroca[] = {
    {"PATRIMONIOOBJCTB", "CONTACTB"},    {"PATRIMONIOENCCTB", "CONTACTB"},
    {"PATRIMONIOENCCCUSTO", "CONTACTB"}, {"PATRIMONIOENCLFISICO", "CONTACTB"},
    {"TABELACTBPAT", "CONTACTB"},        {"PATENCCONTACONTABIL", "CONTACTB"},
    {"PATBEMCONTACONTABIL", "CONTACTB"}, {"PATTABELACTBLCTO", "CONTACTBLCTO"},
    // The rule's lines hang on its key, which the database carries to them.
    {"PATTABELACTB", "CONTACTB"},        {"PATTABELACTBLCTOCTB", "CONTACTB"},
};

// Where else the suite and the module keep an account: a chart row still named here stays.
constexpr std::pair<const char*, const char*> Referencias[] = {
    {"PATBEMCONTACONTABIL", "CONTACTB"},      {"PATENCCONTACONTABIL", "CONTACTB"},
    {"PATTRANSFBEMCONTACONTABIL", "CONTACTB"}, {"PATCFGBEM", "CONTACTBENCARGO"},
    {"PATRIMONIOOBJCTB", "CONTACTB"},         {"PATRIMONIOOBJCTB", "CONTACTBENCARGO"},
    {"PATRIMONIOENCCTB", "CONTACTB"},         {"PATRIMONIOENCCCUSTO", "CONTACTB"},
    {"PATRIMONIOENCLFISICO", "CONTACTB"},     {"TABELACTBPAT", "CONTACTB"},
    {"PATTABELACTB", "CONTACTB"},             {"PATTABELACTBLCTO", "CONTACTBLCTO"},
    {"PATTABELACTBLCTOCTB", "CONTACTB"},      {"LCTOCTB", "CONTACTBDEB"},
    {"LCTOCTB", "CONTACTBCRED"},
};

// Turns a field value into an account number, with null as 0, which actGravarExecute reads as no
// new account. Rounding turns a value held as 1233.9999999 into 1234, where a plain cast would cut
// it to 1233.
std::int64_t Conta(const Value& v) {
    return v.IsNull() ? 0 : std::llround(v.AsFloat());
}

} // namespace

void TOvexDPTrocarContaCtbPatrimonio::GerarPrincAction(kestro::app::ActionList& list,
                                                       const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPTrocarContaCtbPatrimonio");
    a.Category = "15 Utilitários\\100 Plano de Contas";
    a.Caption = "Trocar Contas Contábeis dos Itens";
    a.MenuIndex = 1;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPTrocarContaCtbPatrimonio::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Trocar Contas Contábeis dos Itens");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Required = true, .Order = 0});
    // The group is entered as an integer but used as text: Grupo returns it trimmed and
    // CondicaoGrupo matches it against the first level of the classification, so 2 selects both 2
    // and 2.01.
    p.AddParam({.Alias = "pGrupo",
                .Caption = "Grupo",
                .Kind = TnParamKind::Inteiro,
                .Dictionary = "DICINTEIRO2",
                .Required = true,
                .Hint = "Informe o grupo do plano de contas que deseja relacionar",
                .Order = 1});
}

void TOvexDPTrocarContaCtbPatrimonio::DataModuleCreate() {
    // The replacement and the group's removal are two transactions of their own: a failure of
    // the second never takes back the first.
    SetNaoCriarTrans(true);
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeScrollParam(false);
    SetActionGravar(true);
    SetActionCancelar(true);
    SetAutoSizeField("DescrConta");
    SetPesquisa(false);
    CriarCampos();
    CriarTab("Contas Contábeis para Manutenção", "nClientDataSet");
    SetTemAlteracao(false);
}

// Defines the rows held in memory and the rules for editing them. ContaCtbNova is the one column
// opened for editing; the hidden Tipo carries the chart's TIPOCONTA, or 3 for an account in use.
void TOvexDPTrocarContaCtbPatrimonio::CriarCampos() {
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({{.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .DisplayLabel = "Empresa",
                       .Visible = false},
                      {.Name = "Tipo", .Type = TnFieldType::Integer, .DisplayLabel = "Tipo", .Visible = false},
                      {.Name = "ContaCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Origem"},
                      {.Name = "DescrConta", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição"},
                      {.Name = "ContaCtbNova", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"}});
    kestro::TnGerenteDBGrid& grade = Gerente();
    kestro::ConfigurarGridFields(grade);
    grade.SetColunasEditaveis("ContaCtbNova");
    // Accounts in use in green once they have their new account, black while they wait for it;
    // titles and accounts without assets in grey, as they take none.
    grade.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                               kestro::TnEstiloCelula& estilo) {
        if (linha.Valor("Tipo").AsInteger() != 3) estilo.CorFonte = "#808080";
        else if (!linha.Valor("ContaCtbNova").IsNull()) estilo.CorFonte = "#008000";
        else estilo.CorFonte = "#000000";
    });
    // The load decides which rows exist, so inserting and deleting are refused to the person.
    // CarregarPlanoEspec appends to this same dataset through the same events and gets past them
    // by setting FCarregando.
    ds.BeforeInsert = [this](TnClientDataSet&) {
        if (!FCarregando) throw kestro::Exception("Não é permitido incluir registro nesta tabela!");
    };
    ds.BeforeDelete = [this](TnClientDataSet&) {
        if (!FCarregando) throw kestro::Exception("Não é permitido excluir registro nesta tabela!");
    };
    // An exception here stops the post, so a refused account never reaches the stored row. Rows
    // posted by the load skip the check: their proposals come from a query that already demands an
    // analytic account outside the group.
    ds.BeforePost = [this](TnClientDataSet& d) {
        if (!FCarregando) ValidarNovaConta(d);
    };
    ds.AfterPost = [this](TnClientDataSet&) {
        if (!FCarregando) SetTemAlteracao(true);
    };
}

std::string TOvexDPTrocarContaCtbPatrimonio::Grupo() const {
    return kestro::Trim(const_cast<TOvexDPTrocarContaCtbPatrimonio*>(this)->Param("pGrupo"));
}

// Builds the SQL condition for one classification column, or its complement when dentro is false.
// The text names two parameters, so whoever runs it must bind pGrupo and also pGrupoFilhas, the
// group followed by .% for its descendants. coluna is pasted in unchanged and has to be a column
// name written in the code.
std::string TOvexDPTrocarContaCtbPatrimonio::CondicaoGrupo(const char* coluna, bool dentro) const {
    // The whole first level: group 1 is "1" and "1.…", never "10.…".
    const std::string c = fmt::format("({0} = :pGrupo or {0} like :pGrupoFilhas)", coluna);
    // The parentheses make the negation cover both tests: for group 1 it rejects 1 and 1.02 and
    // lets 10.02 through. Without them it would negate the equality alone.
    return dentro ? c : "not " + c;
}

void TOvexDPTrocarContaCtbPatrimonio::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
}

void TOvexDPTrocarContaCtbPatrimonio::Executar() {
    TnDMPowerParamTab::Executar();
    if (FCodigoEmpresa == 0) FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    CarregarPlanoEspec();
    nClientDataSet().First();
}

std::int64_t TOvexDPTrocarContaCtbPatrimonio::PegarNovaConta(const std::string& descricao) {
    auto rows = GetContext().Db().ExecutarSQL(
        "select P.CONTACTB from PLANOESPEC P where P.CODIGOEMPRESA = :pCODIGOEMPRESA and Upper(P.DESCRCONTA) = "
        ":pDescrConta and " +
            CondicaoGrupo("P.CLASSIFCONTA", false) + " and P.TIPOCONTA = 2 order by P.CLASSIFCONTA",
        {{"pCODIGOEMPRESA", FCodigoEmpresa},
         {"pDescrConta", kestro::UpperCase(kestro::Trim(descricao))},
         {"pGrupo", Grupo()},
         {"pGrupoFilhas", Grupo() + ".%"}});
    return rows->IsEmpty() ? 0 : rows->Field(0).AsInteger();
}

void TOvexDPTrocarContaCtbPatrimonio::CarregarPlanoEspec() {
    TnClientDataSet& ds = nClientDataSet();
    // The destructor clears FCarregando on every way out. Left set after an exception, it would
    // let the person insert, delete and post rows unchecked.
    struct Carga {
        TOvexDPTrocarContaCtbPatrimonio& P;
        explicit Carga(TOvexDPTrocarContaCtbPatrimonio& p) : P(p) { P.FCarregando = true; }
        ~Carga() { P.FCarregando = false; }
    } carga(*this);
    ds.SetIndexFieldNames("");
    ds.EmptyDataSet();
    ds.FieldByName("ContaCtb").SetReadOnly(false);
    ds.FieldByName("DescrConta").SetReadOnly(false);
    // Accounts in use by assets of either structure are the ones that need a new account.
    auto rows = GetContext().Db().ExecutarSQL(
        "select P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, P.DESCRCONTA, "
        "(select count(*) from PATRIMONIOOBJCTB M where M.CODIGOEMPRESA = P.CODIGOEMPRESA and M.CONTACTB = "
        "P.CONTACTB) + (select count(*) from PATBEMCONTACONTABIL A where A.CODIGOEMPRESA = P.CODIGOEMPRESA and "
        "A.CONTACTB = P.CONTACTB) Movimento from PLANOESPEC P where P.CODIGOEMPRESA = :pCODIGOEMPRESA and " +
            CondicaoGrupo("P.CLASSIFCONTA", true),
        {{"pCODIGOEMPRESA", FCodigoEmpresa}, {"pGrupo", Grupo()}, {"pGrupoFilhas", Grupo() + ".%"}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        ds.Append();
        ds.FieldByName("CodigoEmpresa").SetAsInteger(FCodigoEmpresa);
        ds.FieldByName("Tipo").SetValue(rows->FieldByName("TIPOCONTA"));
        ds.FieldByName("ContaCtb").SetAsInteger(rows->FieldByName("CONTACTB").AsInteger());
        ds.FieldByName("DescrConta")
            .SetAsString(kestro::Trim(rows->FieldByName("CLASSIFCONTA").AsString()) + "   " +
                         kestro::Trim(rows->FieldByName("DESCRCONTA").AsString()));
        // The query adds two counts, so use in either table is enough: 0 and 4 give 4, and the row
        // becomes Tipo 3. This overwrites the chart's own type, and the grid colours,
        // ValidarNovaConta and actGravarExecute all test for this 3.
        if (rows->FieldByName("MOVIMENTO").AsInteger() != 0) {
            ds.FieldByName("Tipo").SetAsInteger(3);
            const std::int64_t nova = PegarNovaConta(rows->FieldByName("DESCRCONTA").AsString());
            if (nova != 0) ds.FieldByName("ContaCtbNova").SetAsInteger(nova);
        }
        ds.Post();
    }
    // DescrConta starts with the classification, so within each Tipo the rows follow the chart's
    // order as text. Accounts in use, being Tipo 3, come after the unused analytic ones, which
    // keep 2.
    ds.SetIndexFieldNames("Tipo;DescrConta");
    ds.First();
    ds.FieldByName("ContaCtb").SetReadOnly(true);
    ds.FieldByName("DescrConta").SetReadOnly(true);
    SetTemAlteracao(false);
}

// Throws a field error at the first rule broken. An empty ContaCtbNova passes, so a choice can be
// taken back; the old account then stays in place and, if it is in use, keeps the group from being
// offered for removal.
void TOvexDPTrocarContaCtbPatrimonio::ValidarNovaConta(TnClientDataSet& ds) {
    const kestro::TnField& nova = ds.FieldByName("ContaCtbNova");
    if (nova.IsNull()) return;
    if (ds.FieldByName("Tipo").AsInteger() != 3)
        throw kestro::EnField("ContaCtbNova",
                              "Está conta não pode ser relacionada pois é uma conta título ou sem movimento!");
    // The new account must be an analytic account of this company's chart, outside the group
    // that is being left.
    auto conta = GetContext().Db().ExecutarSQL(
        "select TIPOCONTA, case when " + CondicaoGrupo("CLASSIFCONTA", true) +
            " then 1 else 0 end NOGRUPO from PLANOESPEC where CODIGOEMPRESA = :E and CONTACTB = :C",
        {{"pGrupo", Grupo()}, {"pGrupoFilhas", Grupo() + ".%"}, {"E", FCodigoEmpresa}, {"C", Value(static_cast<long long>(Conta(nova.Value())))}});
    if (conta->IsEmpty())
        throw kestro::EnField("ContaCtbNova", fmt::format("A conta {} não existe no plano de contas da empresa {}!",
                                                          Conta(nova.Value()), FCodigoEmpresa));
    if (conta->FieldByName("TIPOCONTA").AsInteger() != 2)
        throw kestro::EnField("ContaCtbNova", fmt::format("A conta {} é sintética: informe uma conta analítica!",
                                                          Conta(nova.Value())));
    if (conta->FieldByName("NOGRUPO").AsInteger() == 1)
        throw kestro::EnField("ContaCtbNova",
                              fmt::format("A conta {} pertence ao grupo {} que está sendo substituído!",
                                          Conta(nova.Value()), Grupo()));
}

// Runs inside the caller's transaction, so the exception for a remaining use also undoes what was
// done for earlier accounts. Referencias is wider than TabelasTroca: an account still named in
// LCTOCTB, which the replacement does not touch, stops the whole save. The value returned goes
// into the callers' totals.
long long TOvexDPTrocarContaCtbPatrimonio::ExcluirConta(std::int64_t conta) {
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"CODIGOEMPRESA", FCodigoEmpresa},
                                        {"CONTACTB", Value(static_cast<long long>(conta))}};
    for (const auto& [tabela, coluna] : Referencias)
        if (db.PegarTemRegistro(tabela, coluna, fmt::format("CODIGOEMPRESA = :CODIGOEMPRESA and {} = :CONTACTB", coluna),
                                chave))
            throw kestro::Exception(fmt::format("A conta {} ainda é utilizada em {} e não pode ser excluída do plano "
                                                "de contas.",
                                                conta, tabela));
    return db.ExecutarSQLDireto("delete from PLANOESPEC where CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
                                chave);
}

void TOvexDPTrocarContaCtbPatrimonio::actGravarExecute() {
    TnDMPowerParamTab::actGravarExecute();
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    // A row still being edited is posted first, so its account goes through ValidarNovaConta
    // before the transaction opens; if it is refused, nothing has been written yet.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    kestro::db::Database& db = GetContext().Db();
    long long alteracoes = 0;
    bool grupoInteiro = true;
    try {
        kestro::db::TransactionGuard transacao(db);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const std::int64_t velha = Conta(ds.FieldByName("ContaCtb").Value());
            const std::int64_t nova = Conta(ds.FieldByName("ContaCtbNova").Value());
            // A row without a new account is left alone. Only Tipo 3 clears grupoInteiro, because
            // titles and unused accounts take no successor and do not stand in the way of removing
            // the group.
            if (nova == 0) {
                if (ds.FieldByName("Tipo").AsInteger() == 3) grupoInteiro = false;
                continue;
            }
            const int empresa = int(ds.FieldByName("CodigoEmpresa").AsInteger());
            // Old accounts are loaded from the group and new ones are checked to lie outside it,
            // so no row's new account is the old one of a later row and the order of rows does not
            // change the result. The updates must come before ExcluirConta, which would otherwise
            // still find the old account in these tables.
            for (const auto& [tabela, coluna] : TabelasTroca)
                alteracoes += db.ExecutarSQLDireto(
                    fmt::format("update {0} set {1} = :NOVA where CODIGOEMPRESA = :CODIGOEMPRESA and {1} = :VELHA",
                                tabela, coluna),
                    {{"NOVA", Value(static_cast<long long>(nova))},
                     {"CODIGOEMPRESA", empresa},
                     {"VELHA", Value(static_cast<long long>(velha))}});
            alteracoes += ExcluirConta(velha);
        }
        transacao.Commit();
    } catch (const std::exception& e) {
        throw kestro::Exception(std::string("Houveram erros na operação, atualização cancelada.\r\n") + e.what());
    }
    kestro::ui::UserInterface* ui = GetContext().UI();
    if (ui) ui->nShowMessage(fmt::format("Foram realizadas {} alterações com sucesso!", alteracoes));
    SetTemAlteracao(false);
    // Removing the group needs a person's consent, so the save ends here when there is no
    // interface to ask through, as it does while an account in use lacks a successor.
    if (!grupoInteiro || !ui) return;
    if (ui->nMessageDlg("Deseja excluir todas as contas do grupo " + Grupo() + "?", kestro::ui::TipoDlg::Confirmacao,
                        {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}, 1) == 0)
        ExcluirGrupo();
    CarregarPlanoEspec();
}

// Reads the group again from the chart, since the save has already deleted the replaced accounts,
// and removes what is left, titles included. One account refused by ExcluirConta cancels the
// removal of them all.
void TOvexDPTrocarContaCtbPatrimonio::ExcluirGrupo() {
    kestro::db::Database& db = GetContext().Db();
    long long excluidas = 0;
    try {
        kestro::db::TransactionGuard transacao(db);
        auto contas = db.ExecutarSQL("select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCODIGOEMPRESA and " +
                                         CondicaoGrupo("CLASSIFCONTA", true),
                                     {{"pCODIGOEMPRESA", FCodigoEmpresa}, {"pGrupo", Grupo()},
                                      {"pGrupoFilhas", Grupo() + ".%"}});
        for (contas->First(); !contas->Eof(); contas->Next())
            excluidas += ExcluirConta(contas->Field(0).AsInteger());
        transacao.Commit();
    } catch (const std::exception& e) {
        throw kestro::Exception(std::string("Houveram erros na operação, exclusão cancelada. Será necessário fazer "
                                            "a exclusão manual das contas.\r\n") +
                                e.what());
    }
    if (kestro::ui::UserInterface* ui = GetContext().UI())
        ui->nShowMessage(fmt::format("Foram excluídas {} contas contábeis com sucesso!", excluidas));
}

// The open edit is dropped first; the reload then discards accounts posted to the grid but not
// saved, and proposes successors afresh.
void TOvexDPTrocarContaCtbPatrimonio::actCancelarExecute() {
    TnDMPowerParamTab::actCancelarExecute();
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return;
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    CarregarPlanoEspec();
}

KESTRO_REGISTER_CLASS(TOvexDPTrocarContaCtbPatrimonio, Process)

} // namespace ovex
