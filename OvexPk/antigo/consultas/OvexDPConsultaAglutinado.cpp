/*
 * Shows merged items in two linked grids: the items created by merges, and below them the items
 * that went into the selected one. ValidarDado stores the company and period, which Executar's two
 * queries then read. Executar clears both in-memory data sets, loads the master, then loads the
 * detail, keeping detail rows whose merge is in the master. That order is required, since the
 * detail load searches the master. Both queries share the column list, the joins and the filter,
 * so the two grids stay comparable.
 */
#include "antigo/consultas/OvexDPConsultaAglutinado.h"

#include "antigo/consultas/ParametrosConsultaAntiga.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// These names identify the page and its grids; Executar uses the detail's name to find that grid
// again.
constexpr const char* PaginaAglutinacoes = "tabAglutinacoes";
constexpr const char* GradeMestre = "dbgAglutinacoes";
constexpr const char* GradeDetalhe = "dbgAglutinados";

// The columns of an item `O`, its account and object, as both grids show them.
const char* const SqlColunas =
    "O.CODIGOPATRIMONIOOBJCTB, O.CODIGOESTAB, O.CONTACTB, O.NUMEROITEM, O.NUMEROADICAO, O.DATALCTOPAT, O.QUANTIDADE, "
    "O.VALORPATRIMONIO, O.PERCENTENCARGO, PE.DESCRCONTA, P.DESCRPATRIMONIO, S.APELIDOESTAB";
// These are left joins, so an item without a matching account, object or branch still appears,
// with those texts empty. The text relies on the alias O and ends with a space, because another
// join is appended directly after it.
const char* const SqlJuncoesItem =
    "left join PLANOESPEC PE on PE.CODIGOEMPRESA = O.CODIGOEMPRESA and PE.CONTACTB = O.CONTACTB "
    "left join PATRIMONIOOBJ P on P.CODIGOEMPRESA = O.CODIGOEMPRESA and P.CODIGOPATRIMONIOOBJ = O.CODIGOPATRIMONIOOBJ "
    "left join ESTAB S on S.CODIGOEMPRESA = O.CODIGOEMPRESA and S.CODIGOESTAB = O.CODIGOESTAB ";

// A null becomes an empty string, so the texts built below can be joined without testing each
// part.
std::string Texto(const Value& v) { return v.IsNull() ? std::string() : kestro::Trim(v.AsString()); }

