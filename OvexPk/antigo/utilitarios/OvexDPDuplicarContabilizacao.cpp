/*
 * Copies a source branch's posting rows to each chosen destination branch. Executar first loads
 * the source rows, the destination branches and the keys already present there. For each branch it
 * then checks the company's accounts, gathers the rows to write in cdsGravar and saves them in a
 * transaction of their own. The source must be loaded before ChecarEmpresa or
 * GetFiltroContasDestino is called, since both walk curContabOrigem. The loaded sets and the
 * per-company results belong to one run, and Liberar drops them at its start and end.
 */
#include "OvexPk/antigo/utilitarios/OvexDPDuplicarContabilizacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/DataSetUtil.h"
#include "kestro/data/Field.h"
#include "kestro/data/GravarCDS.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

namespace {

constexpr const char* Pergunta =
    "Você está prestes a duplicar as contabilizações entre os estabelecimentos. Lembre-se que não há como desfazer "
    "as alterações sem um Backup do banco de dados. Deseja realmente continuar?";
constexpr const char* Tabela = "TABELACTBPAT";
// Key columns handed to GravarCDS. curContaDestino identifies rows by the same three values, in
// the order company, branch, account, so both sides must change together.
constexpr const char* Chave = "CODIGOEMPRESA;CONTACTB;CODIGOESTAB;";
// The engine takes at most 1,500 values in one list.
constexpr std::size_t TamanhoLote = 500;

// The accounts of the twelve posting lines, copied with the row and checked with it.
constexpr const char* ContasDasLinhas[] = {
    "CONTACTBDEBENC",      "CONTACTBCREDENC",          "CONTACTBREAVCUSTO",          "CONTACTBVENDACUSTO",
    "CONTACTBPERDACUSTO",  "CONTACTBBAIXAENC",         "CONTACTBTRANSFENCFILIAIS",   "CONTACTBTRANSFCUSTOFILIAIS",
    "CONTACTBDEBITOPIS",   "CONTACTBDEBITOCOFINS",     "CONTACTBCREDITOPIS",         "CONTACTBCREDITOCOFINS"};

// Runs `sql` (its account list written "in (%s)") over `contas` in lots, every value bound.
template <class F>
void PorLotes(kestro::db::Database& db, const std::string& sql, const kestro::db::NamedParams& params,
              const std::vector<std::int64_t>& contas, F&& linha) {
    // With 1,200 accounts this makes three queries, for positions 0-499, 500-999 and 1000-1199.
    // With none it makes no query, so an empty "in ()" is never built. An "order by" in the SQL
    // sorts within one lot only, which is why the callers collect the results in sets.
    for (std::size_t inicio = 0; inicio < contas.size(); inicio += TamanhoLote) {
        const std::size_t fim = std::min(contas.size(), inicio + TamanhoLote);
        // Each lot starts from the caller's parameters again; reusing the previous lot's list
        // would bind its accounts a second time under the same names.
        kestro::db::NamedParams valores = params;
        std::vector<std::string> nomes;
        for (std::size_t i = inicio; i < fim; ++i) {
            // Names count from the start of the lot, so they run from :pConta0 to :pConta499 at
            // most in every lot.
            nomes.push_back(fmt::format(":pConta{}", i - inicio));
            valores.push_back({fmt::format("pConta{}", i - inicio), Value(static_cast<long long>(contas[i]))});
        }
        std::string texto = sql;
        // Replaces the first "%s" only. The SQL must contain one, since replacing at a position
        // that was not found throws.
        texto.replace(texto.find("%s"), 2, kestro::Join(nomes, ", "));
        auto ds = db.ExecutarSQL(texto, valores);
        for (ds->First(); !ds->Eof(); ds->Next()) linha(*ds);
    }
}

} // namespace

TOvexDPDuplicarContabilizacao::TOvexDPDuplicarContabilizacao(kestro::app::Context& context)
    : TnDMPowerParam(context) {}

