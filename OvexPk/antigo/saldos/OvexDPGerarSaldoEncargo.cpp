/*
 * Shared engine for the consultations that balance asset charges over one chart, such as ledger
 * accounts, cost centres or locations. Executar asks for the structure of codes and for the
 * movement per item, sums the movement into balance lines and loads them into a dataset, with an
 * optional second dataset detailing the ledger accounts. CriarEstrutura and PegarMovimento throw
 * here, so a run needs a derived class that supplies them, for which MontarEstrutura,
 * CarregarItens, SqlEncargos and PegarMovimentoPorPartilha are the building blocks. ValidarDado
 * must have filled the filter members first, since the queries read them directly.
 */
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncargo.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/db/Inclusao.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;
using kestro::db::FilterInterval;
using kestro::db::FilterKind;

namespace {

constexpr const char* PaginaSaldo = "tabSaldo";
constexpr const char* PaginaDetalhe = "tabDetalhamento";

// Closes the progress display when Executar ends, whether it returns, fails or is cancelled by an
// EAbort. It holds a reference, so it must not outlive the consultation it was made for.
struct TnFimProgresso {
    kestro::TnDMPowerParam& P;
    ~TnFimProgresso() { P.ProgressoDestruir(); }
};

// A null amount counts as zero. Sums and proportions are worked out on integers, so repeated
// additions gather no floating-point error.
std::int64_t Centavos(const Value& v) { return v.IsNull() ? 0 : pack::Centavos(v.AsFloat()); }
// The way back to a float, used at the last moment, when a value goes into a dataset field.
double Reais(std::int64_t c) { return pack::DeCentavos(c); }

// A filter text as the panel holds it, refused beside its parameter when it is no selection.
void ValidarSelecao(const std::string& alias, const std::string& texto, FilterKind kind) {
    // An empty text means that nothing was selected, which is allowed, so it is not parsed.
    if (texto.empty()) return;
    try {
        // The parsed selection is thrown away; the call is made just to see whether the text is
        // accepted.
        kestro::db::LerIntervalo(texto, kind);
    } catch (const kestro::Exception& e) {
        // Raising EnParam with the alias ties the message to its parameter, and the refused text
        // is appended so that the user sees what was read.
        throw kestro::EnParam(alias, e.Message() + ": " + texto);
    }
}

} // namespace

// Creates both datasets and what can be set up without knowing the kind of chart. Titles that
// depend on TituloCodigo() wait for DataModuleCreate, because a virtual call made in a constructor
// does not reach a derived class.
TOvexDPGerarSaldoEncargo::TOvexDPGerarSaldoEncargo(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {
    FResultado.CreateDataSet({
        {.Name = "Codigo", .Type = TnFieldType::Integer, .DisplayLabel = "Código"},
        {.Name = "Tipo", .Type = TnFieldType::Integer, .DisplayLabel = "Tipo"},
        {.Name = "Classif", .Type = TnFieldType::Text, .Size = 30, .DisplayLabel = "Classificação"},
        {.Name = "Descr", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição"},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "ValorEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Valor Encargo", .Visible = false},
        {.Name = "TotalAnterior", .Type = TnFieldType::Float, .DisplayLabel = "Saldo Anterior"},
        {.Name = "TotalPeriodo", .Type = TnFieldType::Float, .DisplayLabel = "Encargo do Período"},
        {.Name = "TotalEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Saldo Atual"},
        {.Name = "SaldoEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Saldo Encargo", .Visible = false},
        {.Name = "ApelidoEstab", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Apelido da Filial"},
        {.Name = "ValorAquisicao", .Type = TnFieldType::Float, .DisplayLabel = "Valor de Aquisição"},
        {.Name = "DescrTipo", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Tipo"},
    });
    // Both datasets are filled again on each run and are not written back from here, so neither
    // needs a change log.
    FResultado.SetLogChanges(false);
    // The detail holds one line for a code and ledger account, split by branch on request.
    // CriarDetalhamento fills it; otherwise it stays empty.
    FDetalhamento.CreateDataSet({
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "Codigo", .Type = TnFieldType::Integer, .DisplayLabel = "Código"},
        {.Name = "Conta", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "DescrConta", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição da Conta"},
        {.Name = "ValorTotal", .Type = TnFieldType::Float, .DisplayLabel = "Encargo do Período"},
        {.Name = "ValorTotalAcum", .Type = TnFieldType::Float, .DisplayLabel = "Encargo Acumulado"},
    });
    FDetalhamento.SetLogChanges(false);
    // Synthetic codes and the rows that total a code stand out.
    FGradeSaldo.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                                     kestro::TnEstiloCelula& estilo) {
        // Relies on the exact label CarregarResultado writes for type 1.
        if (linha.Valor("DescrTipo").AsString() == "Sintética") estilo.Negrito = true;
    });
    // The dataset's fields must already exist at this point. The balance grid gets its columns
    // later, in DataModuleCreate.
    kestro::ConfigurarGridFields(FGradeDetalhe);
}

// Declares the parameters common to the consultations. Orders 3 and 10 are left free for
// AdicionarParamCodigo and AdicionarParamRelacConta, so a derived class can add those without
// renumbering the rest.
void TOvexDPGerarSaldoEncargo::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(TituloPainel());
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Hint = "Informe apenas um código empresa", .Order = 0});
    p.AddParam({.Alias = "pCodigoPatrimonio", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOPATRIMONIOOBJCTB",
                .Multiple = true, .Hint = "Informe os códigos dos patrimônios", .Order = 1});
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Hint = "Informe o filtro inclusion das filiais", .Order = 2});
    p.AddParam({.Alias = "pClassif", .Caption = "Classificação", .Kind = TnParamKind::Texto,
                .Hint = "Informe o filtro pela classificação inclusion", .Order = 4});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial do filtro", .Order = 5});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final do filtro", .Order = 6});
    // ValidarDado clamps the answer to these four values. The balance calculation tells all four
    // apart, while the detail only distinguishes 0 from the others.
    p.AddParam({.Alias = "pRelacionarEstab", .Caption = "Relacionar Filiais", .Kind = TnParamKind::Combo,
                .Items = "Não=0;Sim, sem sintética=1;Sim, com sintética=2;Sim, sintética mais uma filial=3",
                .Default = "0", .Hint = "Informe se os valores serão agrupados por CodigoEstab", .Order = 7});
    p.AddParam({.Alias = "pTotalizarSintetica", .Caption = "Totalizar Sintéticas", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "1",
                .Hint = "Informe se deve totalizar as contas sintéticas. Quando NÃO as sintéticas são excluídas da lista",
                .Order = 8});
    p.AddParam({.Alias = "pListarMovimentoZero", .Caption = "Listar Contas Movimento Zero", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "0",
                .Hint = "Informe se deve ser listado as contas com movimentação igual a zero", .Order = 9});
}

