/*
 * Computes previous balance, movement and current balance of asset charges for a main chart
 * crossed with an allocation chart, and shows them as rows in a grid or as messages in a job run.
 * The parameter panel fills the filters that ValidarDado copies into members and checks; Executar
 * then reads the main chart, the allocation codes, the charge sums and the branches.
 * MontarSaldoCtbGer combines these into lines, and CarregarValores puts them in the dataset behind
 * the grid. The crossing type picks tables, columns, masks and filters through one lookup table,
 * so the queries are written once for the four types.
 */
#include "OvexPk/antigo/saldos/OvexDPGerarSaldoEncCtbGer.h"

#include "pack/encargos/Centavos.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

#include <algorithm>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;
using kestro::db::FilterInterval;

namespace {

constexpr const char* Pagina = "tabSaldo";

// One kind of crossing: the main chart, the chart of the allocation codes and the charges.
struct TnCruzamento {
    const char* Principal;      // the main code's column in the charge table
    const char* Alocacao;       // the allocation code's column
    const char* TabelaEncargo;  // PATRIMONIOENCCCUSTO or PATRIMONIOENCLFISICO
    const char* PlanoAlocacao;  // the allocation chart, its code and description columns
    const char* CodigoAlocacao;
    const char* DescrAlocacao;
    const char* Mascaras;       // the main chart's masks
    const char* TituloAlocacao;
};

// Turns the crossing type of the panel into its row of names. The table is static, so the returned
// reference stays valid for the whole run.
const TnCruzamento& Cruzamento(int tipo) {
    // The position in this table is the type minus one and must follow the values of pTipoPlano.
    // Types 1 and 3 read the same charge table with the main and allocation columns exchanged, and
    // so do types 2 and 4.
    static const TnCruzamento tipos[] = {
        {"CONTACTB", "CODIGOCENTROCUSTO", "PATRIMONIOENCCCUSTO", "CENTROCUSTO", "CODIGOCENTROCUSTO",
         "DESCRCENTROCUSTO", "CFGPLANOESPEC", "Centro de Custo"},
        {"CONTACTB", "CODIGOLOCALFISICO", "PATRIMONIOENCLFISICO", "LOCALFISICO", "CODIGOLOCALFISICO",
         "DESCRLOCALFISICO", "CFGPLANOESPEC", "Local Físico"},
        {"CODIGOCENTROCUSTO", "CONTACTB", "PATRIMONIOENCCCUSTO", "PLANOESPEC", "CONTACTB", "DESCRCONTA",
         "CFGCENTROCUSTO", "Conta Contábil"},
        {"CODIGOLOCALFISICO", "CONTACTB", "PATRIMONIOENCLFISICO", "PLANOESPEC", "CONTACTB", "DESCRCONTA",
         "CFGLOCALFISICO", "Conta Contábil"},
    };
    // Type 3 gives index 2, the cost centre row with ledger accounts beneath it. The clamp keeps
    // the index within 0 to 3 even if a caller passes an unchecked type.
    return tipos[std::clamp(tipo, 1, 4) - 1];
}

// A null amount counts as zero. Amounts are added as integers, which avoids the rounding drift of
// floating-point sums, and turn back into floats when CarregarValores fills the dataset.
std::int64_t Centavos(const Value& v) { return v.IsNull() ? 0 : pack::Centavos(v.AsFloat()); }

} // namespace