// Both grids get the same columns; the detail adds the hidden CodigoPat, which links its rows to
// the master.
kestro::TnFieldDefs Campos(bool detalhe) {
    kestro::TnFieldDefs c{
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "ApelidoEstab", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Filial"},
        {.Name = "ContaCtb", .Type = TnFieldType::Text, .Size = 80, .DisplayLabel = "Conta Contábil"},
        {.Name = "ItemAdicDescr", .Type = TnFieldType::Text, .Size = 60,
         .DisplayLabel = "Nro Lcto - Ítem - Adição - Descrição"},
        {.Name = "DataLctoPat", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
        {.Name = "TaxaEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Taxa Encargo"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor Patrimônio"},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
    };
    // The item the merge created, which the row is one of the merged items of.
    if (detalhe) c.push_back({.Name = "CodigoPat", .Type = TnFieldType::Integer, .Visible = false});
    return c;
}

// Copies the query's current row into the record being appended. The caller does the Append and
// the Post, so the detail can set CodigoPat in between.
void Preencher(TnClientDataSet& ds, const kestro::db::SQLDataSet& r) {
    const auto c = [&](const char* nome) -> const Value& { return r.FieldByName(nome); };
    ds.FieldByName("CodigoPatrimonioObjCtb").SetValue(c("CODIGOPATRIMONIOOBJCTB"));
    ds.FieldByName("ApelidoEstab").SetValue(Texto(c("APELIDOESTAB")));
    // The joined text is cut to the 80 the field was declared with. The hyphen is added even when
    // the account has no description: "1234" gives "1234-".
    ds.FieldByName("ContaCtb").SetValue(std::string(kestro::CortarUtf8(Texto(c("CONTACTB")) + "-" + Texto(c("DESCRCONTA")), 80)));
    // Empty parts keep their separators, so the positions stay fixed: item 1500, number 3, no
    // addition and description "Mesa" give "1500 / 3 /  / Mesa". The result is cut to the field's
    // 60.
    ds.FieldByName("ItemAdicDescr")
        .SetValue(std::string(kestro::CortarUtf8(Texto(c("CODIGOPATRIMONIOOBJCTB")) + " / " + Texto(c("NUMEROITEM")) +
                                                     " / " + Texto(c("NUMEROADICAO")) + " / " +
                                                     Texto(c("DESCRPATRIMONIO")),
                                                 60)));
    // Dates and numbers are passed on as values, not through Texto, so the grid can format and
    // total them.
    ds.FieldByName("DataLctoPat").SetValue(c("DATALCTOPAT"));
    ds.FieldByName("TaxaEncargo").SetValue(c("PERCENTENCARGO"));
    ds.FieldByName("ValorPatrimonio").SetValue(c("VALORPATRIMONIO"));
    ds.FieldByName("Quantidade").SetValue(c("QUANTIDADE"));
}

} // namespace

TOvexDPConsultaAglutinado::TOvexDPConsultaAglutinado(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {
    FMestre.CreateDataSet(Campos(false));
    FDetalhe.CreateDataSet(Campos(true));
    // The rows are a copy for display and are not written back, so no change log is needed.
    FMestre.SetLogChanges(false);
    FDetalhe.SetLogChanges(false);
    // The FindKey calls in both loads search by this index, so it has to stay on the item's code
    // alone.
    FMestre.SetIndexFieldNames("CodigoPatrimonioObjCtb");
    // CodigoPat comes first because the detail is limited to one master by that field; the item's
    // code then orders the rows within it.
    FDetalhe.SetIndexFieldNames("CodigoPat;CodigoPatrimonioObjCtb");
    for (kestro::TnGerenteDBGrid* g : {&FGerenteMestre, &FGerenteDetalhe}) {
        kestro::ConfigurarGridFields(*g);
        g->SetAbrirCadastro({"TOvexDMPatrimonioObjCtb", "CodigoPatrimonioObjCtb"});
    }
    FGerenteMestre.SetTotais({"ValorPatrimonio"});
    FGerenteDetalhe.SetTotais({"ValorPatrimonio"});
    // The merges, and below them the items merged into the one the person stands on.
    kestro::TnAbaConsulta& aba = CriarAba(PaginaAglutinacoes, "Aglutinações");
    aba.AddGrade(GradeMestre, FMestre, FGerenteMestre);
    // SetMestre links the master's CodigoPatrimonioObjCtb to the detail's CodigoPat, not to the
    // detail's field of the same name, which holds the merged item's own code.
    aba.AddGrade(GradeDetalhe, FDetalhe, FGerenteDetalhe, kestro::TnPapelGrade::Detalhe)
        .SetTitulo("Itens Aglutinados")
        .SetMestre(FMestre, "CodigoPatrimonioObjCtb", "CodigoPat");
}

void TOvexDPConsultaAglutinado::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaAglutinado");
    a.Category = "999 Antigo Patrimonial\\04 Consultas";
    a.Caption = "Aglutinados";
    a.MenuIndex = 5;
    a.ShortCut = "Ctrl+Shift+F8";
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaAglutinado::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Itens Aglutinados");
    AdicionarEmpresaPeriodo(p);
    AdicionarFilialFornecedor(p);
    // The alias must match the one GetFiltroParams reads. Multiple lets the person give more than
    // one account.
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 7});
}

void TOvexDPConsultaAglutinado::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // The action captures this object, so it must not be run after the object is gone. It opens
    // the row selected in the master grid.
    AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir o cadastro do item da linha", "Ctrl+Enter",
              [this] { FGerenteMestre.AbrirLinhaAtual(GetContext()); });
}

// Fills the three fields the queries use as parameters, so it has to run before Executar.
void TOvexDPConsultaAglutinado::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    TnPeriodoConsulta periodo;
    periodo.Ler(*this);
    FCodigoEmpresa = periodo.Empresa;
    FDataInicial = periodo.Inicio;
    FDataFinal = periodo.Fim;
}

// Over the item the merge created (`N`), in both queries.
std::string TOvexDPConsultaAglutinado::GetFiltroParams() {
    // Each filled parameter adds one condition; blank ones are skipped, and with none filled the
    // result is empty. The text is placed straight after the period condition, so each piece must
    // bring its own connective.
    std::string filtro;
    for (auto [alias, coluna] : {std::pair{"pCodigoEstab", "N.CODIGOESTAB"}, std::pair{"pContaCtb", "N.CONTACTB"},
                                 std::pair{"pCodigoPessoa", "N.CODIGOPESSOA"}}) {
        const std::string texto = kestro::Trim(Param(alias));
        if (!texto.empty()) filtro += "\r\n" + kestro::db::FilterInterval(coluna, texto);
    }
    return filtro;
}

// Prepares both data sets for a new run. An active range is cancelled before emptying, so the new
// rows are not loaded under the limits of the previous run.
void TOvexDPConsultaAglutinado::LimparDados() {
    for (TnClientDataSet* ds : {&FDetalhe, &FMestre}) {
        if (!ds->Active()) ds->Open();
        if (ds->IsRanged()) ds->CancelRange();
        ds->EmptyDataSet();
    }
}

