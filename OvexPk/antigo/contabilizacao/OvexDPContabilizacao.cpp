/*
 * Selects what a company's legacy items owe the ledger in a period and hands each piece to one
 * shared TOvexDPContabiliza instance, which builds the entries. ValidarDado turns the parameters
 * into flags, Executar prepares the registers and the shared instance, and Selecionar runs the
 * ticked kinds in a fixed order. Each kind queries its rows, sets the common parameters with
 * ConfigurarOrigem and then calls ExecutarOrigem row by row. Executar decides what becomes of the
 * result: left in the register, written in one transaction, or given up with a list of errors.
 */
#include "OvexPk/antigo/contabilizacao/OvexDPContabilizacao.h"

#include "OvexPk/antigo/contabilizacao/OvexDPContabiliza.h"

#include "pack/antigo/ControleContabil.h"
#include "pack/antigo/DMListaErro.h"
#include "pack/antigo/EncargoBaixa.h"
#include "pack/antigo/LancamentosPat.h"
#include "pack/config/DMControleEstab.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/db/Database.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"
#include "kestro/process/Periodos.h"

namespace ovex {

using kestro::Date;
using kestro::TnParamKind;

namespace {

// Charges of a month: one item, every item of the branch, or every account of the branch.
constexpr const char* kEncargosItem =
    "select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.CODIGOESTAB, sum(E.VALORENCARGO) as VALOR from PATRIMONIOENCCTB E "
    "join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJCTB = "
    "E.CODIGOPATRIMONIOOBJCTB where E.CODIGOEMPRESA = :pCodigoEmpresa and E.DATAINICIAL between :pDataInicial and "
    ":pDataFinal and ";
// The constant 0 in the item column keeps the same four columns as the per-item query, because
// GerarEncargos reads both by position. Grouping by account merges items: two items of one account
// with charges of 40 and 60 come back as a single row of 100 with item 0.
constexpr const char* kEncargosConta =
    "select 0 as CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.CODIGOESTAB, sum(E.VALORENCARGO) as VALOR from "
    "PATRIMONIOENCCTB E join PATRIMONIOOBJCTB P on P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CODIGOESTAB = "
    "E.CODIGOESTAB and P.CODIGOPATRIMONIOOBJCTB = E.CODIGOPATRIMONIOOBJCTB where E.CODIGOEMPRESA = :pCodigoEmpresa "
    "and E.DATAINICIAL between :pDataInicial and :pDataFinal and P.CODIGOESTAB = :pCodigoEstab "
    "group by P.CODIGOESTAB, P.CONTACTB order by P.CODIGOESTAB, P.CONTACTB";

} // namespace

TOvexDPContabilizacao::TOvexDPContabilizacao(kestro::app::Context& context) : TnDMPowerParam(context) {}

TOvexDPContabilizacao::~TOvexDPContabilizacao() = default;

// The action is offered only when the asset module is among the modules; otherwise the list is
// left as it was.
void TOvexDPContabilizacao::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                             kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPContabilizacao");
    a.Category = "Processos";
    a.Caption = "Contabilização dos Patrimônios";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// The aliases are the contract with callers and with the code below, which looks parameters up by
// these names. The four kinds (pEncargo, pReavaliacao, pVenda, pPerda) are not required, and one
// left blank counts as not ticked. pIndividual, pGravarLctoCtb and pConferencia are required and
// have no default, so the caller has to state them.
void TOvexDPContabilizacao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Contabilização dos Patrimônios");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CodigoEmpresa",
                .Multiple = true, .Hint = "Informe o código da empresa que deseja fazer o processamento", .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab,
                .Hint = "Informe as filiais para filtrar o movimento", .Order = 1});
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CodigoPatrimonioObjCtb", .Order = 2});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 3});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 4});
    p.AddParam({.Alias = "pEncargo", .Caption = "Encargos", .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO",
                .Order = 7});
    p.AddParam({.Alias = "pReavaliacao", .Caption = "Reavaliações", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Order = 8});
    p.AddParam({.Alias = "pVenda", .Caption = "Vendas", .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO",
                .Order = 9});
    p.AddParam({.Alias = "pPerda", .Caption = "Perdas", .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO",
                .Order = 10});
    p.AddParam({.Alias = "pIndividual", .Caption = "Individual", .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO",
                .Required = true, .Hint = "Informe se o processamento é individual (cadastro)", .Order = 20});
    p.AddParam({.Alias = "pGravarLctoCtb", .Caption = "Gravar Lctos", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true, .Hint = "Informe se deseja gravar a contabilização",
                .Order = 21});
    p.AddParam({.Alias = "pExibirProgresso", .Caption = "Exibir Progresso", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0",
                .Hint = "Informe se deseja exibir o progresso durante a geração dos cálculos dos encargos",
                .Order = 22});
    p.AddParam({.Alias = "pConferencia", .Caption = "Conferência", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Required = true,
                .Hint = "Informe SIM para gerar os lançamentos contábeis para conferência da tabela contábil",
                .Order = 23});
}