// Adds the selection of codes between the branches (order 2) and the classification (order 4). The
// alias comes from GetNomeParam(), the same name ValidarDado uses to read the answer back.
void TOvexDPGerarSaldoEncargo::AdicionarParamCodigo(const char* dicionario, const char* dica) {
    npqPowerParam().AddParam({.Alias = GetNomeParam(), .Caption = TituloCodigo(), .Kind = TnParamKind::Inteiro,
                              .Dictionary = dicionario, .Multiple = true, .Hint = dica, .Order = 3});
}

// ValidarDado in this class does not read pRelacConta, so a class that adds the parameter has to
// read it and switch the detail on itself.
void TOvexDPGerarSaldoEncargo::AdicionarParamRelacConta() {
    npqPowerParam().AddParam({.Alias = "pRelacConta", .Caption = "Relacionar Conta Contábil",
                              .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO", .Default = "0",
                              .Hint = "Informe se deve relacionar as contas contábeis", .Order = 10});
}

// Builds the menu action for the class whose name is passed in, so that the consultations share
// category and rights settings and differ in caption and position.
void TOvexDPGerarSaldoEncargo::GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                         const char* classe, const char* caption, int indice) {
    // Without the asset module no action is created.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add(classe);
    // With the legacy consultations, so that a person reaches the balances from the menu.
    a.Category = "999 Antigo Patrimonial\\04 Consultas";
    a.Caption = caption;
    a.MenuIndex = indice;
    // Index 60 alone gets a separator; an action with index 61 does not.
    a.MenuSeparador = indice == 60;
    a.VerificaSelecao = "CodigoEmpresa";
    a.SetControlaDireito(false);
}

// Completes the setup that needs the derived class: the column titles, and whether there is a
// detail page at all.
void TOvexDPGerarSaldoEncargo::DataModuleCreate() {
    // It only reads, in a snapshot of its own.
    SetNaoCriarTrans(true);
    // The detail starts switched off, and Executar builds it only if something sets this flag
    // before the run.
    FGerarDetalhe = false;
    const std::string codigo = TituloCodigo();
    for (const auto& [campo, titulo] : std::vector<std::pair<const char*, std::string>>{
             {"Classif", ""}, {"Codigo", codigo}, {"Descr", ""}, {"DescrTipo", ""}, {"CodigoEstab", ""},
             {"ApelidoEstab", "Apelido"}, {"TotalAnterior", ""}, {"TotalPeriodo", ""}, {"TotalEncargo", ""},
             {"ValorAquisicao", ""}})
        FGradeSaldo.AddColuna({.Campo = campo, .Titulo = titulo});
    // The lookup can return null, so the title is changed only if the column exists.
    if (kestro::TnColunaGrid* c = FGradeDetalhe.Coluna("Codigo")) c->Titulo = codigo;
    // The balances in the chart's order; the detail by ledger account only where there is one.
    kestro::TnAbaConsulta& saldos = CriarAba(PaginaSaldo, "Saldos");
    saldos.SetSempreVisivel();
    // Sorting in the grid is off because the index set in CarregarResultado keeps a chart's codes
    // in their hierarchy.
    saldos.AddGrade("dbgSaldo", FResultado, FGradeSaldo).SetOrdenar(false);
    // Without this page the detail dataset still exists, so the code that clears and walks it
    // needs no special case.
    if (OfereceDetalhe())
        CriarAba(PaginaDetalhe, "Detalhamento por Conta Contábil")
            .AddGrade("dbgDetalhamento", FDetalhamento, FGradeDetalhe)
            .SetOrdenar(false);
}