// Defined where TnClientDataSet is a complete type; the header only forward declares it, and the
// unique_ptr members need it whole to delete it.
TOvexDPDuplicarContabilizacao::~TOvexDPDuplicarContabilizacao() = default;

void TOvexDPDuplicarContabilizacao::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPDuplicarContabilizacao");
    a.Category = "Antigo Patrimonial\\01 Cadastros\\02 Contabilização";
    a.Caption = "Duplicar Contabilização";
    a.MenuIndex = 2;
}

void TOvexDPDuplicarContabilizacao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Duplicar Contabilização");
    p.AddParam({.Alias = "pCodigoEmpresaOri", .Caption = "Empresa Origem", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Hint = "Informe o código da empresa de origem",
                .Order = 0});
    p.AddParam({.Alias = "pCodigoEstabOri", .Caption = "Filial Origem", .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB", .Required = true, .Hint = "Informe o código da filial de origem",
                .Order = 1, .EmpresaParam = "pCodigoEmpresaOri"});
    p.AddParam({.Alias = "pCodigoEmpresaDest", .Caption = "Empresa Destino", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Multiple = true, .Hint = "Informe o código da empresa de destino",
                .Order = 2});
    // Branch codes repeat across companies: they are those of the destination companies.
    p.AddParam({.Alias = "pCodigoEstabDest", .Caption = "Filial Destino", .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB", .Multiple = true, .Hint = "Informe o código da filial de destino",
                .Order = 3, .EmpresaParam = "pCodigoEmpresaDest"});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .LookupFilter = "CONTAIMOB = 1", .Multiple = true,
                .Hint = "Informe as contas contábeis a duplicar", .Order = 4, .EmpresaParam = "pCodigoEmpresaOri"});
    // The default "0" leaves existing destination rows alone; Executar takes only the value 1 as
    // permission to overwrite.
    p.AddParam({.Alias = "pAlterarDestino", .Caption = "Deseja alterar existentes", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0", .Required = true, .Order = 5});
    CriarParamConfirmar();
}

void TOvexDPDuplicarContabilizacao::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // one transaction per destination branch, opened by the run
}

void TOvexDPDuplicarContabilizacao::CarregarContabilizacaoOrigem() {
    // All columns are read because whole rows are copied. The join keeps only accounts marked as
    // fixed-asset accounts in the source company's own chart.
    std::string sql = "select T.* from TABELACTBPAT T join PLANOESPEC P on P.CODIGOEMPRESA = T.CODIGOEMPRESA and "
                      "P.CONTACTB = T.CONTACTB and P.CONTAIMOB = 1 where T.CODIGOEMPRESA = :pCodigoEmpresa and "
                      "T.CODIGOESTAB = :pCodigoEstab";
    const std::string contas = kestro::Trim(Param("pContaCtb"));
    // An account filter that cannot be understood is reported again as an error of pContaCtb,
    // together with the text that was entered.
    try {
        sql += kestro::db::FilterInterval("T.CONTACTB", contas);
    } catch (const kestro::Exception& e) {
        throw kestro::EnParam("pContaCtb", e.Message() + ": " + contas);
    }
    sql += " order by T.CODIGOEMPRESA, T.CODIGOESTAB, T.CONTACTB";
    auto ds = GetContext().Db().ExecutarSQL(
        sql, {{"pCodigoEmpresa", FCodigoEmpresaOrigem}, {"pCodigoEstab", FCodigoEstabOrigem}});
    // Kept as a local copy because the rows are walked many times: to collect accounts, to check
    // each company and once more for each branch that is written.
    curContabOrigem = kestro::CloneCDS(*ds);
    ixContaCtb = ds->ColumnIndex("CONTACTB");
}