void TOvexDPContabilizacao::DataModuleCreate() {
    SetMsgTreeExibir(true);
    SetNaoCriarTrans(true); // the run opens its own
}

// FContabiliza is a plain pointer to a module the context destroys by name, so it is cleared
// before that call and never points at a destroyed module. The cursors go first.
void TOvexDPContabilizacao::DataModuleDestroy() {
    DestruirCursores();
    FContabiliza = nullptr;
    GetContext().DestruirDM("TOvexDPContabiliza");
}

void TOvexDPContabilizacao::DestruirCursores() {
    curEncargos.reset();
    curReavaliacao.reset();
    // -1 matches no mode, so the next run prepares its statements anew.
    FModoEncargos = FModoReavaliacao = -1;
}

// After the base has done its own clearing, each parameter is emptied as well, so no value of an
// earlier use is carried into the next one.
void TOvexDPContabilizacao::LimparParamsINI() {
    TnDMPowerParam::LimparParamsINI();
    for (kestro::TnpqParamItem* item : npqPowerParam().Items()) item->Clear();
}

// Besides checking, this fills the fields the run works from: the three flags and FCodigoEmpresa.
// A period of a single day passes, since only a final date before the initial one is refused.
void TOvexDPContabilizacao::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    kestro::TnpqPowerParam& p = npqPowerParam();
    FIndividual = p.Param("pIndividual").AsBoolean();
    FGravarLctoCtb = p.Param("pGravarLctoCtb").AsBoolean();
    FConferencia = p.Param("pConferencia").AsBoolean();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    if (FCodigoEmpresa == 0) throw kestro::EnParam("pCodigoEmpresa", "Informe a empresa.");
    if (ParamData("pDataFinal") < ParamData("pDataInicial"))
        throw kestro::EnParam("pDataInicial", "Data inicial deve ser anterior a data final.");
    // In individual mode the queries filter by item and not by branch, so without an item there
    // would be nothing to select by.
    if (FIndividual && ParamInteiro("pCodigoPatrimonioObjCtb") == 0)
        throw kestro::EnParam("pCodigoPatrimonioObjCtb", "Informe o item da contabilização individual.");
}

// Reads the company's posting type once and keeps it under the company code as key. Asking again
// for the same company costs no query; another company, or a cleared key, reads it again. Only
// type 2 means posting per item: a null or any other value means posting per account.
void TOvexDPContabilizacao::VerificarContabilizaItem() {
    if (FChaveConfig == std::to_string(FCodigoEmpresa)) return;
    FChaveConfig = std::to_string(FCodigoEmpresa);
    const kestro::Value tipo = GetContext().Db().PegarValorCampo("CFGEMPRESAPAT", "TIPOCONTABILIZACAO",
                                                                 "CODIGOEMPRESA = :E", {{"E", FCodigoEmpresa}});
    FContabilizaItem = !tipo.IsNull() && tipo.AsInteger() == 2;
}

bool TOvexDPContabilizacao::GetContabilizaItem() {
    VerificarContabilizaItem();
    return FContabilizaItem;
}