TOvexDPGerarSaldoEncCtbGer::TOvexDPGerarSaldoEncCtbGer(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {
    // The hidden ID and TIPOCONTA fields cannot be dropped: both belong to the sort key that
    // CarregarValores sets. CONTAIMOB and CodigoAlocacao stay null on lines that have no such
    // value.
    FResultado.CreateDataSet({
        {.Name = "CONTAPLANO", .Type = TnFieldType::Integer, .DisplayLabel = "Código"},
        {.Name = "TIPOCONTA", .Type = TnFieldType::Integer, .DisplayLabel = "Tipo", .Visible = false},
        {.Name = "CLASSIFICACAO", .Type = TnFieldType::Text, .Size = 40, .DisplayLabel = "Classificação"},
        {.Name = "DESCRCONTA", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição"},
        {.Name = "CONTAIMOB", .Type = TnFieldType::Integer, .DisplayLabel = "Conta do Imobilizado", .Visible = false},
        {.Name = "ID", .Type = TnFieldType::Integer, .DisplayLabel = "Ordem", .Visible = false},
        {.Name = "CodigoAlocacao", .Type = TnFieldType::Integer, .DisplayLabel = "Alocação"},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Filial"},
        {.Name = "SaldoAnterior", .Type = TnFieldType::Float, .DisplayLabel = "Saldo Anterior"},
        {.Name = "Movimento", .Type = TnFieldType::Float, .DisplayLabel = "Movimento"},
        {.Name = "SaldoAtual", .Type = TnFieldType::Float, .DisplayLabel = "Saldo Atual"},
        {.Name = "DescrTipo", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Tipo"},
    });
    // The rows are rebuilt on each run and this class writes none of them back, so a log of
    // changes would only cost memory.
    FResultado.SetLogChanges(false);
    // The order of this list is the order of the columns on screen, which differs from the field
    // order above. The names must match the dataset's fields.
    for (const char* campo : {"CLASSIFICACAO", "CONTAPLANO", "DESCRCONTA", "DescrTipo", "CodigoAlocacao", "CodigoEstab",
                              "SaldoAnterior", "Movimento", "SaldoAtual"})
        FGrade.AddColuna({.Campo = campo});
    // The rows of the main chart stand out from the allocation rows beneath them.
    FGrade.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                                kestro::TnEstiloCelula& estilo) {
        // The text compared here is the one CarregarValores writes for rows that are neither type
        // 1 nor type 2. Changing the label in one place alone would turn the allocation rows bold
        // as well.
        if (linha.Valor("DescrTipo").AsString() != "Alocação") estilo.Negrito = true;
    });
}

// Offers the consultation in the menu for installations that hold the asset module; without it the
// list is left untouched.
void TOvexDPGerarSaldoEncCtbGer::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPGerarSaldoEncCtbGer");
    a.Category = "999 Antigo Patrimonial\\04 Consultas";
    a.Caption = "Gerar Saldo Encargo - Contábil/Gerencial";
    a.MenuIndex = 63;
    a.VerificaSelecao = PegarVerificaSelecao();
    a.SetControlaDireito(false);
}

// The aliases declared here are the keys ValidarDado reads, so renaming one means changing both.
// The gaps in the order numbers leave the positions relative, not consecutive.
void TOvexDPGerarSaldoEncCtbGer::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Gerar Saldo Encargo - Contábil/Gerencial");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Hint = "Informe apenas um código empresa", .Order = 0});
    p.AddParam({.Alias = "pCodigoPatrimonio", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOPATRIMONIOOBJCTB",
                .Multiple = true, .Hint = "Informe os códigos dos patrimônios", .Order = 1});
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Hint = "Informe o filtro inclusion das filiais", .Order = 2});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro, .Dictionary = "CONTACTB", .Multiple = true,
                .Hint = "Informe o filtro de contas inclusion, quando a conta = Sintética são inclusas suas subordinadas",
                .Order = 3});
    p.AddParam({.Alias = "pCodigoCentroCusto", .Caption = "Centro de Custo", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOCENTROCUSTO",
                .Multiple = true, .Order = 6});
    p.AddParam({.Alias = "pCodigoLocalFisico", .Caption = "Local Físico", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOLOCALFISICO",
                .Multiple = true, .Order = 9});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial do filtro", .Order = 12});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final do filtro", .Order = 13});
    // The value after each equals sign is what arrives in FRelacionarFilial and goes on to
    // MontarSaldoCtbGer; ValidarDado clamps it to the same 0 to 3.
    p.AddParam({.Alias = "pRelacionarEstab", .Caption = "Relacionar Filiais", .Kind = TnParamKind::Combo,
                .Items = "Não=0;Sim, sem sintética=1;Sim, com sintética=2;Sim, sintética mais uma filial=3",
                .Default = "0", .Hint = "Informe se os valores serão agrupados por CodigoEstab", .Order = 14});
    p.AddParam({.Alias = "pTotalizarSintetica", .Caption = "Totalizar Sintéticas", .Kind = TnParamKind::SimNao,
                .Dictionary = "DICSIMNAO", .Default = "1",
                .Hint = "Informe se deve totalizar as contas sintéticas. Quando NÃO as sintéticas são excluídas da lista",
                .Order = 15});
    p.AddParam({.Alias = "pListarContasMovimentoZero", .Caption = "Listar Contas Movimento Zero",
                .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO", .Default = "0",
                .Hint = "Informe se deve ser listado as contas com movimentação igual a zero", .Order = 16});
    // These values choose the row in Cruzamento and the branch taken in CriarPlano. A new kind of
    // crossing needs an entry here, a row in that table, a wider clamp and its own chart query.
    p.AddParam({.Alias = "pTipoPlano", .Caption = "Tipo de Mescla para Planos", .Kind = TnParamKind::Combo,
                .Items = "Contábil X Centro de Custo=1;Contábil X Local Físico=2;Centro de Custo X Contábil=3;"
                         "Local Físico X Contábil=4",
                .Default = "1", .Hint = "Informe o tipo de agrupamento dos planos", .Order = 17});
}