void TOvexDPDuplicarContabilizacao::CarregarEmpresasDest() {
    // Only the source branch itself is excluded, so other branches of the source company can be
    // destinations. The left join keeps companies without a CFGEMPRESACTB row; their CODIGOPADRAO
    // is null and ChecarEmpresa then skips the deactivated-account query.
    std::string sql = "select S.CODIGOEMPRESA, E.NOMEEMPRESA, S.CODIGOESTAB, S.APELIDOESTAB, C.CODIGOPADRAO from "
                      "ESTAB S join EMPRESA E on E.CODIGOEMPRESA = S.CODIGOEMPRESA left join CFGEMPRESACTB C on "
                      "C.CODIGOEMPRESA = S.CODIGOEMPRESA where not (S.CODIGOEMPRESA = :pCodigoEmpresa and "
                      "S.CODIGOESTAB = :pCodigoEstab)";
    sql += kestro::db::FilterInterval("E.CODIGOEMPRESA", kestro::Trim(Param("pCodigoEmpresaDest")));
    sql += kestro::db::FilterInterval("S.CODIGOESTAB", kestro::Trim(Param("pCodigoEstabDest")));
    // Executar relies on this order: it opens a new company node whenever the company code
    // changes, so scattered branches would repeat the node.
    sql += " order by S.CODIGOEMPRESA, S.CODIGOESTAB";
    auto ds = GetContext().Db().ExecutarSQL(
        sql, {{"pCodigoEmpresa", FCodigoEmpresaOrigem}, {"pCodigoEstab", FCodigoEstabOrigem}});
    ixCodigoEmpresa = ds->ColumnIndex("CODIGOEMPRESA");
    ixNomeEmpresa = ds->ColumnIndex("NOMEEMPRESA");
    ixCodigoEstab = ds->ColumnIndex("CODIGOESTAB");
    ixApelidoEstab = ds->ColumnIndex("APELIDOESTAB");
    ixCodigoPadrao = ds->ColumnIndex("CODIGOPADRAO");
    curEmpresasDest = kestro::CloneCDS(*ds);
}

void TOvexDPDuplicarContabilizacao::CarregarContabilizacaoDestino() {
    // The "1=1" gives the appended filters a condition to follow. A row dropped by the join cannot
    // pass as new later: ChecarEmpresa applies the same CONTAIMOB test to that account and has the
    // branch refused.
    std::string sql = "select T.CODIGOEMPRESA, T.CODIGOESTAB, T.CONTACTB from TABELACTBPAT T join PLANOESPEC P on "
                      "P.CODIGOEMPRESA = T.CODIGOEMPRESA and P.CONTACTB = T.CONTACTB and P.CONTAIMOB = 1 where 1=1";
    sql += kestro::db::FilterInterval("T.CODIGOEMPRESA", kestro::Trim(Param("pCodigoEmpresaDest")));
    sql += kestro::db::FilterInterval("T.CODIGOESTAB", kestro::Trim(Param("pCodigoEstabDest")));
    sql += kestro::db::FilterInterval("T.CONTACTB", kestro::Trim(Param("pContaCtb")));
    auto ds = GetContext().Db().ExecutarSQL(sql);
    curContaDestino.clear();
    for (ds->First(); !ds->Eof(); ds->Next())
        curContaDestino.emplace(int(ds->Field(0).AsInteger()), int(ds->Field(1).AsInteger()), ds->Field(2).AsInteger());
}

// Works on the row curContabOrigem is standing on, so the caller must have positioned it. A key
// absent from the destination is always copied; a present one is copied only when FAlterarDestino
// is set. If account 500 exists in branch 2 but not in branch 3, a run without overwriting copies
// it to branch 3 only.
bool TOvexDPDuplicarContabilizacao::ValidarContaContabil(int empresa, int estab) {
    const std::int64_t conta = curContabOrigem->Fields(ixContaCtb).AsInteger();
    if (!curContaDestino.count({empresa, estab, conta})) {
        SetTotalInserido(FTotalInserido + 1);
        return true;
    }
    if (!FAlterarDestino) return false;
    SetTotalAlterado(FTotalAlterado + 1);
    return true;
}