// Looks at the balances alone; the detail has no say in whether the run found something.
bool TOvexDPGerarSaldoEncargo::SemResultado() { return FResultado.RecordCount() == 0; }

// Passes the panel's answers through the setters and then checks the members they fill. The
// structure and movement queries take their filters from those members, so no query may run before
// this.
void TOvexDPGerarSaldoEncargo::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    SetCodigoEmpresa(int(ParamInteiro("pCodigoEmpresa")));
    SetCodigoPatrimonio(kestro::Trim(Param("pCodigoPatrimonio")));
    SetCodigoEstab(kestro::Trim(Param("pCodigoEstab")));
    // A consultation without a code parameter has an empty name for it. Its code selection is then
    // empty, and the panel is not asked for a parameter that was never added.
    SetCodigo(GetNomeParam().empty() ? std::string() : kestro::Trim(Param(GetNomeParam())));
    SetClassif(kestro::Trim(Param("pClassif")));
    SetDataInicial(ParamData("pDataInicial"));
    SetDataFinal(ParamData("pDataFinal"));
    // An answer outside the combo is brought to the nearest valid one, so 9 becomes 3, and a
    // missing answer becomes 0.
    SetRelacionarEstab(std::clamp(int(ParamInteiro("pRelacionarEstab", 0)), 0, 3));
    SetTotalizarSintetica(ParamInteiro("pTotalizarSintetica", 1) == 1);
    SetListarMovimentoZero(ParamInteiro("pListarMovimentoZero", 0) == 1);
    if (FCodigoEmpresa <= 0) throw kestro::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    // An unfilled date arrives as a default-constructed one. This is ruled out for both dates
    // before their order is compared.
    if (FDataInicial == kestro::Date()) throw kestro::EnParam("pDataInicial", "Data inicial inválida!");
    if (FDataFinal == kestro::Date()) throw kestro::EnParam("pDataFinal", "Data final inválida!");
    // The same day at both ends is accepted and gives a range of one day.
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A data inicial não pode ser maior do que a data final!");
    // The code selections are checked by the panel as they are typed; a classification is free text.
    ValidarSelecao("pClassif", FClassif, FilterKind::Texto);
}

// Removes the filter and the sort order along with the rows, so the next load starts from plain
// datasets and not from the view of the previous run.
void TOvexDPGerarSaldoEncargo::LimparCDS() {
    FResultado.SetFiltered(false);
    FResultado.SetIndexFieldNames("");
    FResultado.EmptyDataSet();
    FDetalhamento.SetIndexFieldNames("");
    FDetalhamento.EmptyDataSet();
}