void TOvexDPGerarSaldoEncCtbGer::DataModuleCreate() {
    // Executar opens its own read guard, so the base is told not to create a transaction for the
    // run.
    SetNaoCriarTrans(true);
    kestro::TnAbaConsulta& saldos = CriarAba(Pagina, "Saldos");
    saldos.SetSempreVisivel();
    // An allocation row has meaning only beneath its main code. The order therefore comes from the
    // index set in CarregarValores, and sorting in the grid is turned off.
    saldos.AddGrade("dbgSaldo", FResultado, FGrade).SetOrdenar(false);
}

// Judges by the rows in the dataset, which works because Executar empties it before loading; rows
// of an earlier run would otherwise count as a result.
bool TOvexDPGerarSaldoEncCtbGer::SemResultado() { return FResultado.RecordCount() == 0; }

// Copies the panel's values into the members that the rest of the run reads, then checks them.
// Executar and its helpers take their filters from these members, so this has to run before them.
void TOvexDPGerarSaldoEncCtbGer::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    // Trimming makes a selection of blanks the same as an empty one.
    FCodigoPatrimonio = kestro::Trim(Param("pCodigoPatrimonio"));
    FCodigoEstab = kestro::Trim(Param("pCodigoEstab"));
    FContaCtb = kestro::Trim(Param("pContaCtb"));
    FCodigoCentroCusto = kestro::Trim(Param("pCodigoCentroCusto"));
    FCodigoLocalFisico = kestro::Trim(Param("pCodigoLocalFisico"));
    FDataInicial = ParamData("pDataInicial");
    FDataFinal = ParamData("pDataFinal");
    // A value outside the combo is pulled to the nearest valid one instead of being refused: 7
    // becomes 3, and a missing value becomes 0.
    FRelacionarFilial = std::clamp(int(ParamInteiro("pRelacionarEstab", 0)), 0, 3);
    FTotalizarSintetica = ParamInteiro("pTotalizarSintetica", 1) == 1;
    FListarMovimentoZero = ParamInteiro("pListarContasMovimentoZero", 0) == 1;
    FTipoPlano = std::clamp(int(ParamInteiro("pTipoPlano", 1)), 1, 4);
    if (FCodigoEmpresa <= 0) throw kestro::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    // A default-constructed date is what an unfilled parameter looks like here. Both dates must be
    // ruled out as empty before they are compared below.
    if (FDataInicial == kestro::Date()) throw kestro::EnParam("pDataInicial", "Data inicial inválida!");
    if (FDataFinal == kestro::Date()) throw kestro::EnParam("pDataFinal", "Data final inválida!");
    // Equal dates pass, which gives a range of a single day.
    if (FDataFinal < FDataInicial)
        throw kestro::EnParam("pDataFinal", "A data inicial não pode ser maior do que a data final!");
}

