/*
 * Turns the stored history of one company's legacy items into ledger lines for a period, and
 * serves them to the grids, the job's messages and the printed report. ValidarDado copies the
 * panel's values into fields; Executar turns them into conditions, reads the data, has MontarRazao
 * build blocks of opening, movements and closing, and writes these as rows of FResultado and, when
 * asked, FRelacao. The two datasets and the chart kept in FRegistros are the shared state: the
 * messages and the report are made from them, so both need a finished run. Which chart is listed
 * comes from the virtual Plano(), which is nullptr in this class itself.
 */
#include "OvexPk/antigo/razao/OvexDPGerarRazao.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Inclusao.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Transaction.h"
#include "kestro/report/Relatorio.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {


// Ties the end of the progress display to a scope, so that Executar closes it however it leaves:
// normally, by a cancelled run's EAbort or by a database error.
struct TnFimProgresso {
    kestro::TnDMPowerParam& P;
    ~TnFimProgresso() { P.ProgressoDestruir(); }
};

// A null amount counts as zero. From here to the datasets amounts are whole integers, so sums stay
// exact and GravarRelacao can test for zero by plain comparison; Reais converts back only when a
// row is written.
std::int64_t Centavos(const Value& v) { return v.IsNull() ? 0 : pack::Centavos(v.AsFloat()); }
double Reais(std::int64_t c) { return pack::DeCentavos(c); }

// Trims before cutting, so that leading blanks don't use up the room. The 50 matches the size of
// the text fields filled from it, Descricao and Classificacao; change them together.
std::string Texto50(const std::string& s) { return std::string(kestro::CortarUtf8(kestro::Trim(s), 50)); }

// Closing lines stand out; title rows run across the grid on the tooltip colour, the branch
// sub-titles in green.
void PintarLinhas(kestro::TnGerenteDBGrid& grade) {
    // The handler is called for single cells but looks only at the row's Tipo, so a whole row gets
    // one style. Both grids share it.
    grade.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                               kestro::TnEstiloCelula& estilo) {
        const Value tipo = linha.Valor("Tipo");
        // A row without a type keeps the default style.
        if (tipo.IsNull()) return;
        switch (tipo.AsInteger()) {
        case SaldoAtual: estilo.Negrito = true; break;
        case TituloRazao:
            estilo.Negrito = true;
            estilo.CorFundo = "#ffffe1";
            break;
        case SubtituloRazao:
            estilo.Negrito = true;
            estilo.CorFundo = "#ffffe1";
            estilo.CorFonte = "#008000";
            break;
        default: break;
        }
    });
}

} // namespace

TOvexDPGerarRazao::TOvexDPGerarRazao(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {}

// Without a chart the answer is an empty text, so callers need not test Plano() themselves.
std::string TOvexDPGerarRazao::GetCampoChave() const { return Plano() ? Plano()->Codigo : ""; }
std::string TOvexDPGerarRazao::GetTabelaEnc() const { return Plano() ? Plano()->TabelaEnc : ""; }

// The aliases set here are the keys by which ValidarDado reads the values back, so a renamed one
// must change in both places. The first four parameters are common to every variant; the code
// selection takes its alias, caption, dictionary and hint from the plan.
void TOvexDPGerarRazao::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    const TnPlanoRazao* plano = Plano();
    p.SetCaption(plano ? plano->Painel : "Gerar Razão");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial do filtro", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final do filtro", .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filiais", .Kind = TnParamKind::Estab,
                .Dictionary = "CODIGOESTAB", .Multiple = true, .Hint = "Informe as filiais; vazio: todas",
                .Order = 3});
    // What follows dereferences the plan, so the bare engine stops at the four common parameters.
    if (!plano) return;
    p.AddParam({.Alias = plano->Param, .Caption = plano->Titulo, .Kind = TnParamKind::Inteiro,
                .Dictionary = plano->Codigo, .Multiple = true, .Hint = plano->Dica, .Order = 4});
    // Cost centres and locations may break each block down by ledger account.
    if (plano->TabelaPartilha)
        p.AddParam({.Alias = "pRelacConta", .Caption = "Relacionar Conta Contábil", .Kind = TnParamKind::SimNao,
                    .Dictionary = "DICSIMNAO", .Default = "0",
                    .Hint = "Informe se deve relacionar as contas contábeis", .Order = 5});
}

// Shared by the variants, which pass their own class name, caption and place in the menu. Without
// the asset module in the set no entry is added at all.
void TOvexDPGerarRazao::GerarAcao(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                  const char* classe, const char* categoria, const char* caption, int indice,
                                  bool separador) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add(classe);
    a.Category = categoria;
    a.Caption = caption;
    a.MenuIndex = indice;
    a.MenuSeparador = separador;
    a.VerificaSelecao = "CodigoEmpresa";
    // Like every consultation, it follows the user's rights.
    a.SetControlaDireito(true);
}