// Built on the first call and reused until Liberar. Source rows for accounts 100 and 200 whose
// lines name 300, 100 and 0 give 100, 200, 300. Building it leaves curContabOrigem at its end, so
// callers must go back to the first row before reading.
const std::vector<std::int64_t>& TOvexDPDuplicarContabilizacao::GetFiltroContasDestino() {
    if (FFiltroMontado) return FFiltroContaDestino;
    FFiltroContaDestino.clear();
    std::set<std::int64_t> vistas;
    for (curContabOrigem->First(); !curContabOrigem->Eof(); curContabOrigem->Next()) {
        const std::int64_t conta = curContabOrigem->Fields(ixContaCtb).AsInteger();
        if (vistas.insert(conta).second) FFiltroContaDestino.push_back(conta);
    }
    // The posting lines' accounts must exist at the destination too: a table that names accounts
    // the destination's chart lacks could post nothing there.
    std::set<std::int64_t> linhas;
    // A second pass is needed because an account used in one row's lines may be the key of a later
    // row; all keys must be known before the lines are compared with them.
    for (curContabOrigem->First(); !curContabOrigem->Eof(); curContabOrigem->Next())
        for (const char* campo : ContasDasLinhas) {
            const kestro::TnField& f = curContabOrigem->FieldByName(campo);
            // Null and 0 mean that the line names no account. An account that is also a key is not
            // repeated, and ChecarEmpresa holds it to the stricter test for keys.
            if (!f.IsNull() && f.AsInteger() != 0 && !vistas.count(f.AsInteger())) linhas.insert(f.AsInteger());
        }
    FFiltroContaDestino.insert(FFiltroContaDestino.end(), linhas.begin(), linhas.end());
    FFiltroMontado = true;
    return FFiltroContaDestino;
}

const TOvexDPDuplicarContabilizacao::ContasDestino&
TOvexDPDuplicarContabilizacao::ChecarEmpresa(int empresa, const Value& padrao) {
    // A company with ten destination branches is queried once. The returned reference stays valid
    // while other companies are added, because std::map does not move its elements, but not beyond
    // Liberar.
    if (auto it = FContasEmpresa.find(empresa); it != FContasEmpresa.end()) return it->second;
    kestro::db::Database& db = GetContext().Db();
    ContasDestino c;
    // Only recorded here: the account queries still run for an unconfigured company, so that its
    // other reasons for refusal are listed too.
    c.Configurada = db.PegarTemRegistro("CFGEMPRESAPAT", "CODIGOEMPRESA", "CODIGOEMPRESA = :pCodigoEmpresa",
                                        {{"pCodigoEmpresa", empresa}});
    const std::vector<std::int64_t>& contas = GetFiltroContasDestino();
    // Separates the copied rows' own accounts from those found only in their posting lines,
    // because the two groups face different tests below.
    std::set<std::int64_t> chaves;
    for (curContabOrigem->First(); !curContabOrigem->Eof(); curContabOrigem->Next())
        chaves.insert(curContabOrigem->Fields(ixContaCtb).AsInteger());
    // CONTAEXCLUIDA is searched by company and CODIGOPADRAO together, so without a CODIGOPADRAO
    // there is nothing to look up and no account counts as deactivated.
    if (!padrao.IsNull()) {
        std::set<std::int64_t> desativadas;
        PorLotes(db,
                 "select CONTACTB from CONTAEXCLUIDA where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOPADRAO = "
                 ":pCodigoPadrao and CONTACTB in (%s) order by CONTACTB",
                 {{"pCodigoEmpresa", empresa}, {"pCodigoPadrao", padrao}}, contas,
                 [&](const kestro::db::SQLDataSet& ds) { desativadas.insert(ds.Field(0).AsInteger()); });
        // Walks the account list and not the set, so the messages keep the order of the copy and
        // are not sorted by number.
        for (std::int64_t conta : contas)
            if (desativadas.count(conta)) c.Desativadas.push_back(conta);
    }
    // The table's own accounts must be fixed-asset accounts there; the lines' accounts analytic ones.
    std::set<std::int64_t> presentes;
    PorLotes(db,
             "select CONTACTB, CONTAIMOB, TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and "
             "CONTACTB in (%s) order by CONTACTB",
             {{"pCodigoEmpresa", empresa}}, contas, [&](const kestro::db::SQLDataSet& ds) {
                 const std::int64_t conta = ds.Field(0).AsInteger();
                 // A key account needs CONTAIMOB equal to 1; a line account needs a TIPOCONTA that
                 // is filled in and is not 1. An account with CONTAIMOB 0 and TIPOCONTA 2
                 // therefore serves in a posting line but not as the key of a row.
                 const bool serve = chaves.count(conta) ? ds.Field(1).AsInteger(0) == 1
                                                        : !ds.Field(2).IsNull() && ds.Field(2).AsInteger() != 1;
                 if (serve) presentes.insert(conta);
             });
    // Ausentes collects accounts that the chart lacks as well as those that are there but failed
    // the test above.
    for (std::int64_t conta : contas)
        if (!presentes.count(conta)) c.Ausentes.push_back(conta);
    return FContasEmpresa.emplace(empresa, std::move(c)).first->second;
}