// Reads the main chart of the chosen type, brings it into classification order and narrows it to
// the user's selection. The three queries return code, type, classification and description in the
// same positions, so one loop serves them; the ledger query adds a fifth column.
std::vector<TnLinhaPlanoCtbGer> TOvexDPGerarSaldoEncCtbGer::CriarPlano() {
    kestro::db::Database& db = GetContext().Db();
    // Types 1 and 2 have the ledger chart as the main one. This flag also guards the reading of
    // the fifth column, which the other two queries do not select.
    const bool contabil = FTipoPlano <= 2;
    std::string sql;
    if (contabil)
        // The fixed-asset accounts and every synthetic account.
        sql = "select CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, CONTAIMOB from PLANOESPEC where CODIGOEMPRESA = "
              ":pCodigoEmpresa and (CONTAIMOB <> 0 or TIPOCONTA = 1)";
    else if (FTipoPlano == 3)
        sql = "select CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, DESCRCENTROCUSTO from CENTROCUSTO where "
              "CODIGOEMPRESA = :pCodigoEmpresa";
    else
        sql = "select CODIGOLOCALFISICO, TIPOLOCALFISICO, CLASSIFLOCALFISICO, DESCRLOCALFISICO from LOCALFISICO where "
              "CODIGOEMPRESA = :pCodigoEmpresa";
    const auto ds = db.ExecutarSQL(sql, {{"pCodigoEmpresa", FCodigoEmpresa}});
    std::vector<TnLinhaPlanoCtbGer> plano;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const kestro::Values& row = ds->Row(std::size_t(r));
        // A null type becomes 0, so it is taken neither for synthetic (1) nor for analytic (2).
        // The classification is trimmed here because the sort below compares it as text.
        plano.push_back({.Codigo = row[0].AsInteger(),
                         .Tipo = row[1].IsNull() ? 0 : row[1].AsInt(),
                         .Classif = kestro::Trim(row[2].AsString()),
                         .Descr = row[3].AsString(),
                         .ContaImob = contabil ? std::optional<int>(row[4].AsInt()) : std::nullopt});
    }
    // With equal classifications the synthetic row (type 1) comes ahead of the analytic one (type
    // 2), and the code settles what is left, so the order does not depend on how the database
    // returned the rows.
    std::sort(plano.begin(), plano.end(), [](const TnLinhaPlanoCtbGer& a, const TnLinhaPlanoCtbGer& b) {
        return std::tie(a.Classif, a.Tipo, a.Codigo) < std::tie(b.Classif, b.Tipo, b.Codigo);
    });
    // The ledger query takes in all synthetic accounts, whether or not a fixed-asset account
    // belongs to them, so this chart alone gets the extra pass, and gets it before the user's
    // filter.
    if (contabil) plano = LimparPlanoCtbGer(std::move(plano));
    // The selection follows the main chart: accounts for types 1 and 2, cost centres for 3,
    // locations for 4. The selection for the other side of the crossing is applied to the charges
    // in Executar.
    const std::string& filtro = contabil ? FContaCtb : FTipoPlano == 3 ? FCodigoCentroCusto : FCodigoLocalFisico;
    return FiltrarPlanoCtbGer(plano, filtro);
}

// Reads the nine group masks of the company from the configuration table named by the crossing.
// The table name is formatted into the text because SQL cannot bind an identifier; it comes from
// the fixed table in Cruzamento, not from the user.
TnMascarasCtbGer TOvexDPGerarSaldoEncCtbGer::CriarMascaras(const char* tabela) {
    const auto ds = GetContext().Db().ExecutarSQL(
        fmt::format("select MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, "
                    "MASCGRUPO8, MASCGRUPO9 from {} where CODIGOEMPRESA = :pCodigoEmpresa",
                    tabela),
        {{"pCodigoEmpresa", FCodigoEmpresa}});
    // A company without a configuration row yields no masks at all, which the caller can tell
    // apart from nine empty ones.
    if (ds->IsEmpty()) return std::nullopt;
    std::array<std::string, 9> mascaras;
    for (std::size_t i = 0; i < 9; ++i) mascaras[i] = kestro::Trim(ds->Row(0)[i].AsString());
    return mascaras;
}