// Drives the consultation in four steps: structure, movement, totals and loading. The structure
// comes first because it both limits the movement query and receives the sums.
void TOvexDPGerarSaldoEncargo::Executar() {
    // Clearing comes before anything that can fail, so a cancelled or failed run does not leave
    // the previous balances on screen.
    LimparCDS();
    TnDMPowerParamConsulta::Executar();
    kestro::db::Database& db = GetContext().Db();
    // Declared before the progress is shown, so that any later exit takes the display down. Being
    // older than the read guard, it is destroyed after it.
    TnFimProgresso fim{*this};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    // The total must equal the number of IncProgressoTotal calls below; a new step needs both
    // changed.
    progresso.ConfigurarProgressoTotal(4);
    // Covers the queries of all steps, including the branches and the detail's account
    // descriptions, so that the totals and the detail agree with each other.
    kestro::db::LeituraGuard leitura(db);

    progresso.SetTextoTotal("Lendo o plano...");
    const std::vector<TnContaPlanoSaldo> estrutura = CriarEstrutura();
    progresso.IncProgressoTotal();
    // Cancelling is noticed between steps, not during a query. The exception unwinds through the
    // guards, which end the read and close the progress.
    if (Cancelado()) throw kestro::EAbort();

    // A short list of chosen codes goes to the query; otherwise the structure filters in memory.
    std::string codigos;
    // The structure already reflects the chosen codes and classifications. With 500 codes they are
    // listed in the query; with 501 the list stays empty, the movement of all codes is read and
    // the totalling sorts out what belongs.
    if ((!FCodigo.empty() || !FClassif.empty()) && estrutura.size() <= 500) {
        kestro::Values valores;
        for (const TnContaPlanoSaldo& c : estrutura) valores.emplace_back(Value(c.Codigo));
        codigos = kestro::db::MontarInclusao(valores);
    }
    std::vector<TnMovimentoItemSaldo> movimento;
    progresso.SetTextoTotal("Lendo os itens e os seus encargos...");
    // With no code left in the structure there is nothing to total, so the costly reading is
    // skipped and the movement stays empty.
    if (!estrutura.empty()) movimento = PegarMovimento(codigos);
    progresso.IncProgressoTotal();
    if (Cancelado()) throw kestro::EAbort();

    progresso.SetTextoTotal("Totalizando...");
    // SomarMovimento condenses the rows per item before they are laid over the structure and the
    // branches. The original rows are kept, since the detail needs the ledger account of each one.
    const std::vector<TnLinhaSaldo> linhas =
        MontarSaldo(estrutura, CriarListaEstab(), SomarMovimento(movimento),
                    {.RelacionarEstab = FRelacionarEstab,
                     .TotalizarSintetica = FTotalizarSintetica,
                     .ListarMovimentoZero = FListarMovimentoZero});
    progresso.IncProgressoTotal();
    CarregarResultado(linhas);
    // Works on the unsummed movement and on the same structure, so the detail follows the same
    // filters as the balances.
    if (FGerarDetalhe) CriarDetalhamento(movimento, estrutura);
    progresso.IncProgressoTotal();
    if (GetContext().GetGlobals().EhExecutorJobs()) ListarNoJob();
}

// Writes the balance lines and then the detail lines as messages, in the order of the indexes set
// when they were loaded. It must therefore come after both loads.
void TOvexDPGerarSaldoEncargo::ListarNoJob() {
    // Without a window the rows are the run's lines.
    const auto valor = [](kestro::TnClientDataSet& ds, const char* campo) {
        return kestro::FormatarValorBr(ds.FieldByName(campo).AsFloat());
    };
    kestro::TnClientDataSet& ds = FResultado;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Branch 0 means the row is not tied to one branch, and the text then leaves the branch
        // out.
        const int estab = int(ds.FieldByName("CodigoEstab").AsInteger());
        Msg(kestro::ntMsgInformacao,
            fmt::format("{} {} {}{}: saldo anterior {}; encargo do período {}; saldo atual {}; aquisição {}",
                        ds.FieldByName("Classif").AsString(), ds.FieldByName("Codigo").AsInteger(),
                        ds.FieldByName("Descr").AsString(),
                        estab == 0 ? std::string() : fmt::format(", filial {}", estab), valor(ds, "TotalAnterior"),
                        valor(ds, "TotalPeriodo"), valor(ds, "TotalEncargo"), valor(ds, "ValorAquisicao")));
    }
    // When no detail was asked for, the dataset is empty and this loop writes nothing.
    kestro::TnClientDataSet& d = FDetalhamento;
    for (d.First(); !d.Eof(); d.Next())
        Msg(kestro::ntMsgInformacao,
            fmt::format("{} {}, conta {} {}{}: encargo do período {}; encargo acumulado {}", TituloCodigo(),
                        d.FieldByName("Codigo").AsInteger(), d.FieldByName("Conta").AsInteger(),
                        d.FieldByName("DescrConta").AsString(),
                        d.FieldByName("CodigoEstab").AsInteger() == 0
                            ? std::string()
                            : fmt::format(", filial {}", d.FieldByName("CodigoEstab").AsInteger()),
                        valor(d, "ValorTotal"), valor(d, "ValorTotalAcum")));
    // Both loops end past the last row, so the cursors are put back at the start.
    ds.First();
    d.First();
}

// Refuses to run without a chart of its own: a derived class has to supply the structure, usually
// by calling MontarEstrutura with its table and column names.
std::vector<TnContaPlanoSaldo> TOvexDPGerarSaldoEncargo::CriarEstrutura() {
    throw kestro::Exception("O saldo de encargos é gerado por conta contábil, por centro de custo ou por local físico.");
}

// The argument carries the code list built by Executar. An implementation must accept it empty,
// which means that the query is not limited by code.
std::vector<TnMovimentoItemSaldo> TOvexDPGerarSaldoEncargo::PegarMovimento(const std::string&) {
    throw kestro::Exception("O saldo de encargos é gerado por conta contábil, por centro de custo ou por local físico.");
}