// Names every deactivated account under the branch's node before answering, so one run shows the
// whole list. True means there was none.
bool TOvexDPDuplicarContabilizacao::ValidarContasDesativadas(const ContasDestino& contas, kestro::TnMsgNode* no) {
    for (std::int64_t conta : contas.Desativadas)
        MsgTree(kestro::ntMsgInformacao, fmt::format("Conta {} encontra-se desativada no destino", conta), no);
    return contas.Desativadas.empty();
}

// Same pattern for Ausentes. As the result is cached per company, the messages are repeated under
// each of its branches.
bool TOvexDPDuplicarContabilizacao::ValidarPlanoEspecifico(const ContasDestino& contas, kestro::TnMsgNode* no) {
    for (std::int64_t conta : contas.Ausentes)
        MsgTree(kestro::ntMsgInformacao, fmt::format("Conta {} não encontrada no plano específico", conta), no);
    return contas.Ausentes.empty();
}

void TOvexDPDuplicarContabilizacao::Liberar() {
    cdsGravar.reset();
    curContabOrigem.reset();
    curEmpresasDest.reset();
    curContaDestino.clear();
    FContasEmpresa.clear();
    FFiltroContaDestino.clear();
    // Must be reset along with the list: left true, the next run would get the emptied list back
    // and check no accounts at all.
    FFiltroMontado = false;
    ProgressoDestruir();
}

