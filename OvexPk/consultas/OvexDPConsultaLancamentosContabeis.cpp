/*
 * Lists the accounting entries of a company's assets month by month, with the related assets and
 * management lines of each entry. For each branch and month, ProcessarEstabelecimento reads the
 * stored entries linked to assets or, when there are none, has the accounting service generate
 * them in memory. Both paths fill FDados, FDadoGer and FDadoBem under the same key of company,
 * Gerado and ChaveLctoCtb, and add to FTotal. Executar resets these lists, the caches and the
 * counter first, and copies FDados to FLancamento last. The pages follow the entry chosen in
 * FDados, and TextoTotal supplies the figures below their grids.
 */
#include "consultas/OvexDPConsultaLancamentosContabeis.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/contabilizacao/GrupoLancamento.h"
#include "pack/contabilizacao/ServicoContabilizacao.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/ListaEmpresaEstab.h"
#include "kestro/process/Periodos.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// The value words of each rule category of "Filtrar Regras" (8, "Documento", is any rule with DOCADIC).
const std::vector<std::vector<std::string>> PalavrasCategoria = {
    {},
    {"VLRBEM", "VLRCONTBEM", "VLRSOCBEM", "VLRJUSBEM", "VLRENC", "VLRENCSOC", "VLRENCJUS"},
    {"VLRVENDA", "VLRVENDASOC", "VLRVENDAJUS", "VLRENCVENDA", "VLRENCVENDASOC", "VLRENCVENDAJUS"},
    {"VLRPERDA", "VLRPERDASOC", "VLRPERDAJUS", "VLRENCPERDA", "VLRENCPERDASOC", "VLRENCPERDAJUS"},
    {"VLRDEVOL", "VLRDEVOLSOC", "VLRDEVOLJUS", "VLRENCDEVOL", "VLRENCDEVOLSOC", "VLRENCDEVOLJUS"},
    {"VLRENTTRANSF", "VLRENTTRANSFSOC", "VLRENTTRANSFJUS", "VLRENTTRANSFENC", "VLRENTTRANSFENCSOC",
     "VLRENTTRANSFENCJUS", "VLRSAITRANSF", "VLRSAITRANSFSOC", "VLRSAITRANSFJUS", "VLRSAITRANSFENC",
     "VLRSAITRANSFENCSOC", "VLRSAITRANSFENCJUS"},
    {"VLRBASECALCULO", "VLRQUOTA", "VLRCREDPIS", "VLRCREDCOFINS"},
    {"VLRAGLUTINACAOBAIXA", "VLRAGLUTINACAO"},
};

// Captions for the codes kept in TipoLancamento; the grid of the entry page uses them as legends,
// so the dataset itself keeps LN, LS or LF.
constexpr const char* TiposLancamento = "Lançamento Normal=LN;Lançamento Societário=LS;Lançamento Fiscal=LF";

// One definition serves both FDados and FLancamento, because Executar copies whole records from
// the first to the second. A field added here reaches both, and each grid then has to hide it if
// it should not show.
kestro::TnFieldDefs CamposLancamento() {
    return {
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "Gerado", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescrisaoSituacao", .Type = TnFieldType::Text, .Size = 30, .DisplayLabel = "Lançamento Contábil"},
        {.Name = "ChaveLctoCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Lançamento Contábil"},
        {.Name = "TipoLancamento", .Type = TnFieldType::Text, .Size = 40, .DisplayLabel = "Tipo Lançamento"},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "DataLancamento", .Type = TnFieldType::Date, .DisplayLabel = "Data Lançamento"},
        {.Name = "ContaCtbDebito", .Type = TnFieldType::Integer, .DisplayLabel = "Debite"},
        {.Name = "DescrContaDebito", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição Débito"},
        {.Name = "ContaCtbCredito", .Type = TnFieldType::Integer, .DisplayLabel = "Credite"},
        {.Name = "DescrContaCredito", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição Crédito"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "CodigoHistCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Histórico"},
        {.Name = "Historico", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Complemento Histórico"},
    };
}

// Takes every vertical bar out of a history text and closes the gap: "NF|123" becomes "NF123".
// Both loading paths pass the history through here, so stored and generated entries read alike.
std::string SemBarras(std::string texto) {
    texto.erase(std::remove(texto.begin(), texto.end(), '|'), texto.end());
    return texto;
}

// Rounds first because std::to_string on a double would write decimals: 1201.0 has to give "1201",
// not "1201.000000".
std::string Numero(double x) {
    // Keys are whole numbers; the plain text form the rule cache is keyed by.
    return std::to_string(std::llround(x));
}

} // namespace

TOvexDPConsultaLancamentosContabeis::TOvexDPConsultaLancamentosContabeis(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {}

void TOvexDPConsultaLancamentosContabeis::GerarPrincAction(kestro::app::ActionList& list,
                                                           const kestro::app::ModuleSet& modules,
                                                           kestro::app::Context&) {
    // Without the asset module no action is added, so the query has no menu entry.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaLancamentosContabeis");
    a.Category = "03 Consultas";
    a.Caption = "Consulta dos Lançamentos Contábeis";
    a.MenuIndex = 160;
    a.CriarHTTP = true;
}

void TOvexDPConsultaLancamentosContabeis::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Lançamentos Contábeis");
    p.AddParam({.Alias = "pPeriodoInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pPeriodoFinal", .Caption = "Período Final", .Kind = TnParamKind::MesAno,
                .Dictionary = "DICDATAMESANO", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 2});
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Order = 3});
    // The ticked codes go to the service joined by semicolons, such as "LN;LF". They steer what is
    // generated; the query for stored entries does not use them.
    p.AddParam({.Alias = "pTipoLancamento", .Caption = "Tipo Lançamento", .Kind = TnParamKind::CheckList,
                .Items = "Normal=LN;Fiscal=LF;Societário=LS", .Required = true, .Order = 4});
    // The numbers 1 to 7 are positions in PalavrasCategoria and 8 has its own test in
    // PodeIncluirLancamento, so a new or renumbered item must be changed in both places and in the
    // loops that run to 8. Nothing ticked means no filtering.
    p.AddParam({.Alias = "pFiltroRegras", .Caption = "Filtrar Regras", .Kind = TnParamKind::CheckList,
                .Items = "Bem=1;Vendas=2;Perdas=3;Devolução=4;Transferências=5;Dacon=6;Aglutinação=7;Documento=8",
                .Order = 5});
}