// Lays out both datasets, their grids and their tabs before any run; Executar later only empties
// and refills them.
void TOvexDPGerarRazao::DataModuleCreate() {
    // It only reads, in a snapshot of its own.
    SetNaoCriarTrans(true);
    FRelacConta = false;
    const std::string codigo = Plano() ? Plano()->Titulo : "Código";
    // GravarRazao, ListarNoJob, the grid and the report all reach these fields by name, so a
    // renamed field must be followed in each. Origem and Tipo hold the codes that the logic tests;
    // NomeOrigem and NomeTipo hold the texts shown for them.
    nClientDataSet().CreateDataSet({
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "Codigo", .Type = TnFieldType::Integer, .DisplayLabel = codigo},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição"},
        {.Name = "Classificacao", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Classificação"},
        {.Name = "Data", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
        {.Name = "Origem", .Type = TnFieldType::Integer, .DisplayLabel = "Origem"},
        {.Name = "Tipo", .Type = TnFieldType::Integer, .DisplayLabel = "Tipo"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "NomeOrigem", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Origem"},
        {.Name = "NomeTipo", .Type = TnFieldType::Text, .Size = 30, .DisplayLabel = "Tipo"},
        {.Name = "Titulo", .Type = TnFieldType::Text, .Size = 200, .DisplayLabel = "Título", .Visible = false},
    });
    // The rows are generated output that each run throws away and writes again, so there is no
    // point in keeping a log of changes to them.
    nClientDataSet().SetLogChanges(false);
    kestro::TnGerenteDBGrid& grade = Gerente();
    // Wide enough for a title row, which runs across them.
    for (const auto& [campo, titulo, largura] : std::vector<std::tuple<const char*, const char*, int>>{
             {"Data", "Data", 12}, {"NomeOrigem", "Origem", 18}, {"NomeTipo", "Tipo", 26}, {"Valor", "Valor", 20}})
        grade.AddColuna({.Campo = campo, .Titulo = titulo, .Largura = largura});
    PintarLinhas(grade);
    // The text returned is what the grid shows as a title row; an empty one leaves the row to be
    // drawn in its columns. The null test comes first, so that AsInteger is asked only of a filled
    // type.
    grade.SetOnLinhaTitulo([](const kestro::TnLinhaGrade& linha) {
        const Value tipo = linha.Valor("Tipo");
        if (tipo.IsNull() || (tipo.AsInteger() != TituloRazao && tipo.AsInteger() != SubtituloRazao)) return std::string();
        return linha.Valor("Titulo").AsString();
    });

    // Here Descricao is the ledger account's description, not that of the listed code. There is no
    // Titulo field because GravarRelacao writes no title rows.
    FRelacao.CreateDataSet({
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "Codigo", .Type = TnFieldType::Integer, .DisplayLabel = codigo},
        {.Name = "Conta", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição da Conta"},
        {.Name = "Data", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
        {.Name = "Origem", .Type = TnFieldType::Integer, .DisplayLabel = "Origem", .Visible = false},
        {.Name = "Tipo", .Type = TnFieldType::Integer, .DisplayLabel = "Tipo", .Visible = false},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "NomeOrigem", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Origem"},
        {.Name = "NomeTipo", .Type = TnFieldType::Text, .Size = 30, .DisplayLabel = "Tipo"},
    });
    FRelacao.SetLogChanges(false);
    for (const char* campo : {"CodigoEstab", "Codigo", "Conta", "Descricao", "Data", "NomeOrigem", "NomeTipo", "Valor"})
        FGradeRelacao.AddColuna({.Campo = campo});
    PintarLinhas(FGradeRelacao);

    // The ledger in its own order, the title rows heading their groups; the breakdown by account
    // where there is one.
    kestro::TnAbaConsulta& razao = CriarAba("tabRazao", "Razão");
    razao.SetSempreVisivel();
    razao.AddGrade("dbgRazao", FResultado, FGradeRazao).SetOrdenar(false);
    // Only a chart with dated shares has a breakdown to show; where the code already is the item's
    // account, a split by account would add nothing.
    if (Plano() && Plano()->TabelaPartilha)
        CriarAba("tabRelacConta", "Relação por Conta Contábil")
            .AddGrade("dbgRelacConta", FRelacao, FGradeRelacao)
            .SetOrdenar(false);
}

// The module's own two datasets are tried first, whatever the case of the name; any other name
// goes to the base class.
kestro::TnClientDataSet* TOvexDPGerarRazao::DataSetPorNome(std::string_view nome) {
    if (kestro::SameText(nome, FResultado.Name())) return &FResultado;
    if (kestro::SameText(nome, FRelacao.Name())) return &FRelacao;
    return TnDMPowerParamConsulta::DataSetPorNome(nome);
}

// The ledger alone decides. GravarRazao writes at least four balance lines for each block, even
// when they are zero, so no rows after a run means that no block was left to list.
bool TOvexDPGerarRazao::SemResultado() { return FResultado.RecordCount() == 0; }

void TOvexDPGerarRazao::ResultadoJob() { ListarNoJob(); }

// Fills the fields that Executar, the grid titles and the report work from, so it has to run
// before each of them. Each exception names the parameter at fault by its alias.
void TOvexDPGerarRazao::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    if (FCodigoEmpresa <= 0) throw kestro::EnParam("pCodigoEmpresa", "Valor inválido para Codigo da Empresa");
    FDataInicial = ParamData("pDataInicial");
    // A default-constructed date is how an unfilled date parameter is recognised.
    if (FDataInicial == kestro::Date()) throw kestro::EnParam("pDataInicial", "Valor inválido para Data Inicial");
    FDataFinal = ParamData("pDataFinal");
    if (FDataFinal == kestro::Date()) throw kestro::EnParam("pDataFinal", "Valor inválido para Data Final");
    // A period that ends before it starts has no movement to show: said, rather than a ledger of
    // balances that explains nothing.
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A data inicial não pode ser maior do que a data final!");
    // The selection is kept twice: FEstabDigitado stays as typed for the report's heading, while
    // OrganizarFiltros replaces FCodigoEstab with an SQL condition. That is why FCodigoEstab must
    // be set afresh from the typed text before every run.
    FEstabDigitado = kestro::Trim(Param("pCodigoEstab"));
    FCodigoEstab = FEstabDigitado;
    FSelecaoCodigo = GetNomeParam().empty() ? std::string() : kestro::Trim(Param(GetNomeParam()));
    // The parameter exists only for charts with a shares table, so the plan is tested before it is
    // read.
    FRelacConta = Plano() && Plano()->TabelaPartilha && ParamInteiro("pRelacConta", 0) == 1;
    FMultSelecaoEstab = true;
    if (!FCodigoEstab.empty()) {
        const auto itens = kestro::db::LerIntervalo(FCodigoEstab);
        // Only a single plain number other than 0 counts as one branch: "3" gives one item with no
        // upper end, hence false. A list, a range, "0" or an empty selection gives true, and then
        // the grid and the report show branch headings.
        FMultSelecaoEstab = !(itens.size() == 1 && itens[0].Ate.empty() && itens[0].De != "0");
    }
}

// Runs inside Executar, just before the reads. LerDados appends the condition straight after its
// where clause, so it must be either empty or bring its own connective, and the prefix P must
// match the alias of the items table there.
void TOvexDPGerarRazao::OrganizarFiltros() {
    FCodigoEstab = kestro::db::FilterInterval("P.CODIGOESTAB", FCodigoEstab);
    // Cleared on every run, so that a variant's finding from an earlier selection doesn't empty
    // this one.
    FNadaEscolhido = false;
}

// An empty selection lists every code. Executar applies this test to finished blocks, not to the
// rows read.
bool TOvexDPGerarRazao::CodigoEscolhido(std::int64_t codigo) const {
    return FSelecaoCodigo.empty() || kestro::db::CheckInInclusion(Value(codigo), FSelecaoCodigo);
}

// Filter and index go before the rows: the writers rely on append order for the layout, so a
// leftover index would move title and balance lines out of place, and a leftover filter could hide
// new rows. The chart and the branch names are dropped as well, since the next run may be for
// another company.
void TOvexDPGerarRazao::LimparClients() {
    for (kestro::TnClientDataSet* ds : {&nClientDataSet(), &FRelacao}) {
        ds->SetFiltered(false);
        ds->SetIndexFieldNames("");
        ds->EmptyDataSet();
    }
    FRegistros.clear();
    FApelidos = {};
}

// The steps depend on each other: conditions before reads, reads before MontarRazao, and the
// sorted chart before the writers, which look up names through Registro.
void TOvexDPGerarRazao::Executar() {
    LimparClients();
    TnDMPowerParamConsulta::Executar();
    const TnPlanoRazao* plano = Plano();
    if (!plano)
        throw kestro::Exception("O razão é gerado por conta contábil, por centro de custo ou por local físico.");
    kestro::db::Database& db = GetContext().Db();
    // Declared before the display is first used, so that each exit below also takes it down.
    TnFimProgresso fim{*this};
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    // Three steps, matched by three IncProgressoTotal calls: after the reads, after the blocks are
    // built and after the rows are written. A step added or removed must change this number.
    progresso.ConfigurarProgressoTotal(3);
    progresso.SetTextoTotal("Carregando Movimento...");
    // Held until the method returns, so that the items, the charges, the chart and the account
    // names of GravarRelacao are all read under the same guard.
    kestro::db::LeituraGuard leitura(db);

    OrganizarFiltros();
    TnRazao razao;
    {
        // When the variant found that its selection names no code, nothing is read and the ledger
        // is built from empty data. The inner scope frees the raw rows, which can be many, before
        // the datasets are filled.
        const TnDadosRazao dados = FNadaEscolhido ? TnDadosRazao{} : LerDados();
        progresso.IncProgressoTotal();
        if (Cancelado()) throw kestro::EAbort();
        razao = MontarRazao(dados, {.Inicio = FDataInicial, .Fim = FDataFinal, .Relacao = FRelacConta});
    }
    progresso.IncProgressoTotal();
    if (Cancelado()) throw kestro::EAbort();

    // The whole chart of the company is read, whatever the selection. Table and column names can't
    // be bound as parameters, so they are formatted in from the plan's constants; the company is
    // bound.
    const auto ds = db.ExecutarSQL(fmt::format("select {}, {}, {} from {} where CODIGOEMPRESA = :pCodigoEmpresa",
                                               plano->Codigo, plano->Descr, plano->Classif, plano->Tabela),
                                   {{"pCodigoEmpresa", FCodigoEmpresa}});
    FRegistros.reserve(std::size_t(ds->RecordCount()));
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        FRegistros.push_back({row[0].AsInteger(),
                              {row[1].IsNull() ? std::string() : Texto50(row[1].AsString()),
                               row[2].IsNull() ? std::string() : Texto50(row[2].AsString())}});
    }
    // Registro searches by halves and needs this order.
    std::sort(FRegistros.begin(), FRegistros.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // Codes are dropped only now because the reads of shares and charges carry no code condition
    // of the engine's own: an item that moved from code 10 to code 20 gives MontarRazao both
    // sides, even if only 20 is listed.
    const auto foraDaSelecao = [this](const TnBlocoRazao& b) { return !CodigoEscolhido(b.Codigo); };
    razao.Blocos.erase(std::remove_if(razao.Blocos.begin(), razao.Blocos.end(), foraDaSelecao), razao.Blocos.end());
    razao.Relacao.erase(std::remove_if(razao.Relacao.begin(), razao.Relacao.end(), foraDaSelecao),
                        razao.Relacao.end());
    GravarRazao(razao.Blocos);
    if (FRelacConta) GravarRelacao(razao.Relacao);
    progresso.IncProgressoTotal();
}

// Binary search over the chart sorted by code. With codes 10, 20 and 30, a search for 20 stops at
// 20 and returns its texts; a search for 25 stops at 30, which differs, so empty texts come back.
// Callers leave empty parts out or write them as they are.
TOvexDPGerarRazao::TnRegistro TOvexDPGerarRazao::Registro(std::int64_t codigo) const {
    const auto it = std::lower_bound(FRegistros.begin(), FRegistros.end(), codigo,
                                     [](const auto& r, std::int64_t c) { return r.first < c; });
    if (it == FRegistros.end() || it->first != codigo) return {};
    return it->second;
}

// Every read is bounded by the final date only: what happened before the initial date is still
// needed for the opening balances. The row indexes follow the order of the columns in each select,
// so the two must be changed together.
TnDadosRazao TOvexDPGerarRazao::LerDados() {
    const TnPlanoRazao& plano = *Plano();
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams params{{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataFinal", Value(FDataFinal)}};
    TnDadosRazao dados;
    // Tells MontarRazao whether an item's code comes from its dated shares or from its account.
    dados.PorPartilha = plano.TabelaPartilha != nullptr;
    {
        const auto ds = db.ExecutarSQL(
            "select P.CODIGOPATRIMONIOOBJCTB, P.CODIGOESTAB, P.CONTACTB, P.DATALCTOPAT, P.VALORPATRIMONIO, "
            "P.VALORENCARGOACUM, P.TIPOENTRADA, P.CODIGOPATRIMONIOOBJCTBORI from PATRIMONIOOBJCTB P where "
            "P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTOPAT <= :pDataFinal" +
                FCodigoEstab + FiltroItens(),
            params);
        dados.Itens.reserve(std::size_t(ds->RecordCount()));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            dados.Itens.push_back({.Item = row[0].AsInteger(),
                                   .Estab = row[1].AsInt(),
                                   .Conta = row[2].AsInteger(),
                                   .Data = row[3].AsDate(),
                                   .Valor = Centavos(row[4]),
                                   .Acumulado = Centavos(row[5]),
                                   .TipoEntrada = row[6].IsNull() ? 0 : row[6].AsInt(),
                                   .Origem = row[7].IsNull() ? 0 : row[7].AsInteger()});
        }
    }
    // Write-offs, shares and charges all refer to items, so without items the other reads are
    // spared.
    if (dados.Itens.empty()) return dados;
    {
        // Carries no branch condition, nor does the read of the shares, so rows may come back for
        // items that the first read left out.
        const auto ds = db.ExecutarSQL("select B.CODIGOPATRIMONIOOBJCTB, B.SEQ, B.DATABAIXA, B.TIPOBAIXA, B.VALORBAIXA "
                                       "from PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = :pCodigoEmpresa and "
                                       "B.DATABAIXA <= :pDataFinal",
                                       params);
        dados.Baixas.reserve(std::size_t(ds->RecordCount()));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            dados.Baixas.push_back({.Item = row[0].AsInteger(),
                                    .Seq = row[1].AsInt(),
                                    .Data = row[2].AsDate(),
                                    .Tipo = row[3].AsInt(),
                                    .Valor = Centavos(row[4])});
        }
    }
    if (plano.TabelaPartilha) {
        const auto ds = db.ExecutarSQL(fmt::format("select S.CODIGOPATRIMONIOOBJCTB, S.{}, S.DATALCTOPAT, "
                                                   "S.VALORPATRIMONIO from {} S where S.CODIGOEMPRESA = "
                                                   ":pCodigoEmpresa and S.DATALCTOPAT <= :pDataFinal",
                                                   plano.Codigo, plano.TabelaPartilha),
                                       params);
        dados.Partilhas.reserve(std::size_t(ds->RecordCount()));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            dados.Partilhas.push_back({.Item = row[0].AsInteger(),
                                       .Codigo = row[1].AsInteger(),
                                       .Data = row[2].AsDate(),
                                       .Valor = Centavos(row[3])});
        }
    }
    {
        // The code column has the same name in the charges table as in the chart, which lets one
        // plan field serve both. The variant's condition is appended as it stands and must use the
        // alias E.
        const auto ds = db.ExecutarSQL(fmt::format("select E.CODIGOPATRIMONIOOBJCTB, E.{}, E.DATAFINAL, E.VALORENCARGO "
                                                   "from {} E where E.CODIGOEMPRESA = :pCodigoEmpresa and "
                                                   "E.DATAFINAL <= :pDataFinal",
                                                   plano.Codigo, plano.TabelaEnc) +
                                           FiltroEncargos(),
                                       params);
        dados.Encargos.reserve(std::size_t(ds->RecordCount()));
        for (int r = 0; r < ds->RecordCount(); ++r) {
            const kestro::Values& row = ds->Row(std::size_t(r));
            dados.Encargos.push_back({.Item = row[0].AsInteger(),
                                      .Codigo = row[1].AsInteger(),
                                      .Data = row[2].AsDate(),
                                      .Valor = Centavos(row[3])});
        }
    }
    return dados;
}

// Writes each block as opening, movements and closing, first for the value and then for the
// charge. The append order is the display order, since nothing sorts the rows afterwards.
void TOvexDPGerarRazao::GravarRazao(const std::vector<TnBlocoRazao>& blocos) {
    // By classification, code and branch, so that a code's branches follow its title.
    std::vector<std::pair<TnRegistro, const TnBlocoRazao*>> ordem;
    ordem.reserve(blocos.size());
    // The pointers refer into the caller's vector, which stays unchanged while they are in use. A
    // code missing from the chart gets an empty classification and so sorts first.
    for (const TnBlocoRazao& b : blocos) ordem.emplace_back(Registro(b.Codigo), &b);
    // Classifications compare as text: "1.10" comes before "1.2". The code is the second key, so
    // two codes with the same classification don't mix their branches.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.Classif, a.second->Codigo, a.second->Estab) <
               std::tie(b.first.Classif, b.second->Codigo, b.second->Estab);
    });

    kestro::TnClientDataSet& ds = nClientDataSet();
    // Keeps bound controls from following each appended row; they are switched on again when the
    // method ends.
    const kestro::TnControlesDesligados desligados(ds);
    // Writes one row of either kind. A title passes origin 0 and no amount, which leaves Origem,
    // NomeOrigem and Valor null; a ledger line with a zero balance still shows its 0. Only types
    // above zero have a name, and the job's messages and the report use that same limit to tell
    // ledger lines from titles.
    const auto linha = [&](const TnBlocoRazao& b, const TnRegistro& r, int origem, int tipo, Value data,
                           std::optional<std::int64_t> valor, const std::string& titulo) {
        ds.Append();
        ds.FieldByName("CodigoEstab").SetValue(b.Estab);
        ds.FieldByName("Codigo").SetValue(Value(b.Codigo));
        ds.FieldByName("Descricao").SetAsString(r.Descr);
        ds.FieldByName("Classificacao").SetAsString(r.Classif);
        ds.FieldByName("Data").SetValue(data);
        ds.FieldByName("Tipo").SetValue(tipo);
        if (origem != 0) {
            ds.FieldByName("Origem").SetValue(origem);
            ds.FieldByName("NomeOrigem").SetAsString(NomeOrigemRazao(origem));
        }
        if (valor) ds.FieldByName("Valor").SetValue(Reais(*valor));
        if (tipo > 0) ds.FieldByName("NomeTipo").SetAsString(NomeTipoRazao(tipo));
        if (!titulo.empty()) ds.FieldByName("Titulo").SetAsString(titulo);
        ds.Post();
    };
    // Starts without a value, so the first block gets a title whatever its code is.
    std::optional<std::int64_t> codigoAnterior;
    int estabAnterior = 0;
    for (const auto& [registro, bloco] : ordem) {
        const TnBlocoRazao& b = *bloco;
        // Only the grid needs the title rows that head a code and, with several branches, a branch.
        if (TemForm()) {
            if (codigoAnterior != b.Codigo) {
                linha(b, registro, 0, TituloRazao, Value(), std::nullopt,
                      fmt::format("{:10}{}   -   {}   -   {}", "", b.Codigo, registro.Classif, registro.Descr));
                codigoAnterior = b.Codigo;
                // A new code must repeat its branch heading: if code 5 ends in branch 2 and code 8
                // starts in branch 2, the second heading would be missing without this reset.
                estabAnterior = 0;
            }
            if (FMultSelecaoEstab && b.Estab != estabAnterior) {
                // The empty text padded to 14 places is the indent, deeper than the 10 of the
                // code's title; branch 7 is shown as 0007.
                linha(b, registro, 0, SubtituloRazao, Value(), std::nullopt,
                      fmt::format("{:14}{:04d}  -  {}", "", b.Estab,
                                  FApelidos.Apelido(GetContext(), FCodigoEmpresa, b.Estab)));
                estabAnterior = b.Estab;
            }
        }
        // The opening value is dated the day before the period: for a start on 01/03/2024 it shows
        // 29/02/2024. The opening charge further down carries the initial date itself.
        linha(b, registro, OrigemValores, SaldoAnterior, Value(FDataInicial.AddDays(-1)), b.ValorAnterior, "");
        for (const TnMovimentoRazao& m : b.Valores) linha(b, registro, OrigemValores, m.Tipo, Value(m.Data), m.Valor, "");
        linha(b, registro, OrigemValores, SaldoAtual, Value(FDataFinal), b.ValorAtual, "");
        linha(b, registro, OrigemEncargos, SaldoAnterior, Value(FDataInicial), b.EncargoAnterior, "");
        for (const TnMovimentoRazao& m : b.Encargos)
            linha(b, registro, OrigemEncargos, m.Tipo, Value(m.Data), m.Valor, "");
        linha(b, registro, OrigemEncargos, SaldoAtual, Value(FDataFinal), b.EncargoAtual, "");
    }
    ds.First();
}