// A blank or any text other than 1 counts as not ticked, so a kind the caller never set is simply
// not run.
bool TOvexDPContabilizacao::Marcado(const char* alias) {
    return kestro::Trim(Param(alias)) == "1";
}

// Called once per row by the loops of each kind. Cancelling is looked at here and only when
// progress is shown; without it a run goes through to its end. The EAbort leaves through Executar
// before any Commit is reached, so a cancelled run writes nothing.
void TOvexDPContabilizacao::Avancar() {
    if (!FExibirProgresso) return;
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.IncProgressoTotal();
    if (Cancelado() || progresso.CancelamentoSolicitado()) {
        MsgTree(kestro::ntMsgErro, "Cancelado pelo usuário!");
        throw kestro::EAbort();
    }
}

// Has to run before the first ExecutarOrigem of a kind, since it sets what the rows of that kind
// have in common. The conference flag is an argument because only the charges pass on the user's
// choice; revaluations, sales and losses pass false.
void TOvexDPContabilizacao::ConfigurarOrigem(int empresa, const char* origem, bool conferencia) {
    kestro::TnpqPowerParam& p = FContabiliza->npqPowerParam();
    p.Param("pCodigoEmpresa").SetAsInteger(empresa);
    p.Param("pOrigem").SetValue(origem);
    p.Param("pIndividual").SetAsBoolean(FIndividual);
    p.Param("pGravarLctoCtb").SetAsBoolean(FGravarLctoCtb);
    p.Param("pCorrecaoErro").SetAsBoolean(false);
    p.Param("pConferencia").SetAsBoolean(conferencia);
    // Every kind says it: the instance is shared and a kind that left it unset would take the last one's.
    p.Param("pContabilizaItem").SetAsBoolean(GetContabilizaItem());
    p.Param("pOndeEstou").Clear();
}

// Sets what changes from row to row and runs the posting of that one origin. The parameters stay
// in the shared instance afterwards. Leaving out ondeEstou does not clear pOndeEstou, it keeps the
// value already there, so a caller that alternates between giving and omitting it must clear it
// itself, as GerarBaixas does.
void TOvexDPContabilizacao::ExecutarOrigem(std::int64_t item, std::int64_t conta, int estab, double valor, Date data,
                                           const char* ondeEstou) {
    kestro::TnpqPowerParam& p = FContabiliza->npqPowerParam();
    // Typed values, never texts in a regional form read back.
    p.Param("pCodigoPatrimonioObjCtb").SetAsFloat(double(item));
    p.Param("pContaCtb").SetAsFloat(double(conta));
    p.Param("pCodigoEstab").SetAsInteger(estab);
    p.Param("pValor").SetAsFloat(valor);
    p.Param("pDataLctoPat").SetAsDate(data);
    if (ondeEstou) p.Param("pOndeEstou").SetValue(ondeEstou);
    FContabiliza->Executar();
}