// Reads the chart described by plano and reduces it to the codes the filters leave. Table and
// column names come from plano and are formatted into the SQL, while the company is bound as a
// parameter.
std::vector<TnContaPlanoSaldo> TOvexDPGerarSaldoEncargo::MontarEstrutura(const TnPlanoSaldoEncargo& plano) {
    kestro::db::Database& db = GetContext().Db();
    try {
        const std::string sql = fmt::format("select {}, {}, {}, {}{} from {} where CODIGOEMPRESA = :pCodigoEmpresa",
                                            plano.Codigo, plano.Tipo, plano.Classif, plano.Descr,
                                            plano.ContaImob ? std::string(", ") + plano.ContaImob : std::string(),
                                            plano.Tabela);
        const auto ds = db.ExecutarSQL(sql, {{"pCodigoEmpresa", FCodigoEmpresa}});
        std::vector<TnContaPlanoSaldo> contas;
        contas.reserve(std::size_t(ds->RecordCount()));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            // A chart without a ContaImob column has four columns in its result. The test on the
            // name comes first so that row[4] is not read there, and its codes all count as true.
            contas.push_back({.Codigo = row[0].AsInteger(),
                              .Tipo = row[1].IsNull() ? 0 : row[1].AsInt(),
                              .Classif = kestro::Trim(row[2].AsString()),
                              .Descr = row[3].AsString(),
                              .ContaImob = !plano.ContaImob || row[4].AsInteger() != 0});
        }
        // The restriction to fixed-asset accounts is switched on only for a chart that has the
        // column to judge it by.
        TnFiltroEstruturaSaldo filtro{.Codigos = FCodigo,
                                      .Classifs = FClassif,
                                      .TotalizarSintetica = FTotalizarSintetica,
                                      .SoContasImob = plano.ContaImob != nullptr,
                                      .CodigosDosItens = std::nullopt};
        // No chosen items leaves CodigosDosItens unset, which means no restriction. Chosen items
        // that sit in no code give an empty set instead, and that must not be confused with the
        // first case.
        if (!FCodigoPatrimonio.empty()) {
            // Only the codes that hold the chosen items.
            const auto itens = db.ExecutarSQL(
                fmt::format("select distinct PA.{} from {} PA where PA.CODIGOEMPRESA = :pCodigoEmpresa", plano.Codigo,
                            plano.TabelaItem) +
                    FilterInterval("PA.CODIGOPATRIMONIOOBJCTB", FCodigoPatrimonio),
                {{"pCodigoEmpresa", FCodigoEmpresa}});
            std::set<std::int64_t> codigos;
            for (int r = 0; r < itens->RecordCount(); ++r) codigos.insert(itens->Row(std::size_t(r))[0].AsInteger());
            filtro.CodigosDosItens = std::move(codigos);
        }
        return MontarEstruturaSaldo(contas, filtro);
    } catch (const kestro::EAbort&) {
        // A cancellation goes on unchanged; the handler below would wrap it in an error message.
        throw;
    } catch (const std::exception& e) {
        // Puts the chart's own message first and the cause on a second line, so that the user
        // learns which structure failed and why.
        throw kestro::Exception(std::string(plano.MsgEstrutura) + "\n" + e.what());
    }
}