// Same order of lines as GravarRazao, but one block per account and no titles. It runs only when
// the breakdown was asked for; otherwise FRelacao stays as LimparClients left it.
void TOvexDPGerarRazao::GravarRelacao(const std::vector<TnBlocoRazao>& blocos) {
    std::map<std::int64_t, std::string> contas;
    const auto plano = GetContext().Db().ExecutarSQL(
        "select CONTACTB, DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa",
        {{"pCodigoEmpresa", FCodigoEmpresa}});
    for (int r = 0; r < plano->RecordCount(); ++r) {
        const kestro::Values& row = plano->Row(std::size_t(r));
        if (!row[1].IsNull()) contas[row[0].AsInteger()] = Texto50(row[1].AsString());
    }
    std::vector<std::pair<std::string, const TnBlocoRazao*>> ordem;
    for (const TnBlocoRazao& b : blocos) ordem.emplace_back(Registro(b.Codigo).Classif, &b);
    // The account is the last key, so the accounts of one code and branch stand together.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second->Codigo, a.second->Estab, a.second->Conta) <
               std::tie(b.first, b.second->Codigo, b.second->Estab, b.second->Conta);
    });
    kestro::TnClientDataSet& ds = FRelacao;
    const kestro::TnControlesDesligados desligados(ds);
    for (const auto& [classif, bloco] : ordem) {
        const TnBlocoRazao& b = *bloco;
        // An account without a description gets an empty one, added to the map by this lookup. The
        // reference stays good because later insertions into a std::map don't move its elements.
        const std::string& descr = contas[b.Conta];
        // In the breakdown an account without a balance gets no balance line.
        const auto linha = [&](int origem, int tipo, kestro::Date data, std::int64_t valor) {
            // Every line passes through here, so movements of zero are left out too. An account
            // whose amounts are all zero leaves no row, and FRelacao may end up empty although
            // there were blocks.
            if (valor == 0) return;
            ds.Append();
            ds.FieldByName("CodigoEstab").SetValue(b.Estab);
            ds.FieldByName("Codigo").SetValue(Value(b.Codigo));
            ds.FieldByName("Conta").SetValue(Value(b.Conta));
            ds.FieldByName("Descricao").SetAsString(descr);
            ds.FieldByName("Data").SetValue(Value(data));
            ds.FieldByName("Origem").SetValue(origem);
            ds.FieldByName("Tipo").SetValue(tipo);
            ds.FieldByName("Valor").SetValue(Reais(valor));
            ds.FieldByName("NomeOrigem").SetAsString(NomeOrigemRazao(origem));
            ds.FieldByName("NomeTipo").SetAsString(NomeTipoRazao(tipo));
            ds.Post();
        };
        linha(OrigemValores, SaldoAnterior, FDataInicial.AddDays(-1), b.ValorAnterior);
        for (const TnMovimentoRazao& m : b.Valores) linha(OrigemValores, m.Tipo, m.Data, m.Valor);
        linha(OrigemValores, SaldoAtual, FDataFinal, b.ValorAtual);
        linha(OrigemEncargos, SaldoAnterior, FDataInicial, b.EncargoAnterior);
        for (const TnMovimentoRazao& m : b.Encargos) linha(OrigemEncargos, m.Tipo, m.Data, m.Valor);
        linha(OrigemEncargos, SaldoAtual, FDataFinal, b.EncargoAtual);
    }
    ds.First();
}