// Posts the charges month by month, each month's sum dated on that month's final date. With a
// period of January to March, an item that has charges in all three months is posted three times.
void TOvexDPContabilizacao::GerarEncargos(int empresa, int estab, std::int64_t item, Date inicio, Date fim) {
    // Mode 0 is one item, 1 every item of the branch, 2 every account of the branch. Individual
    // mode wins over the company's setting, so a single item is posted per item even where the
    // branch is posted per account.
    const int modo = FIndividual ? 0 : GetContabilizaItem() ? 1 : 2;
    // The statement text depends on the mode, so it is prepared again only when the mode changes;
    // between months just the parameter values differ.
    if (!curEncargos || FModoEncargos != modo) {
        const std::string sql = modo == 0 ? std::string(kEncargosItem) +
                                                "P.CODIGOPATRIMONIOOBJCTB = :pItem group by P.CODIGOPATRIMONIOOBJCTB, "
                                                "P.CONTACTB, P.CODIGOESTAB"
                                : modo == 1 ? std::string(kEncargosItem) +
                                                  "P.CODIGOESTAB = :pCodigoEstab group by P.CODIGOPATRIMONIOOBJCTB, "
                                                  "P.CONTACTB, P.CODIGOESTAB order by P.CODIGOPATRIMONIOOBJCTB"
                                            : std::string(kEncargosConta);
        curEncargos = std::make_unique<kestro::db::Statement>(GetContext().Db(), sql);
        FModoEncargos = modo;
    }
    kestro::TnFraProgresso* progresso = FExibirProgresso ? &GetProgresso() : nullptr;
    auto meses = kestro::GerarDataPeriodo(inicio, fim, 3);
    for (meses->First(); !meses->Eof(); meses->Next()) {
        const Date primeiro = meses->FieldByName("DataInicial").AsDate();
        const Date ultimo = meses->FieldByName("DataFinal").AsDate();
        curEncargos->SetParam("pCodigoEmpresa", empresa);
        curEncargos->SetParam("pDataInicial", primeiro);
        curEncargos->SetParam("pDataFinal", ultimo);
        // Only the parameter that the mode's text contains is set: :pItem in mode 0, :pCodigoEstab
        // in the other two.
        if (modo == 0) curEncargos->SetParam("pItem", item);
        else curEncargos->SetParam("pCodigoEstab", estab);
        auto linhas = curEncargos->Open();
        // A month without charges is left before anything is configured or grouped.
        if (linhas->IsEmpty()) continue;
        ConfigurarOrigem(empresa, "E", FConferencia);
        if (progresso) {
            progresso->SetTextoParcial("Processando encargos...");
            progresso->ConfigurarProgressoTotal(linhas->RecordCount());
        }
        for (linhas->First(); !linhas->Eof(); linhas->Next()) {
            const double valor = linhas->Field(3).AsFloat();
            // Sums of zero or less are not posted. Avancar still runs for them, because the
            // progress total was set from the row count and would otherwise never be reached.
            if (valor > 0)
                ExecutarOrigem(linhas->Field(0).AsInteger(), linhas->Field(1).AsInteger(),
                               int(linhas->Field(2).AsInteger()), valor, ultimo);
            Avancar();
        }
        // Grouping comes after the month's last row and before the next month's first, so it works
        // on the entries of complete months.
        FContabiliza->AgruparLcto();
    }
}

// Posts revaluations, the items whose asset record has TIPOPATRIMONIO 2. Each one goes with its
// own value and its own posting date, unlike the charges, which are summed per month. Rows come in
// date order and, within a date, in item order, so a repeated run posts them in the same sequence.
void TOvexDPContabilizacao::GerarReavaliacao(int empresa, int estab, std::int64_t item, Date inicio, Date fim) {
    const int modo = FIndividual ? 0 : 1;
    // The text has two forms, by item or by branch, and is rebuilt only when the other one is
    // needed.
    if (!curReavaliacao || FModoReavaliacao != modo) {
        curReavaliacao = std::make_unique<kestro::db::Statement>(
            GetContext().Db(),
            std::string("select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.CODIGOESTAB, P.VALORPATRIMONIO, P.DATALCTOPAT "
                        "from PATRIMONIOOBJCTB P join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and "
                        "O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ and O.TIPOPATRIMONIO = 2 where "
                        "P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTOPAT between :pDataInicial and :pDataFinal "
                        "and ") +
                (modo == 0 ? "P.CODIGOPATRIMONIOOBJCTB = :pItem" : "P.CODIGOESTAB = :pCodigoEstab") +
                " order by P.DATALCTOPAT, P.CODIGOPATRIMONIOOBJCTB");
        FModoReavaliacao = modo;
    }
    curReavaliacao->SetParam("pCodigoEmpresa", empresa);
    curReavaliacao->SetParam("pDataInicial", inicio);
    curReavaliacao->SetParam("pDataFinal", fim);
    if (modo == 0) curReavaliacao->SetParam("pItem", item);
    else curReavaliacao->SetParam("pCodigoEstab", estab);
    auto linhas = curReavaliacao->Open();
    if (linhas->IsEmpty()) return;
    ConfigurarOrigem(empresa, "R", false);
    if (FExibirProgresso) {
        GetProgresso().SetTextoParcial("Processando reavaliações...");
        GetProgresso().ConfigurarProgressoTotal(linhas->RecordCount());
    }
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ExecutarOrigem(linhas->Field(0).AsInteger(), linhas->Field(1).AsInteger(), int(linhas->Field(2).AsInteger()),
                       linhas->Field(3).AsFloat(), linhas->Field(4).AsDate());
        Avancar();
    }
}