// Returns the items entered up to the end date that are still in force then, with their value
// after write-offs, keyed by item code. An item missing from the map is to be ignored by callers,
// charges included.
std::unordered_map<std::int64_t, TOvexDPGerarSaldoEncargo::TnItemSaldo>
TOvexDPGerarSaldoEncargo::CarregarItens(const std::string& codigosConta) {
    kestro::db::Database& db = GetContext().Db();
    // Shared by the three queries below. They all look at the state on the end date, so the start
    // date is not needed.
    const kestro::db::NamedParams params{{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataFinal", Value(FDataFinal)}};

    // What the write-offs up to the end date did to each item.
    std::unordered_map<std::int64_t, TnBaixasItemSaldo> baixas;
    // One row per item: the write-offs are added up, and the max turns to 1 as soon as one of them
    // meets the condition. Write-offs of 100.00 and 50.00, the second with BAIXA = 1, give a
    // ValorBaixa of 15000 and Total true.
    const auto ba = db.ExecutarSQL(
        "select B.CODIGOPATRIMONIOOBJCTB, sum(B.VALORBAIXA), max(case when B.BAIXA = 1 or B.TIPOBAIXA in (3, 4) then 1 "
        "else 0 end) from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = :pCodigoEmpresa and B.DATABAIXA <= :pDataFinal "
        "group by B.CODIGOPATRIMONIOOBJCTB",
        params);
    for (int r = 0; r < ba->RecordCount(); ++r) {
        const kestro::Values& row = ba->Row(std::size_t(r));
        baixas[row[0].AsInteger()] = {.ValorBaixa = Centavos(row[1]), .Total = row[2].AsInteger() == 1};
    }
    // Finds the items named as the origin of another item that entered with TIPOENTRADA 2 by the
    // end date.
    const auto desmembrados = db.ExecutarSQL(
        "select distinct D.CODIGOPATRIMONIOOBJCTBORI from PATRIMONIOOBJCTB D where D.CODIGOEMPRESA = :pCodigoEmpresa "
        "and D.TIPOENTRADA = 2 and D.DATALCTOPAT <= :pDataFinal and D.CODIGOPATRIMONIOOBJCTBORI is not null",
        params);
    for (int r = 0; r < desmembrados->RecordCount(); ++r) {
        const std::int64_t origem = desmembrados->Row(std::size_t(r))[0].AsInteger();
        // Marks only items that already have a write-off. Adding an entry for the others would
        // make them look written off when ValorEmVigor is called below.
        if (auto it = baixas.find(origem); it != baixas.end()) it->second.Desmembrado = true;
    }

    const auto ds = db.ExecutarSQL(
        "select P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.CODIGOESTAB, P.VALORPATRIMONIO, P.VALORENCARGOACUM from "
        "PATRIMONIOOBJCTB P where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTOPAT <= :pDataFinal" +
            FilterInterval("P.CODIGOESTAB", FCodigoEstab) + FilterInterval("P.CONTACTB", codigosConta) +
            FilterInterval("P.CODIGOPATRIMONIOOBJCTB", FCodigoPatrimonio),
        params);
    std::unordered_map<std::int64_t, TnItemSaldo> itens;
    itens.reserve(std::size_t(ds->RecordCount()));
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        const std::int64_t item = row[0].AsInteger();
        const std::int64_t bruto = Centavos(row[3]);
        const auto b = baixas.find(item);
        // A null pointer says that the item has no write-off up to the end date. The result is the
        // value still in force, or nothing when the item no longer counts.
        const std::optional<std::int64_t> valor = ValorEmVigor(bruto, b == baixas.end() ? nullptr : &b->second);
        if (!valor) continue;
        // Valor and Bruto are both kept because the distribution by shares scales by their ratio.
        // They are equal when no write-off reduced the item.
        itens[item] = {.Conta = row[1].AsInteger(),
                       .Estab = row[2].AsInt(),
                       .Valor = *valor,
                       .Bruto = bruto,
                       .Acumulado = Centavos(row[4])};
    }
    return itens;
}

// Builds the charge query that sums, per item, what came before the start date and what falls in
// the range. With a column the result is item, code, previous, period; without one the code is
// missing and both sums move one place to the left. The caller binds the company and both dates,
// and filtro must be text that can continue the where clause.
std::string TOvexDPGerarSaldoEncargo::SqlEncargos(const std::string& tabela, const std::string& coluna,
                                                  const std::string& filtro) const {
    const std::string codigo = coluna.empty() ? std::string() : ", E." + coluna;
    // The where clause already stops at the end date, so the else branch of the second sum is
    // exactly the range. From 01/03 to 31/03, a charge of 28/02 counts as previous, one of 01/03
    // as period, and one of 01/04 is not read.
    return "select E.CODIGOPATRIMONIOOBJCTB" + codigo +
           ", sum(case when E.DATAINICIAL < :pDataInicial then E.VALORENCARGO else 0 end), "
           "sum(case when E.DATAINICIAL < :pDataInicial then 0 else E.VALORENCARGO end) from " +
           tabela +
           " E where E.CODIGOEMPRESA = :pCodigoEmpresa and E.DATAINICIAL <= :pDataFinal" +
           FilterInterval("E.CODIGOPATRIMONIOOBJCTB", FCodigoPatrimonio) + filtro +
           " group by E.CODIGOPATRIMONIOOBJCTB" + codigo;
}

// Builds the movement for charts to which an item is distributed in shares. It joins three sources
// on item and code: the items in force, the shares valid at the end date, and the charges booked
// to each code.
std::vector<TnMovimentoItemSaldo> TOvexDPGerarSaldoEncargo::PegarMovimentoPorPartilha(const char* tabelaPartilha,
                                                                                      const std::string& codigos) {
    kestro::db::Database& db = GetContext().Db();
    const std::string coluna = GetFieldName();
    // No account selection is passed, because codigos holds codes of the share column and not
    // ledger accounts.
    const auto itens = CarregarItens("");
    const kestro::db::NamedParams params{{"pCodigoEmpresa", FCodigoEmpresa},
                                         {"pDataInicial", Value(FDataInicial)},
                                         {"pDataFinal", Value(FDataFinal)}};
    // Keyed by item and code, so that shares and charges of the same pair meet in one row
    // whichever is read first.
    std::map<std::pair<std::int64_t, std::int64_t>, TnMovimentoItemSaldo> linhas;
    // Finds or creates the row of a pair and fills in what comes from the item. It returns null
    // for an item that CarregarItens left out. The pointer stays good while other rows are added,
    // since a std::map does not move its elements.
    const auto linha = [&](std::int64_t item, std::int64_t codigo) -> TnMovimentoItemSaldo* {
        const auto it = itens.find(item);
        if (it == itens.end()) return nullptr;
        TnMovimentoItemSaldo& l = linhas[{item, codigo}];
        l.Item = item;
        l.Codigo = codigo;
        l.Estab = it->second.Estab;
        l.Conta = it->second.Conta;
        return &l;
    };

    // The shares in force at the end date are the item's rows of its latest date up to it; the
    // first of them carries the item's accumulated charge, so it counts once.
    const auto partilhas = db.ExecutarSQL(
        fmt::format("select S.CODIGOPATRIMONIOOBJCTB, S.{0}, S.DATALCTOPAT, S.VALORPATRIMONIO from {1} S where "
                    "S.CODIGOEMPRESA = :pCodigoEmpresa and S.DATALCTOPAT <= :pDataFinal",
                    coluna, tabelaPartilha) +
            FilterInterval("S.CODIGOPATRIMONIOOBJCTB", FCodigoPatrimonio) +
            fmt::format(" order by S.CODIGOPATRIMONIOOBJCTB, S.DATALCTOPAT desc, S.{}", coluna),
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataFinal", Value(FDataFinal)}});
    // A starting value that no item code is expected to have, so that the first row read opens a
    // new item.
    std::int64_t itemAnterior = -1;
    // The share query is deliberately wide: filtering it by codigos could hide an item's latest
    // distribution and make an older one, which still names the code, look like the one in force.
    kestro::Date dataEmVigor;
    for (int r = 0; r < partilhas->RecordCount(); ++r) {
        const kestro::Values& row = partilhas->Row(std::size_t(r));
        const std::int64_t item = row[0].AsInteger();
        const bool primeira = item != itemAnterior;
        // Rows come by item with the latest date first. If item 7 has two rows of 31/03 and one of
        // 10/01, the first sets the date, the second matches it and the third is skipped.
        if (primeira) {
            itemAnterior = item;
            dataEmVigor = row[2].AsDate();
        } else if (row[2].AsDate() != dataEmVigor) {
            continue; // an earlier distribution of the item
        }
        TnMovimentoItemSaldo* l = linha(item, row[1].AsInteger());
        if (!l) continue;
        // The lookup cannot fail here, because linha has just found the same item.
        const TnItemSaldo& i = itens.at(item);
        // A share of 600.00 in an item entered at 1000.00 and now worth 750.00 becomes 60000 *
        // 75000 / 100000 = 45000, that is 450.00. The product is formed in pack::Inteiro before
        // the division, and an original value of zero is kept away from the divisor.
        std::int64_t valor = Centavos(row[3]);
        // A partial write-off that left the rest in the item takes its part from every share.
        if (i.Valor != i.Bruto && i.Bruto != 0) valor = pack::DividirArredondado(pack::Inteiro(valor) * i.Valor, i.Bruto);
        // Adds instead of assigning, so that two shares of the same code on the same date are both
        // counted.
        l->Aquisicao += valor;
        if (primeira) l->Acumulado += i.Acumulado;
    }

    // Here the code list does apply, as a charge carries its own code and needs no comparison with
    // other rows.
    const auto encargos =
        db.ExecutarSQL(SqlEncargos(GetTableEnc(), coluna, FilterInterval("E." + coluna, codigos)), params);
    for (int r = 0; r < encargos->RecordCount(); ++r) {
        const kestro::Values& row = encargos->Row(std::size_t(r));
        // A code may have charges without a share at the end date, for instance after the item
        // moved elsewhere. The row is then created here with an acquisition value of zero.
        TnMovimentoItemSaldo* l = linha(row[0].AsInteger(), row[1].AsInteger());
        if (!l) continue;
        // Positions 2 and 3 hold the sums because the query was built with a column; position 1 is
        // the code.
        l->EncargoAnterior += Centavos(row[2]);
        l->EncargoPeriodo += Centavos(row[3]);
    }
    // The map hands the rows over in order of item and then code, so the result does not depend on
    // the order of the queries.
    std::vector<TnMovimentoItemSaldo> movimento;
    movimento.reserve(linhas.size());
    for (auto& [chave, l] : linhas) movimento.push_back(l);
    return movimento;
}

// Lists the company's branches within the user's selection, in code order. The balance calculation
// receives this list beside the summed movement.
std::vector<TnEstabSaldo> TOvexDPGerarSaldoEncargo::CriarListaEstab() {
    const auto ds = GetContext().Db().ExecutarSQL(
        "select CODIGOESTAB, APELIDOESTAB from ESTAB where CODIGOEMPRESA = :pCodigoEmpresa" +
            FilterInterval("CODIGOESTAB", FCodigoEstab) + " order by CODIGOESTAB",
        {{"pCodigoEmpresa", FCodigoEmpresa}});
    std::vector<TnEstabSaldo> estabs;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        // A missing nickname becomes an empty text, which CarregarResultado then leaves as null in
        // the dataset.
        estabs.push_back({row[0].AsInt(), row[1].IsNull() ? std::string() : kestro::Trim(row[1].AsString())});
    }
    return estabs;
}

// Copies the computed lines into the dataset behind the balance grid and sorts them. It expects
// the dataset to have been emptied by LimparCDS, as it only appends.
void TOvexDPGerarSaldoEncargo::CarregarResultado(const std::vector<TnLinhaSaldo>& linhas) {
    kestro::TnClientDataSet& ds = FResultado;
    // Suspends the bound controls during the load and restores them on any exit.
    const kestro::TnControlesDesligados desligados(ds);
    for (const TnLinhaSaldo& l : linhas) {
        ds.Append();
        ds.FieldByName("Codigo").SetValue(Value(l.Codigo));
        ds.FieldByName("Tipo").SetValue(l.Tipo);
        ds.FieldByName("Classif").SetAsString(l.Classif);
        ds.FieldByName("Descr").SetAsString(l.Descr);
        ds.FieldByName("CodigoEstab").SetValue(l.CodigoEstab);
        ds.FieldByName("TotalAnterior").SetValue(Reais(l.TotalAnterior));
        ds.FieldByName("TotalPeriodo").SetValue(Reais(l.TotalPeriodo));
        ds.FieldByName("TotalEncargo").SetValue(Reais(l.TotalEncargo));
        if (!l.ApelidoEstab.empty()) ds.FieldByName("ApelidoEstab").SetAsString(l.ApelidoEstab);
        ds.FieldByName("ValorAquisicao").SetValue(Reais(l.ValorAquisicao));
        // Any type other than 1 gets the second label. The bold drawing and the job's reader see
        // the type through this text.
        ds.FieldByName("DescrTipo").SetAsString(l.Tipo == 1 ? "Sintética" : "Analítica");
        ds.Post();
    }
    // Sorting by classification puts a parent such as 1 ahead of 1.01, as a text comes before a
    // longer one that starts with it. Within a code, the row with branch 0 precedes those of the
    // single branches.
    ds.SetIndexFieldNames("CLASSIF;CODIGO;DESCR;CODIGOESTAB;TIPO");
    ds.First();
}

// Fills the second dataset with the charges of each code broken down by ledger account, from the
// movement already read; the one new query fetches the account descriptions.
void TOvexDPGerarSaldoEncargo::CriarDetalhamento(const std::vector<TnMovimentoItemSaldo>& movimento,
                                                 const std::vector<TnContaPlanoSaldo>& estrutura) {
    std::set<std::int64_t> codigos;
    // Limits the detail to analytic codes. Synthetic ones merely total the codes beneath them, so
    // their amounts would appear twice.
    for (const TnContaPlanoSaldo& c : estrutura)
        if (c.Tipo == 2) codigos.insert(c.Codigo);
    // The last argument asks for a split by branch. Modes 1, 2 and 3 are alike here, as the detail
    // has no synthetic rows to treat differently.
    const std::vector<TnLinhaDetalheSaldo> detalhe = MontarDetalheSaldo(movimento, codigos, FRelacionarEstab != 0);
    std::map<std::int64_t, std::string> descricoes;
    const auto contas = GetContext().Db().ExecutarSQL(
        "select CONTACTB, DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa",
        {{"pCodigoEmpresa", FCodigoEmpresa}});
    for (int r = 0; r < contas->RecordCount(); ++r)
        descricoes[contas->Row(std::size_t(r))[0].AsInteger()] = contas->Row(std::size_t(r))[1].AsString();
    kestro::TnClientDataSet& ds = FDetalhamento;
    const kestro::TnControlesDesligados desligados(ds);
    for (const TnLinhaDetalheSaldo& d : detalhe) {
        ds.Append();
        ds.FieldByName("CodigoEstab").SetValue(d.CodigoEstab);
        ds.FieldByName("Codigo").SetValue(Value(d.Codigo));
        ds.FieldByName("Conta").SetValue(Value(d.Conta));
        // An account missing from the chart keeps its line and its amounts; just the description
        // stays null.
        if (auto it = descricoes.find(d.Conta); it != descricoes.end()) ds.FieldByName("DescrConta").SetAsString(it->second);
        ds.FieldByName("ValorTotal").SetValue(Reais(d.ValorTotal));
        ds.FieldByName("ValorTotalAcum").SetValue(Reais(d.ValorTotalAcum));
        ds.Post();
    }
    // Groups the lines by branch, then by code and account, which is also the order of the job's
    // messages.
    ds.SetIndexFieldNames("CodigoEstab;Codigo;Conta");
    ds.First();
}

KESTRO_REGISTER_CLASS(TOvexDPGerarSaldoEncargo, Process)

} // namespace ovex