// Needs a finished run: the rows come from the datasets, the names from FRegistros, and the plan
// is used without a test.
void TOvexDPGerarRazao::ListarNoJob() {
    // Without a window the lines are the run's messages, one node per branch and code.
    const std::string titulo = Plano()->Titulo;
    const auto listar = [&](kestro::TnClientDataSet& ds, bool relacao) {
        kestro::TnMsgNode* no = nullptr;
        std::tuple<std::int64_t, std::int64_t, std::int64_t> anterior{-1, -1, -1};
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Title rows carry no amount; the nodes made below take their place.
            if (ds.FieldByName("Tipo").AsInteger() <= 0) continue;
            const std::int64_t estab = ds.FieldByName("CodigoEstab").AsInteger();
            const std::int64_t codigo = ds.FieldByName("Codigo").AsInteger();
            // The ledger has no account field, so a constant 0 keeps that part of the key from
            // ever changing there.
            const std::int64_t conta = relacao ? ds.FieldByName("Conta").AsInteger() : 0;
            // Rows arrive already grouped by the writers, so comparing with the previous key is
            // enough to open a node when branch, code or account changes. The null test covers the
            // first row.
            if (!no || anterior != std::tuple{estab, codigo, conta}) {
                anterior = {estab, codigo, conta};
                const TnRegistro r = Registro(codigo);
                std::string texto = fmt::format("Filial {} - {} {}", estab, titulo, codigo);
                if (!r.Classif.empty()) texto += " - " + r.Classif;
                if (!r.Descr.empty()) texto += " - " + r.Descr;
                if (relacao) {
                    texto += fmt::format(" - Conta Contábil {}", conta);
                    if (!ds.FieldByName("Descricao").AsString().empty())
                        texto += " - " + ds.FieldByName("Descricao").AsString();
                }
                no = MsgTree(kestro::ntMsgInformacao, texto);
            }
            // Passing the node hangs the line beneath its branch and code.
            MsgTree(kestro::ntMsgInformacao,
                    fmt::format("{}  {}  {}: {}", ds.FieldByName("Data").AsDate().FormatBr(),
                                ds.FieldByName("NomeOrigem").AsString(), ds.FieldByName("NomeTipo").AsString(),
                                kestro::FormatarValorBr(ds.FieldByName("Valor").AsFloat())),
                    no);
        }
        ds.First();
    };
    listar(nClientDataSet(), false);
    if (FRelacao.RecordCount() > 0) {
        MsgTree(kestro::ntMsgInformacao, "Relação por Conta Contábil");
        listar(FRelacao, true);
    }
}

