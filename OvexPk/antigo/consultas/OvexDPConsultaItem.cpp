/*
 * Lists the items a company still holds at the end of a period, or the write-offs dated within it,
 * with panels for write-offs, cost centre shares and location shares. ValidarDado stores the
 * company and the dates, and Executar must run after it, because the statements take their limits
 * from those fields. Executar empties the four datasets and runs one of two loaders. The loader
 * fills the list and collects the item codes, from which CarregarPaineis fills the panels when
 * there is a form. A flag raised during the load keeps the header marker blank while the list's
 * cursor is moving.
 */
#include "antigo/consultas/OvexDPConsultaItem.h"

#include "antigo/consultas/ParametrosConsultaAntiga.h"

#include "pack/antigo/EncargoBaixa.h"
#include "pack/config/DMControleEstab.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"

#include <algorithm>
#include <map>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

constexpr const char* GradeItens = "dbgItens";
constexpr const char* GradeBaixas = "dbgBaixas";
constexpr const char* GradeCCusto = "dbgCCusto";
constexpr const char* GradeLFisico = "dbgLFisico";

// Money is rounded to two decimals before it is compared or shown, so a stray fraction of a cent
// cannot decide a test.
double Round2(double v) { return kestro::RoundValor(v, 2); }

// The item, its object, account and branch, as both lists read them.
const char* const SqlItem =
    "P.CODIGOPATRIMONIOOBJCTB, P.CONTACTB, P.VALORPATRIMONIO, P.QUANTIDADE, P.PERCENTENCARGO, P.VALORENCARGOACUM, "
    "O.DATALCTOPAT, P.CODIGOESTAB, P.NUMEROITEM, P.NUMEROADICAO, PE.DESCRCONTA, PE.CLASSIFCONTA, PE.TIPOCONTA, "
    "O.DESCRPATRIMONIO, O.NUMEROCHAP, O.CODIGOPATRIMONIOOBJ, S.APELIDOESTAB";
// Items without a matching account or object drop out of both lists, while a missing branch only
// leaves its nickname blank. The text starts and ends with a space because the callers join their
// own clauses directly to it. The filters rely on the aliases P and O.
const char* const SqlJuncoes =
    " from PATRIMONIOOBJCTB P join PLANOESPEC PE on PE.CODIGOEMPRESA = P.CODIGOEMPRESA and PE.CONTACTB = P.CONTACTB "
    "join PATRIMONIOOBJ O on O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOESTAB = P.CODIGOESTAB ";

// Null becomes empty text, so the joined descriptions below can be built without testing each
// part.
std::string Texto(const Value& v) { return v.IsNull() ? std::string() : kestro::Trim(v.AsString()); }

// "Chap.:" plate " - Desc.:" description; the description alone without a plate.
std::string DescricaoComChapa(const Value& chapa, const Value& descricao) {
    // Only a null plate counts as missing. Plate 15 with description Mesa gives "Chap.:15 -
    // Desc.:Mesa".
    if (chapa.IsNull()) return Texto(descricao);
    return "Chap.:" + Texto(chapa) + " - Desc.:" + Texto(descricao);
}

// The fields both lists take from the item, its object, account and branch.
void PreencherItem(TnClientDataSet& lista, const kestro::db::SQLDataSet& r) {
    // Writes into the row the caller has just appended and leaves the Post to the caller. Value,
    // quantity and charges are left out because they mean the whole item in one list and the
    // written-off part in the other. Columns are found by the names in SqlItem, so a column
    // removed there affects both lists.
    const auto c = [&](const char* nome) -> const Value& { return r.FieldByName(nome); };
    lista.FieldByName("CodigoPatrimonioObjCtb").SetValue(c("CODIGOPATRIMONIOOBJCTB"));
    lista.FieldByName("ApelidoEstab").SetValue(Texto(c("APELIDOESTAB")));
    lista.FieldByName("ContaCtb").SetValue(Texto(c("CONTACTB")));
    lista.FieldByName("DescrConta").SetValue(Texto(c("CONTACTB")) + "-" + Texto(c("DESCRCONTA")));
    // Item 1204, number 1, addition 0 and description Mesa give "1204 / 1 / 0 / Mesa"; a null
    // number leaves its place blank but keeps the slashes. The cut at 60 matches the Size of the
    // field.
    lista.FieldByName("ItemAdicDescr")
        .SetValue(std::string(kestro::CortarUtf8(Texto(c("CODIGOPATRIMONIOOBJCTB")) + " / " + Texto(c("NUMEROITEM")) +
                                                     " / " + Texto(c("NUMEROADICAO")) + " / " + Texto(c("DESCRPATRIMONIO")),
                                                 60)));
    lista.FieldByName("DataLctoPat").SetValue(c("DATALCTOPAT"));
    lista.FieldByName("TaxaEncargo").SetValue(c("PERCENTENCARGO"));
    lista.FieldByName("CodigoPatrimonioObj").SetValue(c("CODIGOPATRIMONIOOBJ"));
    lista.FieldByName("NumeroItem").SetValue(c("NUMEROITEM"));
    lista.FieldByName("NumeroAdicao").SetValue(c("NUMEROADICAO"));
    lista.FieldByName("ClassifConta").SetValue(c("CLASSIFCONTA"));
    lista.FieldByName("TipoConta").SetValue(c("TIPOCONTA"));
    lista.FieldByName("NumeroChap").SetValue(c("NUMEROCHAP"));
}

} // namespace