void TOvexDPDuplicarContabilizacao::Executar() {
    TnDMPowerParam::Executar();
    SetCodigoEmpresaOrigem(int(ParamInteiro("pCodigoEmpresaOri")));
    SetCodigoEstabOrigem(int(ParamInteiro("pCodigoEstabOri")));
    SetAlterarDestino(ParamInteiro("pAlterarDestino") == 1);
    // Without this, a cancellation confirmed in an earlier run would stop this one after its first
    // branch.
    FCancelar = false;
    Liberar(); // what an earlier run left

    kestro::ui::UserInterface* ui = GetContext().UI();
    // With no user interface, or any answer but the first button, the run ends quietly. The guard
    // below does not exist yet, so no closing line is written.
    if (!ui || ui->nMessageDlg(Pergunta, kestro::ui::TipoDlg::Aviso, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao},
                               1) != 0)
        return;

    TempoInicio();
    struct Fim {
        TOvexDPDuplicarContabilizacao& P;
        // The closing line only for a run that ended: an error leaves its own.
        ~Fim() {
            // Runs on every way out after the confirmation, early returns and exceptions included,
            // so no loaded rows outlive the run.
            P.Liberar();
            if (std::uncaught_exceptions() == 0)
                P.MsgTree(kestro::ntMsgConfirmacao, "Operação concluída! Tempo decorrido: " + P.TempoFinal());
        }
    } fim{*this};

    // Loaded first because it can end the run by itself: without source rows the destinations are
    // never queried.
    CarregarContabilizacaoOrigem();
    if (curContabOrigem->IsEmpty()) {
        MsgTree(kestro::ntMsgErro, "Não foram encontradas nenhuma contabilização de origem com parâmetros informados. "
                                   "Processo cancelado.");
        return;
    }
    CarregarEmpresasDest();
    if (curEmpresasDest->IsEmpty()) {
        MsgTree(kestro::ntMsgErro, "Não foram encontradas empresas de destino. Processo cancelado.");
        return;
    }
    CarregarContabilizacaoDestino();

    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarMultiplo();
    progresso.ConfigurarProgressoTotal(curEmpresasDest->RecordCount());
    progresso.ConfigurarProgressoParcial(curContabOrigem->RecordCount());
    progresso.SetTextoParcial("Contas Contábeis");
    // Only sets a flag, which the loop reads once a branch is finished. Cancelling therefore never
    // cuts a branch in half, and answering "Não" lets the run go on.
    progresso.SetOnCancelar([this] {
        kestro::ui::UserInterface* pergunta = GetContext().UI();
        FCancelar = pergunta && pergunta->nMessageDlg("Deseja realmente cancelar a duplicação?",
                                                       kestro::ui::TipoDlg::Confirmacao,
                                                       {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}, 1) == 0;
    });
    cdsGravar = std::make_unique<kestro::TnClientDataSet>("cdsGravar");
    // Built from the source's field definitions, so column i is the same field in both sets; the
    // positional copy further down depends on this.
    cdsGravar->CreateDataSet(curContabOrigem->FieldDefs());
    cdsGravar->SetLogChanges(false);

    kestro::db::Database& db = GetContext().Db();
    int ultimaEmpresa = 0;
    kestro::TnMsgNode* noEmpresa = nullptr;
    std::vector<std::string> gravadas;
    // Clears the note before the first branch; it is rewritten after each commit with the branches
    // saved so far.
    kestro::AnotarGravado("");
    for (curEmpresasDest->First(); !curEmpresasDest->Eof(); curEmpresasDest->Next()) {
        // The buffer is shared by all branches. Rows left from the previous one would be written
        // again with the old company and branch codes.
        kestro::EmptyDataSetCDS(*cdsGravar);
        SetTotalInserido(0);
        SetTotalAlterado(0);
        bool valida = true;
        const int empresa = int(curEmpresasDest->Fields(ixCodigoEmpresa).AsInteger());
        const int estab = int(curEmpresasDest->Fields(ixCodigoEstab).AsInteger());
        const std::string textoEmpresa =
            fmt::format("{:04d} - {}", empresa, curEmpresasDest->Fields(ixNomeEmpresa).AsString());
        if (empresa != ultimaEmpresa) {
            noEmpresa = MsgTree(kestro::ntMsgConfirmacao, textoEmpresa);
            ultimaEmpresa = empresa;
        }
        const std::string textoEstab =
            fmt::format("Filial Destino: {:04d} {}", estab, curEmpresasDest->Fields(ixApelidoEstab).AsString());
        kestro::TnMsgNode* noEstab = MsgTree(kestro::ntMsgConfirmacao, textoEstab, noEmpresa);
        progresso.SetTextoTotal(textoEmpresa + " | " + textoEstab);
        // Marks the branch and its company as failed but does not leave the loop, so the three
        // checks below all run and each reason is shown.
        const auto recusar = [&](const char* texto) {
            MsgTree(kestro::ntMsgErro, texto, noEstab);
            SetarIconErro(noEmpresa);
            SetarIconErro(noEstab);
            valida = false;
        };

        const ContasDestino& contas = ChecarEmpresa(empresa, curEmpresasDest->Fields(ixCodigoPadrao).Value());
        if (!contas.Configurada) recusar("Duplicação cancelada! Empresa sem configuração no módulo Patrimonial.");
        if (!ValidarContasDesativadas(contas, noEstab))
            recusar("Duplicação cancelada! Empresa possúi contas a serem duplicadas que no momento estão desativadas.");
        if (!ValidarPlanoEspecifico(contas, noEstab))
            recusar("Duplicação cancelada! Não foram econtradas algumas contas no plano específico da empresa.");

        if (valida) {
            progresso.ConfigurarProgressoParcial(curContabOrigem->RecordCount());
            progresso.SetTextoParcial("Duplicando Contabilização...");
            for (curContabOrigem->First(); !curContabOrigem->Eof(); curContabOrigem->Next()) {
                if (ValidarContaContabil(empresa, estab)) {
                    cdsGravar->Append();
                    // Copies every column by position and then replaces the company and branch. A
                    // source row 1/1/500 sent to company 7, branch 2 becomes 7/2/500 with its
                    // posting lines unchanged.
                    for (int i = 0; i < curContabOrigem->FieldCount(); ++i)
                        cdsGravar->Fields(i).SetValue(curContabOrigem->Fields(i).Value());
                    cdsGravar->FieldByName("CODIGOEMPRESA").SetAsInteger(empresa);
                    cdsGravar->FieldByName("CODIGOESTAB").SetAsInteger(estab);
                    cdsGravar->Post();
                }
                progresso.IncProgressoParcial();
            }
            // Nothing is gathered when every source account already exists at the branch and
            // overwriting is off; no transaction is opened then.
            if (!cdsGravar->IsEmpty()) {
                db.StartTransaction(1, true, false);
                try {
                    kestro::db::Savepoint escrita(db);
                    // The totals shown come from this result, that is, from the write itself and
                    // not from the counters raised while the rows were gathered.
                    const kestro::TnGravacaoCDS gravado = kestro::GravarCDS(db, *cdsGravar, Tabela, FAlterarDestino, Chave);
                    escrita.Release();
                    db.Commit(1);
                    MsgTree(kestro::ntMsgInformacao, fmt::format("Registros Inseridos: {}", gravado.Inseridos), noEstab);
                    MsgTree(kestro::ntMsgInformacao, fmt::format("Registros Alterados: {}", gravado.Alterados), noEstab);
                    // Added only after the commit, so the note lists no branch that could still be
                    // rolled back.
                    gravadas.push_back(fmt::format("{}/{}", empresa, estab));
                    kestro::AnotarGravado("Filiais duplicadas antes da interrupção (empresa/filial): " +
                                          kestro::Join(gravadas, ", ") + ". A filial em andamento foi desfeita.");
                } catch (const kestro::EAbort&) {
                    // An abort ends the whole run, unlike other errors, which cost only the
                    // current branch. Branches committed earlier stay written. The savepoint
                    // object has already been destroyed when this handler starts.
                    db.RollBack(1);
                    throw;
                } catch (const std::exception& e) {
                    // Undoes this branch alone and lets the loop move on to the next one, which
                    // opens a new transaction.
                    db.RollBack(1);
                    // An error line: the branch was not written and the run must not read as a success.
                    MsgTree(kestro::ntMsgErro,
                            std::string("Duplicação cancelada! Não foi possível duplicar as contas contábeis no banco "
                                        "de dados (Tabela: TABELACTBPAT).\r\n") +
                                e.what(),
                            noEstab);
                    SetarIconErro(noEmpresa);
                    SetarIconErro(noEstab);
                }
            }
        }
        // Counted for refused and failed branches too, so the total bar still reaches its end.
        progresso.IncProgressoTotal();
        progresso.Atualizar();
        // Checked after the branch has been committed, refused or rolled back; what was committed
        // before the cancellation remains.
        if (FCancelar) {
            MsgTree(kestro::ntMsgErro, "Operação cancelada pelo usuário!");
            break;
        }
    }
    // Reached after a normal end or a cancellation. An exception that leaves the loop skips it, so
    // the note about the branches already saved is still there for whoever handles the
    // interruption.
    kestro::AnotarGravado("");
}

KESTRO_REGISTER_CLASS(TOvexDPDuplicarContabilizacao, Process)

} // namespace ovex