std::vector<kestro::TnRelatorioInfo> TOvexDPGerarRazao::PegarRelatorios() {
    if (!Plano()) return {};
    return {{Plano()->Relatorio, Plano()->Painel}};
}

// Lays out the rows of the last run without reading the ledger again. A name other than the plan's
// layout gives nullptr.
std::unique_ptr<kestro::TnRelatorio> TOvexDPGerarRazao::CriarRelatorio(std::string_view nome) {
    const TnPlanoRazao* plano = Plano();
    if (!plano || !kestro::SameText(nome, plano->Relatorio)) return nullptr;
    // The heading shows the branches as typed, since FCodigoEstab holds an SQL condition by now.
    auto r = NovoRelatorioPat(*this, plano->Relatorio, plano->Painel, FDataInicial, FDataFinal, "",
                              {{"Filiais", FEstabDigitado}, {plano->Titulo, FSelecaoCodigo}});
    const std::string titulo = plano->Titulo;
    // The bands keep these functions, which may be called after this method has returned, so the
    // title is captured by value. They also hold this module's pointer, so the module must outlive
    // the report.
    const auto codigo = [this, titulo](const kestro::TnClientDataSet& ds) {
        const TnRegistro reg = Registro(ds.FieldByName("Codigo").AsInteger());
        std::string texto = titulo + " " + ds.FieldByName("Codigo").AsString();
        if (!reg.Classif.empty()) texto += "  -  " + reg.Classif;
        if (!reg.Descr.empty()) texto += "  -  " + reg.Descr;
        return texto;
    };
    const auto filial = [this](const kestro::TnClientDataSet& ds) {
        const int estab = int(ds.FieldByName("CodigoEstab").AsInteger());
        return fmt::format("Filial {:04d}  -  {}", estab, FApelidos.Apelido(GetContext(), FCodigoEmpresa, estab));
    };
    // Both bands show the same columns, filter and bold closing lines; only their groups differ.
    const auto linhas = [](kestro::TnBandaRelatorio& b) {
        // The grid's title rows are the band's groups here.
        b.Filtro = [](const kestro::TnClientDataSet& ds) { return ds.FieldByName("Tipo").AsInteger() > 0; };
        b.Colunas = {{.Campo = "Data", .Titulo = "Data", .Largura = 11, .Formato = "dd/mm/yyyy"},
                     {.Campo = "NomeOrigem", .Titulo = "Origem", .Largura = 16},
                     {.Campo = "NomeTipo", .Titulo = "Tipo", .Largura = 24},
                     {.Campo = "Valor", .Titulo = "Valor", .Largura = 14, .Formato = "#,##0.00"}};
        b.Estilo = [](const kestro::TnClientDataSet& ds) {
            kestro::TnEstiloLinhaRelatorio e;
            e.Negrito = ds.FieldByName("Tipo").AsInteger() == SaldoAtual;
            return e;
        };
    };
    kestro::TnBandaRelatorio& razao = r->AddBanda(FResultado);
    linhas(razao);
    razao.Grupos.push_back({.Campos = "Codigo", .Cabecalho = codigo});
    // The key includes the code so that the same branch under the next code starts a new heading.
    // With a single branch chosen the heading would only repeat itself.
    if (FMultSelecaoEstab) razao.Grupos.push_back({.Campos = "Codigo;CodigoEstab", .Cabecalho = filial});
    // Both tests matter: the breakdown may have been asked for and still hold no rows, and then no
    // empty section is printed.
    if (FRelacConta && FRelacao.RecordCount() > 0) {
        kestro::TnBandaRelatorio& relacao = r->AddBanda(FRelacao);
        linhas(relacao);
        relacao.Titulo = "Relação por Conta Contábil";
        // One heading joins code and branch here, whatever the number of branches, which leaves
        // the next level to the account.
        relacao.Grupos.push_back({.Campos = "Codigo;CodigoEstab", .Cabecalho = [codigo, filial](const auto& ds) {
                                      return codigo(ds) + "    " + filial(ds);
                                  }});
        relacao.Grupos.push_back({.Campos = "Codigo;CodigoEstab;Conta", .Cabecalho = [](const auto& ds) {
                                      std::string texto = "Conta Contábil " + ds.FieldByName("Conta").AsString();
                                      if (!ds.FieldByName("Descricao").AsString().empty())
                                          texto += "  -  " + ds.FieldByName("Descricao").AsString();
                                      return texto;
                                  }});
    }
    return r;
}

// Makes the class available by name; run on its own, without a variant's chart, it ends in the
// exception thrown by Executar.
KESTRO_REGISTER_CLASS(TOvexDPGerarRazao, Process)

} // namespace ovex