void TOvexDPConsultaAglutinado::Executar() {
    TnDMPowerParamConsulta::Executar();
    LimparDados();
    const std::string filtro = GetFiltroParams();
    {
        // The guards last until the end of this block, so the grids are not redrawn for each row
        // loaded. They are released before the master is positioned below.
        kestro::TnControlesDesligados mestre(FMestre);
        kestro::TnControlesDesligados detalhe(FDetalhe);
        if (TemForm()) GetProgresso().MostrarTexto("Carregando movimento...");
        // The destructor hides the progress text even when a query throws. It first asks whether
        // there is a progress display, since a run without a form may have none.
        struct Ocultar {
            TOvexDPConsultaAglutinado& M;
            ~Ocultar() {
                if (M.TemProgresso()) M.GetProgresso().Ocultar();
            }
        } ocultar{*this};
        CarregarAglutinacao(filtro);
        CarregarAglutinados(filtro);
    }
    FMestre.First();
    // The detail follows the master's current row, so it is refreshed after First has chosen one.
    if (kestro::TnGradeConsulta* detalhe = Grade(GradeDetalhe)) detalhe->AtualizarMestre();
}

void TOvexDPConsultaAglutinado::CarregarAglutinacao(const std::string& filtro) {
    // The group table has one row per merged item, so a merge of three items would come back three
    // times; distinct reduces it to one. N is the same item as O here and is joined so that the
    // shared filter, written for N, also works in this query.
    auto rows = GetContext().Db().ExecutarSQL(
        std::string("select distinct ") + SqlColunas +
            " from PATRIMONIOOBJGRUPO G join PATRIMONIOOBJCTB O on O.CODIGOEMPRESA = G.CODIGOEMPRESA and "
            "O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTB " + SqlJuncoesItem +
            "join PATRIMONIOOBJCTB N on N.CODIGOEMPRESA = O.CODIGOEMPRESA and N.CODIGOPATRIMONIOOBJCTB = "
            "O.CODIGOPATRIMONIOOBJCTB where G.CODIGOEMPRESA = :pCodigoEmpresa and N.DATALCTOPAT between "
            ":pDataInicial and :pDataFinal" + filtro + " order by 1",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataInicial", Value(FDataInicial)}, {"pDataFinal", Value(FDataFinal)}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // A code already in the master is skipped, so each merge is listed once even if its rows
        // differ in some joined column.
        if (FMestre.FindKey({rows->FieldByName("CODIGOPATRIMONIOOBJCTB")})) continue;
        FMestre.Append();
        Preencher(FMestre, *rows);
        FMestre.Post();
    }
}

// The merged items of the merges listed above, whatever their own dates.
void TOvexDPConsultaAglutinado::CarregarAglutinados(const std::string& filtro) {
    // Here O is the original item, reached through CODIGOPATRIMONIOOBJCTBORI, while N is the item
    // the merge created. Period and filter apply to N, as in the master's query, so both select
    // the same merges.
    auto rows = GetContext().Db().ExecutarSQL(
        std::string("select ") + SqlColunas +
            ", G.CODIGOPATRIMONIOOBJCTB as CODIGOPAT from PATRIMONIOOBJGRUPO G join PATRIMONIOOBJCTB O on "
            "O.CODIGOEMPRESA = G.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJCTB = G.CODIGOPATRIMONIOOBJCTBORI " +
            SqlJuncoesItem +
            "join PATRIMONIOOBJCTB N on N.CODIGOEMPRESA = G.CODIGOEMPRESA and N.CODIGOPATRIMONIOOBJCTB = "
            "G.CODIGOPATRIMONIOOBJCTB where G.CODIGOEMPRESA = :pCodigoEmpresa and N.DATALCTOPAT between "
            ":pDataInicial and :pDataFinal" + filtro + " order by G.CODIGOPATRIMONIOOBJCTB, 1",
        {{"pCodigoEmpresa", FCodigoEmpresa}, {"pDataInicial", Value(FDataInicial)}, {"pDataFinal", Value(FDataFinal)}});
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // A row whose merge is not in the master is dropped, as no master row could ever show it.
        if (!FMestre.FindKey({rows->FieldByName("CODIGOPAT")})) continue;
        FDetalhe.Append();
        Preencher(FDetalhe, *rows);
        // Set after Preencher, which does not fill this field; without it the row would belong to
        // no merge.
        FDetalhe.FieldByName("CodigoPat").SetValue(rows->FieldByName("CODIGOPAT"));
        FDetalhe.Post();
    }
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaAglutinado, Process)

} // namespace ovex