void TOvexDPConsultaLancamentosContabeis::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // A regenerated entry is numbered 1, 2, 3... in the run and a stored one by its key: the hidden
    // "Gerado" keeps the two apart wherever an entry's lines are looked up.
    FDados.CreateDataSet(CamposLancamento());
    // Stored entries (Gerado 0) sort before generated ones (Gerado 1), and by key within each
    // group. The first three fields of every list's index are the same, which is what the master
    // link below relies on.
    FDados.SetIndexFieldNames("CodigoEmpresa;Gerado;ChaveLctoCtb");
    FLancamento.CreateDataSet(CamposLancamento());
    FLancamento.SetIndexFieldNames("CodigoEmpresa;Gerado;ChaveLctoCtb");
    FDadoBem.CreateDataSet({
        {.Name = "Gerado", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "ChaveLctoCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .DisplayLabel = "Código Bem"},
        {.Name = "DescricaoBem", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição Bem"},
        {.Name = "ValorBem", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "Natureza", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Natureza Lançamento"},
        {.Name = "TabelaCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Tabela Contábil"},
        {.Name = "DescricaoTabela", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição Tabela"},
        {.Name = "Seq", .Type = TnFieldType::Integer, .DisplayLabel = "Sequência"},
        {.Name = "Regra", .Type = TnFieldType::Text, .Size = 100, .DisplayLabel = "Regra Contábil"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor "},
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
    });
    // Starts with the three link fields; the rest orders the lines of one entry by asset,
    // accounting table, rule and nature.
    FDadoBem.SetIndexFieldNames("CodigoEmpresa;Gerado;ChaveLctoCtb;CodigoBem;TabelaCtb;Regra;Natureza");
    FDadoGer.CreateDataSet({
        {.Name = "Natureza", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Natureza"},
        {.Name = "CodigoCentroCusto", .Type = TnFieldType::Integer, .DisplayLabel = "Centro de Custo"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "ChaveLctoCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "Gerado", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
    });
    FDadoGer.SetIndexFieldNames("CodigoEmpresa;Gerado;ChaveLctoCtb");
    // These lists are only filled for display, so no change log is kept for their rows.
    for (kestro::TnClientDataSet* ds : {&FDados, &FLancamento, &FDadoBem, &FDadoGer}) ds->SetLogChanges(false);
    for (kestro::TnGerenteDBGrid* g : {&FGerenteDados, &FGerenteLancamento, &FGerenteBem, &FGerenteGer})
        kestro::ConfigurarGridFields(*g);
    // The list shows only what names each entry; the entry's page shows the entry.
    FGerenteDados.OcultarColunas("ChaveLctoCtb;TipoLancamento;CodigoEstab;DataLancamento;ContaCtbDebito;"
                                 "DescrContaDebito;ContaCtbCredito;DescrContaCredito;Valor;CodigoHistCtb;Historico");
    // Hides what the side list already shows as the entry's label, and the history code.
    FGerenteLancamento.OcultarColunas("DescrisaoSituacao;CodigoHistCtb");
    FGerenteLancamento.SetLegendas("TipoLancamento", TiposLancamento);

    kestro::TnAbaConsulta& lancamentos = CriarAba("TabLancamentos", "Lancamentos(&2)");
    lancamentos.AddGrade("Dados", FDados, FGerenteDados, kestro::TnPapelGrade::Lateral).SetOrdenar(false);
    // Describes one detail page: its tab, its grid, the dataset and column manager behind it, and
    // the suffix that tells its total cells from those of the other pages.
    struct Pagina {
        const char* Nome;
        const char* Caption;
        const char* Grade;
        kestro::TnClientDataSet* Ds;
        kestro::TnGerenteDBGrid* Gerente;
        const char* Sufixo;
    };
    const Pagina paginas[] = {
        {"TabContabil", "Lançamento &Contábil", "Contabil", &FLancamento, &FGerenteLancamento, "Contabil"},
        {"TabBem", "&Bens Relacionados", "Bem", &FDadoBem, &FGerenteBem, "Bem"},
        {"TabGerencial", "Lançamentos &Gerenciais", "Gerencial", &FDadoGer, &FGerenteGer, "Ger"},
    };
    for (const Pagina& p : paginas) {
        kestro::TnAbaConsulta& aba = CriarAba(p.Nome, p.Caption, "TabLancamentos");
        aba.SetSempreVisivel();
        // All three fields are needed to pick the lines of an entry. Generated entry 1 and a
        // stored entry whose key is 1 differ only in Gerado, and without it each would show the
        // other's lines.
        aba.AddGrade(p.Grade, *p.Ds, *p.Gerente)
            .SetMestre(FDados, "CodigoEmpresa;Gerado;ChaveLctoCtb", "CodigoEmpresa;Gerado;ChaveLctoCtb");
        // The same seven figures under each page's grid.
        const std::string s = p.Sufixo;
        // Cell name, caption, row, column and the word TextoTotal knows the figure by. The last
        // word must match one of its tests exactly, or the cell stays blank.
        const std::tuple<const char*, const char*, int, int, const char*> celulas[] = {
            {"TotalGerencial", "Total Gerencial:", 0, 2, "gerencial"},
            {"TotalDiferenca", "Diferença:", 1, 2, "diferenca"},
            {"TotalDeb", "Total Débito:", 2, 0, "debito"},
            {"TotalDiferencas", "Diferença:", 2, 1, "diferencas"},
            {"TotalLancDeb", "Qnt. Débitos:", 2, 2, "qtddebito"},
            {"TotalCred", "Total Crédito:", 3, 0, "credito"},
            {"TotalLancCred", "Qnt. Créditos:", 3, 2, "qtdcredito"},
        };
        // The suffix keeps cell names distinct across pages, as in "TotalDebBem" and
        // "TotalDebGer". The callback holds its own copy of the word, since it is called after
        // this loop has ended, and works out the text at that time from the current rows and
        // totals.
        for (const auto& [nome, caption, linha, coluna, qual] : celulas)
            aba.AddCelula({.Nome = std::string(nome) + s,
                           .Caption = caption,
                           .Linha = linha,
                           .Coluna = coluna,
                           .Texto = [this, q = std::string(qual)] { return TextoTotal(q.c_str()); }});
    }
}

// Gives the text of one total cell. "gerencial" and "diferenca" depend on the current rows of
// FDadoGer and FDados, while the others come from FTotal and stay the same until the next run. An
// unknown word gives an empty text.
std::string TOvexDPConsultaLancamentosContabeis::TextoTotal(const char* qual) {
    const std::string q = qual;
    // Absolute value of the current row, or zero when the dataset is closed, empty or not in
    // browse state, so a cell can be drawn while a list is being filled.
    const auto valorAtual = [](kestro::TnClientDataSet& ds) {
        return ds.Active() && !ds.IsEmpty() && ds.State() == kestro::TnDataSetState::Browse
                   ? std::abs(ds.FieldByName("Valor").AsFloat())
                   : 0.0;
    };
    if (q == "gerencial") return kestro::FormatarValorBr(valorAtual(FDadoGer), 2);
    // Subtracts in whole cents and keeps the sign: 100.10 against 40.05 is 10010 - 4005 = 6005,
    // shown as 60.05. A management line larger than the entry gives a negative figure.
    if (q == "diferenca")
        return kestro::FormatarValorBr(double(kestro::EmCentavos(valorAtual(FDados)) -
                                              kestro::EmCentavos(valorAtual(FDadoGer))) /
                                           100.0,
                                       2);
    if (q == "debito") return kestro::FormatarValorBr(std::abs(FTotal.ValorDebito), 2);
    if (q == "credito") return kestro::FormatarValorBr(std::abs(FTotal.ValorCredito), 2);
    // The gap between all debits and all credits, without sign, so it does not tell which side is
    // larger; it is zero when both sums agree to the cent.
    if (q == "diferencas")
        return kestro::FormatarValorBr(
            std::abs(double(kestro::EmCentavos(FTotal.ValorDebito) - kestro::EmCentavos(FTotal.ValorCredito)) / 100.0),
            2);
    if (q == "qtddebito") return std::to_string(FTotal.LancamentosDebito);
    if (q == "qtdcredito") return std::to_string(FTotal.LancamentosCredito);
    return {};
}

// Adds the order of the two periods to the base checks. Equal periods pass and give a query of a
// single month.
void TOvexDPConsultaLancamentosContabeis::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    // A range that ends before it starts would list nothing without saying why.
    if (ParamData("pPeriodoFinal") < ParamData("pPeriodoInicial"))
        throw kestro::EnParam("pPeriodoFinal", "O Período Final não pode ser anterior ao Período Inicial.");
}

// Runs the whole query: clears what the last run left, reads the filters, loads branch by branch
// and then fills the entry page. The resets come before the first branch because both loading
// paths only append rows and add to the totals.
void TOvexDPConsultaLancamentosContabeis::Executar() {
    TnDMPowerParamConsulta::Executar();
    for (kestro::TnClientDataSet* ds : {&FLancamento, &FDados, &FDadoGer, &FDadoBem}) {
        // A list may still be narrowed to the entry chosen in the last run, so its range is lifted
        // before the rows are removed.
        ds->CancelRange();
        ds->EmptyDataSet();
    }
    // Rules and account names are cached for one run only, so that changes made to them between
    // two runs are seen.
    FDicRegras.clear();
    FContas.clear();
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    std::unique_ptr<kestro::TnClientDataSet> estabs =
        kestro::CriarListaEmpresaEstab(GetContext().Db(), std::to_string(empresa), kestro::Trim(Param("pCodigoEstab")));
    FTotal = {};
    const std::vector<std::string> filtros = npqPowerParam().Param("pFiltroRegras").AsList();
    FVerificarRegra = !filtros.empty();
    // Turns the ticked list into flags indexed by category number: ticking Vendas and Documento
    // sets FIncluir[2] and FIncluir[8] and clears the rest. Position 0 is not used.
    for (int k = 1; k <= 8; ++k)
        FIncluir[k] = FVerificarRegra && std::find(filtros.begin(), filtros.end(), std::to_string(k)) != filtros.end();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.ConfigurarProgressoTotal(estabs->RecordCount());
    progresso.SetTextoTotal("Processando Lançamentos...");
    progresso.SetEhCircular(true);
    // Hides the progress panel when the method ends, also when a query or the service throws.
    struct Ocultar {
        kestro::TnFraProgresso& P;
        ~Ocultar() { P.Ocultar(); }
    } ocultar{progresso};
    // Widens the chosen months to whole ones: March to May runs from the first day of March to the
    // last day of May. The resulting rows are shared by all branches.
    std::unique_ptr<kestro::TnClientDataSet> periodos = kestro::GerarDataPeriodo(
        kestro::StartOfTheMonth(ParamData("pPeriodoInicial")), kestro::EndOfTheMonth(ParamData("pPeriodoFinal")), 3);
    // Set once per run and not per branch or month, so the number of a generated entry is unique
    // across the whole list. Restarting it inside the loops would mix the detail lines of
    // different entries.
    FInternalSeq = 1;
    // The lists fill detached from their grids, which draw once at the end.
    for (kestro::TnClientDataSet* ds : {&FDados, &FDadoGer, &FDadoBem}) ds->DisableControls();
    // Turns the controls back on at the end of the method, also after an exception. The copy to
    // FLancamento below therefore still walks FDados with its grid detached.
    struct Reativar {
        std::vector<kestro::TnClientDataSet*> Ds;
        ~Reativar() {
            for (auto* d : Ds) d->EnableControls();
        }
    } reativar{{&FDados, &FDadoGer, &FDadoBem}};
    // The branches are handled one after another, and the progress bar counts branches, not
    // entries.
    for (estabs->First(); !estabs->Eof(); estabs->Next()) {
        ProcessarEstabelecimento(int(estabs->FieldByName("CodigoEmpresa").AsInteger()),
                                 int(estabs->FieldByName("Codigoestab").AsInteger()), *periodos);
        progresso.IncProgressoTotal();
    }
    // The entry page holds a copy of the list, each entry shown when it is chosen.
    FLancamento.DisableControls();
    for (FDados.First(); !FDados.Eof(); FDados.Next()) {
        // Copies the record as it stands, which works because both datasets are created from
        // CamposLancamento.
        FLancamento.AppendRecordFrom(FDados);
        FLancamento.Post();
    }
    FLancamento.EnableControls();
    // The copy left FDados past its last row. It goes back to the first entry before the grids
    // refresh their master link, so that the pages open on that entry.
    FDados.First();
    for (kestro::TnGradeConsulta* g : Grades()) g->AtualizarMestre();
}

// Chooses the source for each month separately, so one run can mix stored and generated entries. A
// single linked entry in the month is enough to take the stored path, and the service is then not
// asked for that branch and month.
void TOvexDPConsultaLancamentosContabeis::ProcessarEstabelecimento(int empresa, int estab,
                                                                   const kestro::TnClientDataSet& periodos) {
    // Walks a cursor of its own, so the caller's period list, which is const here and used again
    // for the next branch, keeps its position.
    std::unique_ptr<kestro::TnClientDataSet> meses = periodos.CloneCursor(false);
    for (meses->First(); !meses->Eof(); meses->Next()) {
        const kestro::Date inicio = meses->FieldByName("DataInicial").AsDate();
        const kestro::Date fim = meses->FieldByName("DataFinal").AsDate();
        // The join gives one row per link, so an entry related to three assets would come three
        // times and count three times in the totals without "distinct". The month is matched
        // against the period of the link, not the date of the entry.
        auto lancamentos = GetContext().Db().ExecutarSQL(
            "select distinct L.* from LCTOCTB L join PATTABELACTBLCTOCTB R on R.CODIGOEMPRESA = L.CODIGOEMPRESA and "
            "R.CHAVELCTOCTB = L.CHAVELCTOCTB where R.CODIGOEMPRESA = :E and L.CODIGOESTAB = :B and R.PERIODO between "
            ":I and :F order by L.CHAVELCTOCTB",
            {{"E", empresa}, {"B", estab}, {"I", inicio}, {"F", fim}});
        if (!lancamentos->IsEmpty())
            CarregarPeloDataSet(empresa, estab, inicio, fim, *lancamentos);
        else
            CarregarPeloServico(empresa, estab, inicio);
    }
}

// Adds one listed entry to the run's totals. An entry with both accounts counts on both sides, one
// with a single account only on that side. Sums are kept in whole cents, so 0.10 plus 0.20 becomes
// 10 + 20 = 30 and then 0.30, without the drift of adding doubles.
void TOvexDPConsultaLancamentosContabeis::AtualizaTotal(double valor, bool debito, bool credito) {
    if (credito) {
        ++FTotal.LancamentosCredito;
        FTotal.ValorCredito = double(kestro::EmCentavos(FTotal.ValorCredito) + kestro::EmCentavos(valor)) / 100.0;
    }
    if (debito) {
        ++FTotal.LancamentosDebito;
        FTotal.ValorDebito = double(kestro::EmCentavos(FTotal.ValorDebito) + kestro::EmCentavos(valor)) / 100.0;
    }
}

// Looks up an account's name once per company and account in a run; a null account gives an empty
// text without a query.
std::string TOvexDPConsultaLancamentosContabeis::DescricaoConta(int empresa, const Value& conta) {
    if (conta.IsNull()) return {};
    const long long codigo = conta.AsInteger();
    // Looks up and inserts in one step: "novo" is true only when the pair was not in the cache,
    // and only then is the database read.
    auto [it, novo] = FContas.try_emplace({empresa, codigo});
    if (novo)
        it->second = GetContext()
                         .Db()
                         .PegarValorCampo("PLANOESPEC", "DESCRCONTA",
                                          "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
                                          {{"CODIGOEMPRESA", empresa}, {"CONTACTB", Value(codigo)}})
                         .AsString();
    return it->second;
}

// Loads one branch and month from stored data in three passes: the entries already read by the
// caller, their management lines, and their related assets. The passes are tied together only by
// company, Gerado 0 and the stored key, so each of them must write all three.
void TOvexDPConsultaLancamentosContabeis::CarregarPeloDataSet(int empresa, int estab, kestro::Date inicio,
                                                              kestro::Date fim, kestro::db::SQLDataSet& lancamentos) {
    kestro::TnFraProgresso& progresso = GetProgresso();
    for (lancamentos.First(); !lancamentos.Eof(); lancamentos.Next()) {
        progresso.SetTextoParcial("Listando Lançamentos...");
        const auto c = [&](const char* nome) -> const Value& { return lancamentos.FieldByName(nome); };
        FDados.Append();
        FDados.FieldByName("CodigoEmpresa").SetAsFloat(double(c("CODIGOEMPRESA").AsInteger()));
        FDados.FieldByName("Gerado").SetAsInteger(0);
        // A stored entry is labelled with its own key in the side list, where a generated one
        // shows a status text.
        FDados.FieldByName("DescrisaoSituacao").SetAsString(c("CHAVELCTOCTB").AsString());
        FDados.FieldByName("TipoLancamento").SetAsString(kestro::Trim(c("TIPOLANCAMENTO").AsString()));
        FDados.FieldByName("ChaveLctoCtb").SetAsFloat(c("CHAVELCTOCTB").AsFloat());
        FDados.FieldByName("CodigoEstab").SetValue(c("CODIGOESTAB"));
        FDados.FieldByName("DataLancamento").SetValue(c("DATALCTOCTB"));
        // Account zero means the entry has no such side. The account and its name are then left
        // unfilled, and the entry is not counted on that side.
        const bool debito = c("CONTACTBDEB").AsInteger() != 0;
        const bool credito = c("CONTACTBCRED").AsInteger() != 0;
        if (debito) {
            FDados.FieldByName("ContaCtbDebito").SetAsFloat(c("CONTACTBDEB").AsFloat());
            FDados.FieldByName("DescrContaDebito").SetAsString(DescricaoConta(empresa, c("CONTACTBDEB")));
        }
        if (credito) {
            FDados.FieldByName("ContaCtbCredito").SetAsFloat(c("CONTACTBCRED").AsFloat());
            FDados.FieldByName("DescrContaCredito").SetAsString(DescricaoConta(empresa, c("CONTACTBCRED")));
        }
        FDados.FieldByName("Valor").SetValue(c("VALORLCTOCTB"));
        FDados.FieldByName("CodigoHistCtb").SetValue(c("CODIGOHISTCTB"));
        FDados.FieldByName("Historico").SetAsString(SemBarras(c("COMPLHIST").AsString()));
        FDados.Post();
        // Called once per listed entry, with the same two flags that decided which accounts were
        // filled.
        AtualizaTotal(c("VALORLCTOCTB").AsFloat(), debito, credito);
    }
    kestro::db::Database& db = GetContext().Db();
    // Both queries below use the same four names, so they cover the same branch and month as the
    // query for the entries.
    const kestro::db::NamedParams params{{"E", empresa}, {"B", estab}, {"I", inicio}, {"F", fim}};
    // Every management line of the linked entries once, two equal lines of one entry as two.
    auto gerenciais = db.ExecutarSQL(
        "select G.CHAVELCTOCTB, G.CODIGOCENTROCUSTO, G.NATURLCTOCTB, G.VALORLCTOGER from LCTOGER G join LCTOCTB L on "
        "L.CODIGOEMPRESA = G.CODIGOEMPRESA and L.CHAVELCTOCTB = G.CHAVELCTOCTB where G.CODIGOEMPRESA = :E and "
        "L.CODIGOESTAB = :B and exists (select 1 from PATTABELACTBLCTOCTB R where R.CODIGOEMPRESA = G.CODIGOEMPRESA "
        "and R.CHAVELCTOCTB = G.CHAVELCTOCTB and R.PERIODO between :I and :F)",
        params);
    for (gerenciais->First(); !gerenciais->Eof(); gerenciais->Next()) {
        FDadoGer.Append();
        FDadoGer.FieldByName("CodigoEmpresa").SetAsFloat(empresa);
        FDadoGer.FieldByName("Gerado").SetAsInteger(0);
        FDadoGer.FieldByName("ChaveLctoCtb").SetAsFloat(gerenciais->FieldByName("CHAVELCTOCTB").AsFloat());
        // Nature 1 is a debit and any other value is shown as a credit; the generated lines follow
        // the same rule.
        FDadoGer.FieldByName("Natureza")
            .SetAsString(gerenciais->FieldByName("NATURLCTOCTB").AsInteger() == 1 ? "Débito" : "Crédito");
        FDadoGer.FieldByName("CodigoCentroCusto").SetValue(gerenciais->FieldByName("CODIGOCENTROCUSTO"));
        FDadoGer.FieldByName("Valor").SetValue(gerenciais->FieldByName("VALORLCTOGER"));
        FDadoGer.Post();
    }
    // One row per link between an entry and an asset. The rule is joined strictly, so a link whose
    // rule line no longer exists is left out, while the left joins keep a link whose asset or
    // accounting table is missing, only without its description.
    auto relacionados = db.ExecutarSQL(
        "select R.CODIGOEMPRESA, R.CHAVELCTOCTB, R.CODIGOBEM, R.CONTACTB, R.SEQ, R.VALOR, T.REGRAVALORLCTOCTB, "
        "T.NATUREZA, P.DESCRISAO, TB.DESCRISAO as DESCRICAOTABELA from PATTABELACTBLCTOCTB R join LCTOCTB L on "
        "L.CODIGOEMPRESA = R.CODIGOEMPRESA and L.CHAVELCTOCTB = R.CHAVELCTOCTB join PATTABELACTBLCTO T on "
        "T.CODIGOEMPRESA = R.CODIGOEMPRESA and T.CONTACTB = R.CONTACTB and T.SEQ = R.SEQ left join PATBEM P on "
        "P.CODIGOBEM = R.CODIGOBEM left join PATTABELACTB TB on TB.CODIGOEMPRESA = R.CODIGOEMPRESA and TB.CONTACTB = "
        "R.CONTACTB where R.CODIGOEMPRESA = :E and L.CODIGOESTAB = :B and R.PERIODO between :I and :F",
        params);
    for (relacionados->First(); !relacionados->Eof(); relacionados->Next()) {
        const auto c = [&](const char* nome) -> const Value& { return relacionados->FieldByName(nome); };
        FDadoBem.Append();
        FDadoBem.FieldByName("CodigoEmpresa").SetAsFloat(double(c("CODIGOEMPRESA").AsInteger()));
        FDadoBem.FieldByName("Gerado").SetAsInteger(0);
        FDadoBem.FieldByName("ChaveLctoCtb").SetAsFloat(c("CHAVELCTOCTB").AsFloat());
        FDadoBem.FieldByName("CodigoBem").SetAsFloat(c("CODIGOBEM").AsFloat());
        FDadoBem.FieldByName("DescricaoBem").SetValue(c("DESCRISAO"));
        FDadoBem.FieldByName("TabelaCtb").SetAsFloat(c("CONTACTB").AsFloat());
        FDadoBem.FieldByName("DescricaoTabela").SetValue(c("DESCRICAOTABELA"));
        FDadoBem.FieldByName("Seq").SetValue(c("SEQ"));
        FDadoBem.FieldByName("Valor").SetValue(c("VALOR"));
        // Cut to 100, the size of the Regra field.
        FDadoBem.FieldByName("Regra").SetAsString(std::string(kestro::CortarUtf8(c("REGRAVALORLCTOCTB").AsString(), 100)));
        FDadoBem.FieldByName("Natureza").SetAsString(c("NATUREZA").AsInteger() == 1 ? "Débito" : "Crédito");
        FDadoBem.Post();
    }
}

// Tells whether the company accounts per item, keeping the last answer so that the settings are
// read again only when the company changes. The settings object must be given the company before
// it is asked.
bool TOvexDPConsultaLancamentosContabeis::GetContabilizaItem(int empresa) {
    if (empresa != FOldEmpresa) {
        FOldEmpresa = empresa;
        pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
        cfg.SetCodigoEmpresa(empresa);
        FContabilizaItem = cfg.ContabilizaPorItem();
    }
    return FContabilizaItem;
}

// Loads one branch and month that has no linked stored entries, by having the service generate
// them into a local group and copying that group to the three lists. Each entry kept gets the next
// number of FInternalSeq as its key, with Gerado 1.
void TOvexDPConsultaLancamentosContabeis::CarregarPeloServico(int empresa, int estab, kestro::Date mes) {
    std::unique_ptr<pack::TOvexServicoContabilizacao> servico =
        pack::TOvexFactoryContabilizacao::NovoServicoContabilizacao(GetContext());
    pack::TGrupoLancamento grupo = pack::TGrupoLancamento::ParaOvexLancamento();
    pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
    // One status serves the whole month. A month that counts as accounted although no linked entry
    // was found shows "Não Relacionado"; otherwise it shows "Não contabilizado".
    const std::string status =
        periodos.PeriodoContabilizado(empresa, estab, mes) ? "Não Relacionado" : "Não contabilizado";
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.SetTextoParcial("Serviço: Gerar Lancamentos");
    // The group is filled here and read in the loop below; the ticked types are passed as one text
    // separated by semicolons.
    servico->GerarLancamentos(grupo, empresa, estab, mes,
                              kestro::Join(npqPowerParam().Param("pTipoLancamento").AsList(), ";"),
                              GetContabilizaItem(empresa), &progresso);
    for (const auto& base : grupo.Lancamentos()) {
        const auto* lancamento = dynamic_cast<const pack::TOvexLancamento*>(base.get());
        // The group holds base-class pointers, and only entries of the asset type carry the
        // related assets needed below, so any other kind is passed over.
        if (!lancamento) continue;
        // A filtered-out entry takes no number.
        if (FVerificarRegra && !PodeIncluirLancamento(*lancamento)) continue;
        progresso.SetTextoParcial("Listando Lançamento...");
        // Read once and used for the entry and all its detail lines; the counter moves on only
        // after the last of them. If the service gives three entries and the second is filtered
        // out, the others get 1 and 2.
        const double chave = FInternalSeq;
        const bool debito = lancamento->ContaCtbDebito != 0;
        const bool credito = lancamento->ContaCtbCredito != 0;
        FDados.Append();
        FDados.FieldByName("CodigoEmpresa").SetAsFloat(lancamento->CodigoEmpresa);
        FDados.FieldByName("Gerado").SetAsInteger(1);
        FDados.FieldByName("DescrisaoSituacao").SetAsString(status);
        FDados.FieldByName("TipoLancamento").SetAsString(lancamento->TipoLancamento);
        FDados.FieldByName("ChaveLctoCtb").SetAsFloat(chave);
        FDados.FieldByName("CodigoEstab").SetAsInteger(lancamento->CodigoEstab);
        FDados.FieldByName("DataLancamento").SetAsDate(lancamento->DataLcto);
        if (debito) {
            FDados.FieldByName("ContaCtbDebito").SetAsFloat(lancamento->ContaCtbDebito);
            // The account is held as a double, so it is rounded to a whole number before it serves
            // as a key.
            FDados.FieldByName("DescrContaDebito")
                .SetAsString(DescricaoConta(empresa, Value(static_cast<long long>(std::llround(lancamento->ContaCtbDebito)))));
        }
        if (credito) {
            FDados.FieldByName("ContaCtbCredito").SetAsFloat(lancamento->ContaCtbCredito);
            FDados.FieldByName("DescrContaCredito")
                .SetAsString(DescricaoConta(empresa, Value(static_cast<long long>(std::llround(lancamento->ContaCtbCredito)))));
        }
        FDados.FieldByName("Valor").SetAsFloat(lancamento->Valor);
        FDados.FieldByName("CodigoHistCtb").SetAsInteger(std::llround(lancamento->CodigoHistCtb));
        FDados.FieldByName("Historico").SetAsString(SemBarras(lancamento->ComplHistCtb()));
        FDados.Post();
        AtualizaTotal(lancamento->Valor, debito, credito);
        // Management lines come with the entry itself, so no query is needed; they get the entry's
        // number as their link.
        for (const pack::TLancamentoGerencialBase& g : lancamento->Gerenciais) {
            FDadoGer.Append();
            FDadoGer.FieldByName("CodigoEmpresa").SetAsFloat(empresa);
            FDadoGer.FieldByName("Gerado").SetAsInteger(1);
            FDadoGer.FieldByName("ChaveLctoCtb").SetAsFloat(chave);
            FDadoGer.FieldByName("Natureza").SetAsString(g.Natureza == 1 ? "Débito" : "Crédito");
            FDadoGer.FieldByName("CodigoCentroCusto").SetAsFloat(g.CodigoCentroCusto);
            FDadoGer.FieldByName("Valor").SetAsFloat(g.Valor);
            FDadoGer.Post();
        }
        // Related assets bring only codes and values, so the descriptions of the asset and of the
        // accounting table are looked up for each line.
        for (int i = 0; i < lancamento->BensRelacCount(); ++i) {
            const pack::TOvexBemRelac& b = lancamento->GetBenRelac(i);
            FDadoBem.Append();
            FDadoBem.FieldByName("CodigoEmpresa").SetAsFloat(empresa);
            FDadoBem.FieldByName("Gerado").SetAsInteger(1);
            FDadoBem.FieldByName("ChaveLctoCtb").SetAsFloat(chave);
            FDadoBem.FieldByName("CodigoBem").SetAsFloat(b.CodigoBem);
            FDadoBem.FieldByName("DescricaoBem")
                .SetValue(GetContext().Db().PegarValorCampo("PATBEM", "DESCRISAO", "CODIGOBEM = :CODIGOBEM",
                                                            {{"CODIGOBEM", Value(static_cast<long long>(std::llround(b.CodigoBem)))}}));
            FDadoBem.FieldByName("TabelaCtb").SetAsFloat(b.TabelaCtb);
            FDadoBem.FieldByName("DescricaoTabela")
                .SetValue(GetContext().Db().PegarValorCampo(
                    "PATTABELACTB", "DESCRISAO", "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
                    {{"CODIGOEMPRESA", empresa}, {"CONTACTB", Value(static_cast<long long>(std::llround(b.TabelaCtb)))}}));
            FDadoBem.FieldByName("Seq").SetAsInteger(b.Seq);
            FDadoBem.FieldByName("Valor").SetAsFloat(b.Valor);
            // Must come before the nature is set: this call loads the rule into the cache, and
            // PegarNaturezaRegra only reads from there.
            FDadoBem.FieldByName("Regra")
                .SetAsString(std::string(kestro::CortarUtf8(PegarRegraContabil(empresa, b.TabelaCtb, b.Seq), 100)));
            FDadoBem.FieldByName("Natureza").SetAsString(PegarNaturezaRegra(empresa, b.TabelaCtb, b.Seq));
            FDadoBem.Post();
        }
        progresso.SetTextoParcial("Listando Lançamento fim...");
        ++FInternalSeq;
    }
}

std::string TOvexDPConsultaLancamentosContabeis::PegarRegraContabil(int empresa, double conta, int seq) {
    const std::string chave = std::to_string(empresa) + ";" + Numero(conta) + ";" + std::to_string(seq);
    auto it = FDicRegras.find(chave);
    if (it == FDicRegras.end()) {
        auto linha = GetContext().Db().ExecutarSQL(
            "select NATUREZA, REGRAVALORLCTOCTB from PATTABELACTBLCTO where CODIGOEMPRESA = :E and CONTACTB = :C and "
            "SEQ = :S",
            {{"E", empresa}, {"C", Value(static_cast<long long>(std::llround(conta)))}, {"S", seq}});
        TRecRegra regra;
        if (!linha->IsEmpty()) {
            // A rule without a nature counts as a debit.
            regra.Natureza = linha->Field(0).IsNull() ? 1 : int(linha->Field(0).AsInteger());
            regra.Regra = linha->Field(1).AsString();
        }
        // Stored even when no rule was found, so that a missing line is not searched for again
        // during the run.
        it = FDicRegras.emplace(chave, regra).first;
    }
    return it->second.Regra;
}

// Reads only the cache and gives an empty text for a rule that PegarRegraContabil has not looked
// up yet. Nature 1 is a debit, anything else a credit.
std::string TOvexDPConsultaLancamentosContabeis::PegarNaturezaRegra(int empresa, double conta, int seq) {
    const std::string chave = std::to_string(empresa) + ";" + Numero(conta) + ";" + std::to_string(seq);
    auto it = FDicRegras.find(chave);
    if (it == FDicRegras.end()) return {};
    return it->second.Natureza == 1 ? "Débito" : "Crédito";
}

// Decides whether a generated entry passes "Filtrar Regras". One related asset whose rule belongs
// to a ticked category is enough; an entry without related assets does not pass. It is called only
// when a category is ticked, and the rules it looks up stay cached for the listing that follows.
bool TOvexDPConsultaLancamentosContabeis::PodeIncluirLancamento(const pack::TOvexLancamento& lancamento) {
    for (int i = 0; i < lancamento.BensRelacCount(); ++i) {
        const pack::TOvexBemRelac& b = lancamento.GetBenRelac(i);
        // The words of the categories are in capitals without spaces, so the rule is brought to
        // the same form: " vlrvenda " is compared as "VLRVENDA".
        const std::string regra = kestro::UpperCase(kestro::Trim(PegarRegraContabil(lancamento.CodigoEmpresa, b.TabelaCtb, b.Seq)));
        for (int k = 1; k <= 8; ++k) {
            if (!FIncluir[k]) continue;
            // Categories 1 to 7 need the whole rule to equal one of their words, while 8 accepts
            // DOCADIC anywhere in it. The test for 8 has to come first, because PalavrasCategoria
            // ends at position 7 and must not be indexed with 8.
            if (k == 8 ? regra.find("DOCADIC") != std::string::npos
                       : std::find(PalavrasCategoria[std::size_t(k)].begin(), PalavrasCategoria[std::size_t(k)].end(),
                                   regra) != PalavrasCategoria[std::size_t(k)].end())
                return true;
        }
    }
    return false;
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaLancamentosContabeis, Process)

} // namespace ovex