TOvexDPConsultaItem::TOvexDPConsultaItem(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {
    // The loaders set these fields by name, so a rename has to be made in both places. Several
    // hidden ones still do work: CodigoPatrimonioObjCtb opens the register and BaixaParcial drives
    // the red font and the header marker. The write-off fields are filled by CarregarBaixados and
    // stay unset in the list of active items.
    FLista.CreateDataSet({
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "ApelidoEstab", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Filial"},
        {.Name = "ContaCtb", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Conta Contábil", .Visible = false},
        {.Name = "DescrConta", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Conta Contábil"},
        {.Name = "ItemAdicDescr", .Type = TnFieldType::Text, .Size = 60, .DisplayLabel = "Nro Lcto/Item/Adição/Descrição"},
        {.Name = "DataLctoPat", .Type = TnFieldType::Date, .DisplayLabel = "Data Aquisição"},
        {.Name = "TaxaEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Taxa Encargo"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor Patrimônio"},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
        {.Name = "Encargos", .Type = TnFieldType::Float, .DisplayLabel = "Encargos"},
        {.Name = "ValorResidual", .Type = TnFieldType::Float, .DisplayLabel = "Valor Residual"},
        {.Name = "CodigoPatrimonioObj", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "NumeroItem", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "NumeroAdicao", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "ClassifConta", .Type = TnFieldType::Text, .Size = 30, .Visible = false},
        {.Name = "TipoConta", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescrPatrimonio", .Type = TnFieldType::Text, .Size = 300, .Visible = false},
        {.Name = "Baixa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "TipoBaixa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DataBaixa", .Type = TnFieldType::Date, .Visible = false},
        {.Name = "ValorEncargoPeriodo", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "BaixaParcial", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "ValorBaixa", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "QuantidadeBaixa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "NumeroChap", .Type = TnFieldType::Text, .Size = 15, .DisplayLabel = "Número Chapeira"},
        {.Name = "SumariaBaixa", .Type = TnFieldType::Text, .Size = 100, .Visible = false},
    });
    FBaixa.CreateDataSet({
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Nro Lcto"},
        {.Name = "Baixa", .Type = TnFieldType::Integer, .DisplayLabel = "Baixa"},
        {.Name = "TipoBaixa", .Type = TnFieldType::Integer, .DisplayLabel = "Tipo Baixa"},
        {.Name = "DataBaixa", .Type = TnFieldType::Date, .DisplayLabel = "Data Baixa"},
        {.Name = "ValorBaixa", .Type = TnFieldType::Float, .DisplayLabel = "Valor Baixa"},
        {.Name = "QuantidadeBaixa", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
    });
    // The two share panels have the same layout and differ in the code field, the text field and
    // its label. The names chosen here must match those in the Painel rows of CarregarPaineis,
    // which fills both datasets with one loop.
    for (auto [ds, campo, rotulo] : {std::tuple{&FCCusto, "CentroCusto", "Centro Custo"},
                                     std::tuple{&FLFisico, "LocalFisico", "Local Físico"}}) {
        const bool centro = ds == &FCCusto;
        ds->CreateDataSet({
            {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Nro Lcto"},
            {.Name = centro ? "CodigoCentroCusto" : "CodigoLocalFisico", .Type = TnFieldType::Integer, .Visible = false},
            {.Name = campo, .Type = TnFieldType::Text, .Size = 80, .DisplayLabel = rotulo},
            {.Name = "DataLctoPat", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
            {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor Patrimônio"},
            {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
        });
    }
    // The rows are loaded from queries and rebuilt on each run, and nothing here writes them back,
    // so there are no changes to keep track of.
    for (TnClientDataSet* ds : {&FLista, &FBaixa, &FCCusto, &FLFisico}) ds->SetLogChanges(false);
    // The item alone does not identify a row: in the written-off list an item appears once per
    // write-off, and the sequence in Baixa tells those rows apart.
    FLista.SetIndexFieldNames("CodigoPatrimonioObjCtb;Baixa");
    FBaixa.SetIndexFieldNames("CodigoPatrimonioObjCtb;Baixa");
    // The statement that loads the shares has no order of its own, so this index and the next one
    // decide the order: by place, then by date.
    FCCusto.SetIndexFieldNames("CodigoCentroCusto;DataLctoPat");
    FLFisico.SetIndexFieldNames("CodigoLocalFisico;DataLctoPat");
    for (kestro::TnGerenteDBGrid* g : {&FGerente, &FGerenteGridBaixa, &FGerenteGridCCusto, &FGerenteGridLFisico}) {
        kestro::ConfigurarGridFields(*g);
        // The same setting serves the four grids because each dataset carries
        // CodigoPatrimonioObjCtb.
        g->SetAbrirCadastro({"TOvexDMPatrimonioObjCtb", "CodigoPatrimonioObjCtb"});
    }
    FGerenteGridBaixa.SetLegendas("TipoBaixa", "Venda=1;Perda=2;Transferência=3;Aglutinação=4");
    FGerente.SetTotais({"ValorPatrimonio", "Encargos", "ValorResidual"});
    // Partial write-offs in red.
    FGerente.SetOnDrawDataCell(
        [](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& estilo) {
            if (linha.Valor("BaixaParcial").AsInteger() == 1) estilo.CorFonte = "#ff0000";
        });
    // The list, and below it the panels of its write-offs and shares; the marker at the top right.
    kestro::TnAbaConsulta& aba = CriarAba(PaginaItens, "Itens");
    aba.SetSempreVisivel();
    aba.AddGrade(GradeItens, FLista, FGerente).SetPesquisa(true);
    aba.AddGrade(GradeBaixas, FBaixa, FGerenteGridBaixa, kestro::TnPapelGrade::Painel).SetTitulo("Baixas");
    // Visibility is handed over as a function, not a value, because the company is not known until
    // DepoisConfigurar or ValidarDado has set it, and its settings decide whether the panel
    // applies.
    aba.AddGrade(GradeCCusto, FCCusto, FGerenteGridCCusto, kestro::TnPapelGrade::Painel)
        .SetTitulo("Centros de Custo")
        .SetVisivel([this] { return UsaCentroCusto(); });
    aba.AddGrade(GradeLFisico, FLFisico, FGerenteGridLFisico, kestro::TnPapelGrade::Painel)
        .SetTitulo("Locais Físicos")
        .SetVisivel([this] { return UsaLocalFisico(); });
    aba.SetCabecalho({.DataSet = &FLista, .Linhas = {}, .Destaque = [this] { return Marcador(); }});
}

void TOvexDPConsultaItem::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    // Without the Patrimonio module the menu entry is not created at all.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaItem");
    a.Category = "999 Antigo Patrimonial\\04 Consultas";
    a.Caption = "Itens";
    a.MenuIndex = 2;
    a.ShortCut = "Ctrl+Shift+F6";
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaItem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Itens");
    AdicionarEmpresaPeriodo(p);
    // The values 1 and 2 are what Executar tests: 2 loads the write-offs, and anything else loads
    // the active items.
    p.AddParam({.Alias = "pItem", .Caption = "Itens", .Kind = TnParamKind::Combo, .Items = "Ativos=1;Baixados=2",
                .Default = "1", .Required = true, .Order = 2});
    AdicionarFilialFornecedor(p);
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 7});
    p.AddParam({.Alias = "pNotaFiscal", .Caption = "Número NF", .Kind = TnParamKind::Texto, .Order = 9});
    // Both bounds are compared with the value stored on the item, also in the list of write-offs,
    // where the row shows the written-off part. With a minimum of 500, an item stored at 1000 is
    // kept even if its row shows a write-off of 200.
    p.AddParam({.Alias = "pValorPatMin", .Caption = "Valor Mínimo", .Kind = TnParamKind::Float,
                .Hint = "Informe o valor mínimo para filtrar o movimento", .Order = 10});
    p.AddParam({.Alias = "pValorPatMax", .Caption = "Valor Máximo", .Kind = TnParamKind::Float,
                .Hint = "Informe o valor máximo para filtrar o movimento", .Order = 11});
    p.AddParam({.Alias = "pChapeira", .Caption = "Número Chapeira", .Kind = TnParamKind::Texto, .Order = 12});
    p.AddParam({.Alias = "pDescricao", .Caption = "Descrição", .Kind = TnParamKind::Texto,
                .Hint = "Informe um texto para pesquisar nas descrições dos itens", .Order = 13});
}

void TOvexDPConsultaItem::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // The action works on the current row of the main list, whichever panel the person was looking
    // at.
    AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir o cadastro do item da linha", "Ctrl+Enter",
              [this] { FGerente.AbrirLinhaAtual(GetContext()); });
}

void TOvexDPConsultaItem::DepoisConfigurar(kestro::ui::FormModel&) {
    // Gives the panels a company to ask about before the first run; ValidarDado later replaces it
    // with the one chosen in the parameters. A missing or non-numeric variable gives 0, which
    // hides both share panels.
    FCodigoEmpresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
}

bool TOvexDPConsultaItem::UsaCentroCusto() {
    // The test for a company comes first so that the settings are not asked about company 0.
    // CarregarPaineis uses the same answer, so a hidden panel is not queried either.
    return FCodigoEmpresa > 0 && pack::ControleEstab(GetContext()).AsBoolean(FCodigoEmpresa, 1, "UtilCentroCusto");
}

bool TOvexDPConsultaItem::UsaLocalFisico() {
    return FCodigoEmpresa > 0 && pack::ControleEstab(GetContext()).AsBoolean(FCodigoEmpresa, 1, "UtilLocalFisico");
}

std::string TOvexDPConsultaItem::Marcador() {
    // While Executar runs, the cursor follows the rows being appended, so the flag of the current
    // row says nothing useful yet. An empty list or a cursor past the end has no row to read.
    if (!TemForm() || FEmExecucao || !FLista.Active() || FLista.IsEmpty() || FLista.Eof()) return {};
    return FLista.FieldByName("BaixaParcial").AsInteger() == 1 ? "Baixa Parcial" : "";
}

void TOvexDPConsultaItem::ValidarDado() {
    // The inherited check runs first, and the period is read from the parameters after it. The
    // fields set below feed the statements of both loaders and the panels, so they change
    // together.
    TnDMPowerParamConsulta::ValidarDado();
    TnPeriodoConsulta periodo;
    periodo.Ler(*this);
    FCodigoEmpresa = periodo.Empresa;
    FDataInicial = periodo.Inicio;
    FDataFinal = periodo.Fim;
}

// Returns conditions to be pasted directly after an existing where clause and adds the values they
// name to valores. The text and the list belong together: a statement that uses the text must be
// run with the same list, or a named parameter is left without a value.
std::string TOvexDPConsultaItem::GetFiltroParams(kestro::db::NamedParams& valores) {
    using kestro::db::FilterInterval;
    using kestro::db::FilterKind;
    std::string filtro;
    const auto intervalo = [&](const char* alias, const char* coluna, FilterKind tipo) {
        // A blank parameter adds no condition, so leaving a field empty means no restriction
        // rather than a search for an empty value.
        const std::string texto = kestro::Trim(Param(alias));
        if (!texto.empty()) filtro += "\r\n" + FilterInterval(coluna, texto, tipo);
    };
    intervalo("pCodigoEstab", "P.CODIGOESTAB", FilterKind::Numerico);
    intervalo("pNotaFiscal", "P.NUMERONF", FilterKind::Numerico);
    intervalo("pChapeira", "O.NUMEROCHAP", FilterKind::Texto);
    intervalo("pContaCtb", "P.CONTACTB", FilterKind::Numerico);
    intervalo("pCodigoPessoa", "P.CODIGOPESSOA", FilterKind::Numerico);
    // The test is on the typed text, not on the number, so a typed 0 is a real bound while a blank
    // is none. The same holds for the maximum.
    if (!kestro::Trim(Param("pValorPatMin")).empty()) {
        filtro += "\r\n and P.VALORPATRIMONIO >= :pValorPatMin";
        valores.push_back({"pValorPatMin", ParamValor("pValorPatMin")});
    }
    if (!kestro::Trim(Param("pValorPatMax")).empty()) {
        filtro += "\r\n and P.VALORPATRIMONIO <= :pValorPatMax";
        valores.push_back({"pValorPatMax", ParamValor("pValorPatMax")});
    }
    // The text is looked for in the object's description, case ignored.
    if (const std::string texto = kestro::Trim(Param("pDescricao")); !texto.empty()) {
        filtro += "\r\n and O.DESCRPATRIMONIO containing :pDescricao";
        valores.push_back({"pDescricao", texto});
    }
    return filtro;
}

void TOvexDPConsultaItem::LimparDados() {
    for (TnClientDataSet* ds : {&FBaixa, &FCCusto, &FLFisico, &FLista}) {
        // A dataset may still be closed on the first run, so it is opened before it is emptied.
        // Emptying all four matters because the loaders only append: rows of an earlier run would
        // otherwise stay beside the new ones.
        if (!ds->Active()) ds->Open();
        ds->EmptyDataSet();
    }
}

void TOvexDPConsultaItem::Executar() {
    TnDMPowerParamConsulta::Executar();
    const std::int64_t tipo = ParamInteiro("pItem", 1);
    FEmExecucao = true;
    // The cleanup sits in a destructor so that it also runs when a query throws; otherwise the
    // grids would stay detached and the marker blank after a failed run.
    struct Religar {
        TOvexDPConsultaItem& M;
        ~Religar() {
            for (TnClientDataSet* ds : {&M.FBaixa, &M.FCCusto, &M.FLFisico, &M.FLista}) ds->EnableControls();
            // Cleared before the move to the first row, so that Marcador can already answer for
            // the row the list lands on.
            M.FEmExecucao = false;
            if (M.FLista.Active()) M.FLista.First();
        }
    } religar{*this};
    for (TnClientDataSet* ds : {&FBaixa, &FCCusto, &FLFisico, &FLista}) ds->DisableControls();
    // Comes after the controls are disabled, so the grids do not follow the emptying and the
    // appending row by row.
    LimparDados();
    if (TemForm()) GetProgresso().MostrarTexto("Carregando movimento...");
    if (tipo == 2) CarregarBaixados();
    else CarregarAtivos();
    if (TemProgresso()) GetProgresso().Ocultar();
}

void TOvexDPConsultaItem::CarregarAtivos() {
    kestro::db::NamedParams valores{{"pCodigoEmpresa", FCodigoEmpresa},
                                    {"pDataInicial", Value(FDataInicial)},
                                    {"pDataFinal", Value(FDataFinal)}};
    // Must come before the statement is run, since it adds to valores the values that its
    // conditions name.
    const std::string filtro = GetFiltroParams(valores);
    // Active at the end: the row exists by then and none of its write-offs is dated up to it.
    auto rows = GetContext().Db().ExecutarSQL(
        std::string("select ") + SqlItem +
            ", (select coalesce(sum(E.VALORENCARGO), 0) from PATRIMONIOENCCTB E where E.CODIGOEMPRESA = "
            "P.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL <= :pDataFinal) "
            "as VALORENCARGOTOTAL, (select coalesce(sum(E.VALORENCARGO), 0) from PATRIMONIOENCCTB E where "
            "E.CODIGOEMPRESA = P.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and "
            "E.DATAINICIAL between :pDataInicial and :pDataFinal) as VALORENCARGOPERIODO, "
            "(select max(X.DATABAIXA) from PATRIMONIOOBJBAIXA X where X.CODIGOEMPRESA = P.CODIGOEMPRESA and "
            "X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTBORI and X.DATABAIXA <= :pDataFinal) as BAIXAORIGEM, "
            "P.DATALCTOPAT as DATALCTOOBJCRIADO" +
            SqlJuncoes +
            "where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTOPAT <= :pDataFinal and not exists (select 1 from "
            "PATRIMONIOOBJBAIXA BA where BA.CODIGOEMPRESA = P.CODIGOEMPRESA and BA.CODIGOPATRIMONIOOBJCTB = "
            "P.CODIGOPATRIMONIOOBJCTB and BA.DATABAIXA <= :pDataFinal)" +
            filtro + " order by P.CODIGOPATRIMONIOOBJCTB",
        valores);
    // Collects the codes of the rows really listed; CarregarPaineis uses them to decide which
    // panel rows to keep.
    std::set<std::int64_t> itens;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const auto c = [&](const char* nome) -> const Value& { return rows->FieldByName(nome); };
        const double valor = Round2(c("VALORPATRIMONIO").AsFloat());
        // The rounded value is tested, so 0.004 becomes 0.00 and is skipped. A skipped item is not
        // added to the set either, so it brings no panel rows.
        if (valor <= 0) continue;
        // The charge to date has two sources: the charge rows that start up to the end of the
        // period, and the accumulated amount stored on the item itself. They are added first and
        // rounded once.
        const double encargos = Round2(c("VALORENCARGOTOTAL").AsFloat() + c("VALORENCARGOACUM").AsFloat());
        const std::int64_t item = c("CODIGOPATRIMONIOOBJCTB").AsInteger();
        FLista.Append();
        PreencherItem(FLista, *rows);
        FLista.FieldByName("ValorPatrimonio").SetValue(valor);
        FLista.FieldByName("Quantidade").SetValue(c("QUANTIDADE"));
        FLista.FieldByName("Encargos").SetValue(encargos);
        // The floor at zero works per row, so the total of this column can exceed total value less
        // total charges. Two items of 100 with charges of 120 and 40 show 0 and 60, a total of 60,
        // while 200 less 160 is 40.
        FLista.FieldByName("ValorResidual").SetValue(std::max(0.0, Round2(valor - encargos)));
        FLista.FieldByName("DescrPatrimonio").SetValue(std::string(kestro::CortarUtf8(Texto(c("DESCRPATRIMONIO")), 300)));
        // An item made this month from an origin written off this month charges a whole month of
        // its value at its rate, whatever its rows split it into.
        const Value& baixaOrigem = c("BAIXAORIGEM");
        const double periodo = c("VALORENCARGOPERIODO").AsFloat();
        // The two months are compared with each other, not with the period, and the year counts
        // too. DATALCTOOBJCRIADO is the date of the item's own row, whereas the acquisition date
        // shown comes from the object. For a value of 12000 at a rate of 10, 100 / 10 * 12 gives
        // 120 months, and 12000 / 120 gives 100.00. An item with no charge in the period keeps its
        // zero.
        if (!baixaOrigem.IsNull() && periodo != 0 &&
            kestro::StartOfTheMonth(baixaOrigem.AsDate()) == kestro::StartOfTheMonth(c("DATALCTOOBJCRIADO").AsDate()))
            FLista.FieldByName("ValorEncargoPeriodo")
                .SetValue(Round2(kestro::Dividir(c("VALORPATRIMONIO").AsFloat(),
                                                 kestro::Dividir(100.0, c("PERCENTENCARGO").AsFloat()) * 12)));
        else
            FLista.FieldByName("ValorEncargoPeriodo").SetValue(periodo);
        FLista.Post();
        itens.insert(item);
    }
    // The panels exist for the screen, so a run without a form fills the main list alone and saves
    // their queries.
    if (TemForm()) CarregarPaineis(itens);
}

void TOvexDPConsultaItem::CarregarBaixados() {
    kestro::db::NamedParams valores{{"pCodigoEmpresa", FCodigoEmpresa},
                                    {"pDataInicial", Value(FDataInicial)},
                                    {"pDataFinal", Value(FDataFinal)}};
    const std::string filtro = GetFiltroParams(valores);
    // What each write-off took of its item's charge, as the posting of sales and losses reads it.
    std::map<std::pair<std::int64_t, int>, double> encargoDaBaixa;
    // Keyed by item and sequence, because one item can have several write-offs, each with its own
    // charge.
    for (const pack::TnEncargoBaixa& b :
         pack::EncargosBaixados(GetContext().Db(), {.Empresa = FCodigoEmpresa, .Inicio = FDataInicial, .Fim = FDataFinal}))
        encargoDaBaixa[{b.Item, b.Seq}] = b.Encargo;
    auto rows = GetContext().Db().ExecutarSQL(
        std::string("select ") + SqlItem +
            ", BA.SEQ, BA.TIPOBAIXA, BA.DATABAIXA, BA.VALORBAIXA, BA.QUANTIDADEBAIXA, BA.SUMARIABAIXA, "
            "BA.VALORPATRIMONIO as VALORDISPONIVEL, (select coalesce(sum(E.VALORENCARGO), 0) from "
            "PATRIMONIOENCCTB E where E.CODIGOEMPRESA = P.CODIGOEMPRESA and E.CODIGOPATRIMONIOOBJCTB = "
            "P.CODIGOPATRIMONIOOBJCTB and E.DATAINICIAL between :pDataInicial and BA.DATABAIXA) as ENCARGOPERIODO" +
            std::string(SqlJuncoes) +
            "join PATRIMONIOOBJBAIXA BA on BA.CODIGOEMPRESA = P.CODIGOEMPRESA and BA.CODIGOPATRIMONIOOBJCTB = "
            "P.CODIGOPATRIMONIOOBJCTB and BA.DATABAIXA between :pDataInicial and :pDataFinal "
            "where P.CODIGOEMPRESA = :pCodigoEmpresa" +
            filtro + " order by P.CODIGOPATRIMONIOOBJCTB, BA.SEQ",
        valores);
    std::set<std::int64_t> itens;
    // There is one row per write-off dated in the period. Its ENCARGOPERIODO stops at the
    // write-off's own date, not at the end of the period.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const auto c = [&](const char* nome) -> const Value& { return rows->FieldByName(nome); };
        const std::int64_t item = c("CODIGOPATRIMONIOOBJCTB").AsInteger();
        const double valorBaixa = Round2(c("VALORBAIXA").AsFloat());
        const double disponivel = Round2(c("VALORDISPONIVEL").AsFloat());
        // The available value is the one stored on the write-off, not the item's current value.
        // Both sides are already rounded, so 999.999 against 1000 counts as a total write-off.
        // Zero against zero is also total and is not divided.
        const bool total = valorBaixa >= disponivel;
        const double fracao = total ? 1.0 : kestro::Dividir(valorBaixa, disponivel);
        const auto achado = encargoDaBaixa.find({item, int(c("SEQ").AsInteger())});
        // A write-off with no entry in the map shows a charge of zero, so its residual is the
        // whole written-off value.
        const double encargo = achado == encargoDaBaixa.end() ? 0.0 : achado->second;
        FLista.Append();
        PreencherItem(FLista, *rows);
        // The row is the written-off part: its value, quantity, charge and what was left of it.
        FLista.FieldByName("ValorPatrimonio").SetValue(valorBaixa);
        FLista.FieldByName("Quantidade").SetValue(c("QUANTIDADEBAIXA"));
        FLista.FieldByName("Encargos").SetValue(encargo);
        FLista.FieldByName("ValorResidual").SetValue(std::max(0.0, Round2(valorBaixa - encargo)));
        // Here the plate is put before the description, while the active list keeps the plain
        // description in this field.
        FLista.FieldByName("DescrPatrimonio")
            .SetValue(std::string(kestro::CortarUtf8(DescricaoComChapa(c("NUMEROCHAP"), c("DESCRPATRIMONIO")), 300)));
        FLista.FieldByName("Baixa").SetValue(c("SEQ"));
        FLista.FieldByName("TipoBaixa").SetValue(c("TIPOBAIXA"));
        FLista.FieldByName("DataBaixa").SetValue(Value(c("DATABAIXA").AsDate()));
        // The charge rows belong to the whole item, so the row takes its share: for 250 written
        // off out of 1000 the fraction is 0.25, and a period charge of 40 becomes 10.00.
        FLista.FieldByName("ValorEncargoPeriodo").SetValue(Round2(c("ENCARGOPERIODO").AsFloat() * fracao));
        FLista.FieldByName("BaixaParcial").SetValue(total ? 0 : 1);
        FLista.FieldByName("ValorBaixa").SetValue(valorBaixa);
        FLista.FieldByName("QuantidadeBaixa").SetValue(c("QUANTIDADEBAIXA"));
        FLista.FieldByName("SumariaBaixa").SetValue(c("SUMARIABAIXA"));
        FLista.Post();
        // An item with two write-offs gives two rows in the list but one entry in the set, so its
        // panel rows are not loaded twice.
        itens.insert(item);
    }
    if (TemForm()) CarregarPaineis(itens);
}

void TOvexDPConsultaItem::CarregarPaineis(const std::set<std::int64_t>& itens) {
    // With nothing listed there is nothing to keep, so the queries are skipped and the panels stay
    // as LimparDados left them, empty.
    if (itens.empty()) return;
    kestro::db::Database& db = GetContext().Db();
    // The start of the period plays no part here, so a listed item also shows its write-offs from
    // before the period. For the active list the write-off panel stays empty, since that list
    // leaves out items with a write-off up to the same end date.
    const kestro::db::NamedParams valores{{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataFinal", Value(FDataFinal)}};
    // One statement per panel for the whole company; the rows of the items listed are kept.
    auto baixas = db.ExecutarSQL("select CODIGOPATRIMONIOOBJCTB, SEQ, TIPOBAIXA, DATABAIXA, VALORBAIXA, "
                                 "QUANTIDADEBAIXA from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :pCodigoEmpresa and "
                                 "DATABAIXA <= :pDataFinal order by CODIGOPATRIMONIOOBJCTB, SEQ",
                                 valores);
    for (baixas->First(); !baixas->Eof(); baixas->Next()) {
        // The columns are read by position, so the numbers below must follow the order of the
        // select list.
        if (!itens.contains(baixas->Field(0).AsInteger())) continue;
        FBaixa.Append();
        FBaixa.FieldByName("CodigoPatrimonioObjCtb").SetValue(baixas->Field(0));
        FBaixa.FieldByName("Baixa").SetValue(baixas->Field(1));
        FBaixa.FieldByName("TipoBaixa").SetValue(baixas->Field(2));
        FBaixa.FieldByName("DataBaixa").SetValue(baixas->Field(3));
        FBaixa.FieldByName("ValorBaixa").SetValue(baixas->Field(4));
        FBaixa.FieldByName("QuantidadeBaixa").SetValue(baixas->Field(5));
        FBaixa.Post();
    }
    // One row describes where a share panel gets its data and which fields receive it, so that a
    // single statement and loop serve both. Usa says whether the company works with that kind of
    // place.
    struct Painel {
        bool Usa;
        const char* Tabela;
        const char* Coluna;
        const char* Plano;
        const char* Descricao;
        TnClientDataSet* Destino;
        const char* CampoCodigo;
        const char* CampoTexto;
    };
    for (const Painel& p : {Painel{UsaCentroCusto(), "PATRIMONIOOBJCCUSTO", "CODIGOCENTROCUSTO", "CENTROCUSTO",
                                   "DESCRCENTROCUSTO", &FCCusto, "CodigoCentroCusto", "CentroCusto"},
                            Painel{UsaLocalFisico(), "PATRIMONIOOBJLFISICO", "CODIGOLOCALFISICO", "LOCALFISICO",
                                   "DESCRLOCALFISICO", &FLFisico, "CodigoLocalFisico", "LocalFisico"}}) {
        if (!p.Usa) continue;
        // Table and column names cannot be passed as statement parameters, so they are joined into
        // the text from the literals above. They are held as std::string because two character
        // pointers cannot be added.
        const std::string tabela = p.Tabela, coluna = p.Coluna;
        // The item's latest distribution up to the end: every place of its latest date.
        auto partilhas = db.ExecutarSQL(
            "select P.CODIGOPATRIMONIOOBJCTB, P.DATALCTOPAT, P." + coluna + ", P.VALORPATRIMONIO, P.QUANTIDADE, C." +
                p.Descricao + " from " + tabela + " P left join " + p.Plano + " C on C.CODIGOEMPRESA = P.CODIGOEMPRESA "
                "and C." + coluna + " = P." + coluna + " where P.CODIGOEMPRESA = :pCodigoEmpresa and P.DATALCTOPAT = "
                "(select max(X.DATALCTOPAT) from " + tabela + " X where X.CODIGOEMPRESA = P.CODIGOEMPRESA and "
                "X.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB and X.DATALCTOPAT <= :pDataFinal)",
            valores);
        // Say an item has one share dated 10 January and two dated 5 March. A period ending in
        // February shows the January row, and one ending on 31 March shows both March rows but not
        // the January one.
        for (partilhas->First(); !partilhas->Eof(); partilhas->Next()) {
            if (!itens.contains(partilhas->Field(0).AsInteger())) continue;
            TnClientDataSet& d = *p.Destino;
            d.Append();
            d.FieldByName("CodigoPatrimonioObjCtb").SetValue(partilhas->Field(0));
            d.FieldByName("DataLctoPat").SetValue(partilhas->Field(1));
            d.FieldByName(p.CampoCodigo).SetValue(partilhas->Field(2));
            // The plan is joined with a left join, so a place missing from it still appears, with
            // its code and an empty description, as in "12-".
            d.FieldByName(p.CampoTexto).SetValue(Texto(partilhas->Field(2)) + "-" + Texto(partilhas->Field(5)));
            d.FieldByName("ValorPatrimonio").SetValue(partilhas->Field(3));
            d.FieldByName("Quantidade").SetValue(partilhas->Field(4));
            d.Post();
        }
    }
}

// GerarPrincAction gives its action this same name as text, so a rename of the class has to reach
// both places.
KESTRO_REGISTER_CLASS(TOvexDPConsultaItem, Process)

} // namespace ovex