// Shared by sales (tipo 1, letter V) and losses (tipo 2, letter P). The filter carries either the
// item or the branch, never both.
void TOvexDPContabilizacao::GerarBaixas(int tipo, int empresa, int estab, std::int64_t item, Date inicio, Date fim) {
    pack::TnFiltroEncargoBaixa filtro;
    filtro.Empresa = empresa;
    filtro.Inicio = inicio;
    filtro.Fim = fim;
    filtro.TipoBaixa = tipo;
    if (FIndividual) filtro.Item = item;
    else filtro.Estab = estab;
    // Each write-off with the charge it took away, its own date and sequence: two write-offs of an
    // item never share one written-off charge, nor lose it.
    const std::vector<pack::TnEncargoBaixa> baixas = pack::EncargosBaixados(GetContext().Db(), filtro);
    if (baixas.empty()) return;
    const char* letra = tipo == 1 ? "V" : "P";
    ConfigurarOrigem(empresa, letra, false);
    if (FExibirProgresso) {
        GetProgresso().SetTextoParcial(tipo == 1 ? "Processando vendas..." : "Processando perdas...");
        GetProgresso().ConfigurarProgressoTotal(std::int64_t(baixas.size()));
    }
    kestro::TnpqPowerParam& p = FContabiliza->npqPowerParam();
    // Each write-off gives one or two postings. A sale of 1000 that took away a charge of 300 is
    // posted as V with 1000 and then as B with 300, with pOndeEstou holding V to tell which kind
    // of write-off it came from. The sale or loss must come first, because the posting instance
    // keeps its transaction for the charge that follows.
    for (const pack::TnEncargoBaixa& b : baixas) {
        // Both are set again for each write-off, since the previous one may have left origin B and
        // its letter behind.
        p.Param("pOrigem").SetValue(letra);
        p.Param("pOndeEstou").Clear();
        ExecutarOrigem(b.Item, b.ContaCtb, b.CodigoEstab, b.ValorBaixa, b.DataBaixa);
        // A write-off that took no charge away has no second posting.
        if (b.Encargo > 0) {
            p.Param("pOrigem").SetValue("B");
            ExecutarOrigem(b.Item, b.ContaCtb, b.CodigoEstab, b.Encargo, b.DataBaixa, letra);
        }
        Avancar();
    }
}

// The order is fixed: charges, revaluations, sales, losses. Each kind sets its own common
// parameters, so any of them can be missing without affecting the next.
void TOvexDPContabilizacao::Selecionar(int empresa, int estab, std::int64_t item, Date inicio, Date fim) {
    if (Marcado("pEncargo")) GerarEncargos(empresa, estab, item, inicio, fim);
    if (Marcado("pReavaliacao")) GerarReavaliacao(empresa, estab, item, inicio, fim);
    if (Marcado("pVenda")) GerarVendas(empresa, estab, item, inicio, fim);
    if (Marcado("pPerda")) GerarPerdas(empresa, estab, item, inicio, fim);
}