// Runs the consultation: clears the old rows, reads charts, charges and branches under one read
// guard, and hands the computed lines to CarregarValores.
void TOvexDPGerarSaldoEncCtbGer::Executar() {
    // The index of the previous run is dropped so that the new rows are appended without it;
    // CarregarValores sets it again once they are all in.
    FResultado.SetIndexFieldNames("");
    FResultado.EmptyDataSet();
    TnDMPowerParamConsulta::Executar();
    kestro::db::Database& db = GetContext().Db();
    // The guard lives until the method returns, so the chart, the charges and the branches come
    // from the same state of the database and cannot disagree with each other.
    kestro::db::LeituraGuard leitura(db);
    const TnCruzamento& c = Cruzamento(FTipoPlano);
    // The grid's columns are made once in the constructor, while the allocation side can change
    // from run to run, so its title is set anew here.
    if (kestro::TnColunaGrid* coluna = FGrade.Coluna("CodigoAlocacao")) coluna->Titulo = c.TituloAlocacao;

    const std::vector<TnLinhaPlanoCtbGer> plano = CriarPlano();

    // The allocation codes of each main code, from every charge row of the company whatever its
    // date, and the sums of the charges per branch before and within the range.
    std::map<std::int64_t, std::string> descricoes;
    // Besides giving the descriptions, this map decides which allocation codes are accepted when
    // the charge rows are read.
    const auto chart = db.ExecutarSQL(fmt::format("select {}, {} from {} where CODIGOEMPRESA = :pCodigoEmpresa",
                                                  c.CodigoAlocacao, c.DescrAlocacao, c.PlanoAlocacao),
                                      {{"pCodigoEmpresa", FCodigoEmpresa}});
    for (int r = 0; r < chart->RecordCount(); ++r)
        descricoes[chart->Row(std::size_t(r))[0].AsInteger()] = chart->Row(std::size_t(r))[1].AsString();
    // The selection of the side that is not the main chart. For type 1 the cost centres filter
    // here and the accounts filter in CriarPlano; types 3 and 4 both filter by account here.
    const std::string filtroAlocacao = FTipoPlano == 1   ? FCodigoCentroCusto
                                       : FTipoPlano == 2 ? FCodigoLocalFisico
                                                         : FContaCtb;
    // With a range from 01/03 to 31/03, a charge of 28/02 goes to the first sum, charges of 01/03
    // and 31/03 go to the second, and one of 01/04 goes to neither, though its pair of codes still
    // appears with zeros. The ordering by main code and allocation is required by the loop below.
    const auto encargos = db.ExecutarSQL(
        fmt::format("select PC.{0}, PC.{1}, PO.CODIGOESTAB, sum(case when PC.DATAINICIAL < :pDataInicial then "
                    "PC.VALORENCARGO else 0 end), sum(case when PC.DATAINICIAL between :pDataInicial and :pDataFinal "
                    "then PC.VALORENCARGO else 0 end) from {2} PC join PATRIMONIOOBJCTB PO on PO.CODIGOEMPRESA = "
                    "PC.CODIGOEMPRESA and PO.CODIGOPATRIMONIOOBJCTB = PC.CODIGOPATRIMONIOOBJCTB where "
                    "PC.CODIGOEMPRESA = :pCodigoEmpresa",
                    c.Principal, c.Alocacao, c.TabelaEncargo) +
            FilterInterval(std::string("PC.") + c.Alocacao, filtroAlocacao) +
            FilterInterval("PC.CODIGOPATRIMONIOOBJCTB", FCodigoPatrimonio) +
            fmt::format(" group by PC.{0}, PC.{1}, PO.CODIGOESTAB order by PC.{0}, PC.{1}", c.Principal, c.Alocacao),
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataInicial", Value(FDataInicial)}, {"pDataFinal", Value(FDataFinal)}});
    std::vector<TnAlocacaoCtbGer> alocacoes;
    std::map<TnChaveValorCtbGer, TnValorCtbGer> valores;
    for (int r = 0; r < encargos->RecordCount(); ++r) {
        const kestro::Values& row = encargos->Row(std::size_t(r));
        const std::int64_t principal = row[0].AsInteger(), alocacao = row[1].AsInteger();
        // Skipping the row leaves its charges out of valores as well, so they enter no total.
        const auto d = descricoes.find(alocacao);
        if (d == descricoes.end()) continue; // a code its chart does not hold
        // Comparing with the last entry is enough because the rows arrive sorted by both codes.
        // The rows (10, 5, branch 1), (10, 5, branch 2) and (10, 7, branch 1) give two allocations
        // and three values.
        if (alocacoes.empty() || alocacoes.back().Principal != principal || alocacoes.back().Alocacao != alocacao)
            alocacoes.push_back({principal, alocacao, d->second});
        // The grouping returns one row for a branch and pair of codes, so this assigns instead of
        // adding.
        valores[{row[2].AsInt(), principal, alocacao}] = {Centavos(row[3]), Centavos(row[4])};
    }

    // The charge query has no branch filter; the user's choice of branches reaches the balances
    // through this list alone.
    std::vector<int> estabs;
    const auto ds = db.ExecutarSQL("select CODIGOESTAB from ESTAB where CODIGOEMPRESA = :pCodigoEmpresa" +
                                       FilterInterval("CODIGOESTAB", FCodigoEstab) + " order by CODIGOESTAB",
                                   {{"pCodigoEmpresa", FCodigoEmpresa}});
    for (int r = 0; r < ds->RecordCount(); ++r) estabs.push_back(ds->Row(std::size_t(r))[0].AsInt());

    // The masks are those of the main chart, since that is the chart whose synthetic codes are
    // totalled.
    CarregarValores(MontarSaldoCtbGer(plano, alocacoes, CriarMascaras(c.Mascaras), estabs, valores,
                                      {.RelacionarFilial = FRelacionarFilial,
                                       .TotalizarSintetica = FTotalizarSintetica,
                                       .ListarMovimentoZero = FListarMovimentoZero}));
}

// Writes the computed lines into the result dataset, puts them in display order and, in a job run,
// reports them as messages.
void TOvexDPGerarSaldoEncCtbGer::CarregarValores(const std::vector<TnLinhaCtbGer>& linhas) {
    kestro::TnClientDataSet& ds = FResultado;
    // Keeps the bound controls from redrawing for each appended row; its destructor turns them on
    // again even if a field assignment throws.
    const kestro::TnControlesDesligados desligados(ds);
    for (const TnLinhaCtbGer& l : linhas) {
        ds.Append();
        ds.FieldByName("CONTAPLANO").SetValue(Value(l.ContaPlano));
        ds.FieldByName("TIPOCONTA").SetValue(l.TipoConta);
        ds.FieldByName("CLASSIFICACAO").SetAsString(l.Classificacao);
        ds.FieldByName("DESCRCONTA").SetAsString(l.DescrConta);
        if (l.ContaImob) ds.FieldByName("CONTAIMOB").SetValue(*l.ContaImob);
        ds.FieldByName("ID").SetValue(l.Id);
        // Left null on rows that have no allocation, which is how the message loop below knows to
        // omit that part.
        if (l.CodigoAlocacao) ds.FieldByName("CodigoAlocacao").SetValue(Value(*l.CodigoAlocacao));
        ds.FieldByName("CodigoEstab").SetValue(l.CodigoEstab);
        ds.FieldByName("SaldoAnterior").SetValue(pack::DeCentavos(l.SaldoAnterior));
        ds.FieldByName("Movimento").SetValue(pack::DeCentavos(l.Movimento));
        ds.FieldByName("SaldoAtual").SetValue(pack::DeCentavos(l.SaldoAtual));
        // Types 1 and 2 are rows of the main chart and anything else is labelled an allocation.
        // The bold drawing in the constructor depends on this text.
        ds.FieldByName("DescrTipo").SetAsString(l.TipoConta == 1 ? "Sintética" : l.TipoConta == 2 ? "Analítica"
                                                                                                  : "Alocação");
        ds.Post();
    }
    // ID leads the key, so the sequence given by the balance calculation outranks the
    // classification; the other fields settle rows that share an ID.
    ds.SetIndexFieldNames("ID;CLASSIFICACAO;CODIGOALOCACAO;CODIGOESTAB;TIPOCONTA");
    if (GetContext().GetGlobals().EhExecutorJobs())
        // Without a window the rows are the run's lines.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Branch 0 marks a row not tied to one branch and is left out of the text.
            // Classification 1.2, code 15, allocation 7, description Veículos and branch 3 begin
            // the line as "1.2 15 / 7 Veículos, filial 3".
            const int estab = int(ds.FieldByName("CodigoEstab").AsInteger());
            const kestro::TnField& alocacao = ds.FieldByName("CodigoAlocacao");
            Msg(kestro::ntMsgInformacao,
                fmt::format("{} {}{} {}{}: saldo anterior {}; movimento {}; saldo atual {}",
                            ds.FieldByName("CLASSIFICACAO").AsString(), ds.FieldByName("CONTAPLANO").AsInteger(),
                            alocacao.IsNull() ? std::string() : fmt::format(" / {}", alocacao.AsInteger()),
                            ds.FieldByName("DESCRCONTA").AsString(),
                            estab == 0 ? std::string() : fmt::format(", filial {}", estab),
                            kestro::FormatarValorBr(ds.FieldByName("SaldoAnterior").AsFloat()),
                            kestro::FormatarValorBr(ds.FieldByName("Movimento").AsFloat()),
                            kestro::FormatarValorBr(ds.FieldByName("SaldoAtual").AsFloat())));
        }
    // The loading and the message loop move the cursor, so it goes back to the first row for
    // whoever reads the dataset next.
    ds.First();
}

// The class name registered here is the same text GerarPrincAction hands to the action list; the
// two have to change together.
KESTRO_REGISTER_CLASS(TOvexDPGerarSaldoEncCtbGer, Process)

} // namespace ovex