// Runs in one of three ways once everything is prepared: generate only, write one item's origins,
// or write a whole branch with errors collected. The company code and the flags used here are
// those ValidarDado stored.
void TOvexDPContabilizacao::Executar() {
    TnDMPowerParam::Executar();
    kestro::app::Context& ctx = GetContext();
    // Forgets the kept posting type, so a setting changed since the last run is read again.
    FChaveConfig.clear();
    // The registers are global modules that may still hold entries of an earlier run, so both are
    // emptied when they exist. The managerial one is emptied only while its data set is open.
    if (auto* ctb = dynamic_cast<pack::TnDMLctoCtb*>(ctx.FindGlobalDataModule("OvexDMLctoPatCtb"))) ctb->Esvaziar();
    if (auto* ger = dynamic_cast<kestro::TnDMClientDataSet*>(ctx.FindGlobalDataModule("OvexDMLctoPatGer")))
        if (ger->Active()) ger->nClientDataSet().EmptyDataSet();
    pack::ControleContabil(ctx).Atualizar();
    pack::ControleEstab(ctx).Atualizar();

    const int empresa = FCodigoEmpresa;
    const int estab = int(ParamInteiro("pCodigoEstab"));
    const Date inicio = ParamData("pDataInicial");
    const Date fim = ParamData("pDataFinal");
    const std::int64_t item = ParamInteiro("pCodigoPatrimonioObjCtb");

    FContabiliza = dynamic_cast<TOvexDPContabiliza*>(&ctx.CriarDM("TOvexDPContabiliza"));
    if (!FContabiliza) throw kestro::Exception("Contabilização individual indisponível.");
    // The instance may have served an earlier run, so what it read of the company and the last
    // sale and loss it kept are dropped before the first origin.
    FContabiliza->Refresh(empresa);
    FContabiliza->SetMsgTreeLista(&GetMsgTree());
    FExibirProgresso = Marcado("pExibirProgresso");
    // Cleans up on every way out of Executar, exceptions included. It is declared before the
    // transaction guards, so it is destroyed after them: the transaction has ended by the time the
    // entries still waiting are discarded and the message list is detached.
    struct Limpeza {
        TOvexDPContabilizacao& P;
        ~Limpeza() {
            if (P.FExibirProgresso) P.ProgressoDestruir();
            if (P.FContabiliza) {
                P.FContabiliza->DescartarLctoDB();
                P.FContabiliza->SetMsgTreeLista(nullptr);
            }
        }
    } limpeza{*this};
    if (FExibirProgresso) GetProgresso().MostrarSimples();

    kestro::db::Database& db = ctx.Db();
    if (!FGravarLctoCtb) {
        // Only generated: the entries stay in the register for whoever asked.
        Selecionar(empresa, estab, item, inicio, fim);
        return;
    }
    // For a single item, an origin that cannot be posted raises an exception, so reaching
    // DescarregarLctoDB already means that none failed. No error list is needed.
    if (FIndividual) {
        // One transaction for the item's origins: a check that fails leaves none of them written.
        kestro::db::TransactionGuard transacao(db);
        Selecionar(empresa, estab, item, inicio, fim);
        FContabiliza->DescarregarLctoDB();
        transacao.Commit();
        return;
    }
    auto* erros = dynamic_cast<pack::TnDMListaErro*>(&ctx.CriarDM("TOvexDMListaErro"));
    if (!erros) throw kestro::Exception("Lista de erros da contabilização indisponível.");
    struct FimErros {
        kestro::app::Context& C;
        ~FimErros() { C.DestruirDM("TOvexDMListaErro"); }
    } fimErros{ctx};
    // The count of this list decides below whether to commit, so it has to start empty.
    erros->Esvaziar();
    {
        // Over a branch, failures are recorded and the run goes on, so one pass can report several
        // of them. Entries are written only when the count is still zero. The inner block ends the
        // transaction before the errors are shown, so it is not held open while the user reads
        // them.
        kestro::db::TransactionGuard transacao(db);
        Selecionar(empresa, estab, item, inicio, fim);
        if (erros->Count() == 0) {
            FContabiliza->DescarregarLctoDB();
            transacao.Commit();
            MsgTree(kestro::ntMsgConfirmacao, "Contabilização com sucesso.");
            return;
        }
    }
    MsgTree(kestro::ntMsgErro, "Contabilização cancelada. Foram cancelados todos os lançamentos contábeis.");
    pack::MostrarErrosContabilizacao(*this, *erros);
    // Tells the caller that the run did not succeed, after the reasons have already been shown.
    throw kestro::EAbort();
}

KESTRO_REGISTER_CLASS(TOvexDPContabilizacao, Process)

} // namespace ovex
