/*
 * Reads one asset's charge rows, splits them over three books and gives each book a tab with a
 * grid of rows and a strip of totals. The table Livros ties tab, grid and dataset names together,
 * and the constructor builds datasets, grid managers and tabs from it. Executar first stores the
 * three book values in the FValorTotal fields, then fills the lists with their running totals,
 * adds the remaining total lines and settles which tabs and columns show. These steps share the
 * same fields and datasets, so their order matters. RecalcularEncargos regenerates the charges
 * inside a transaction and runs Executar again before committing.
 */
#include "OvexDPConsultaEncargosBem.h"

#include "pack/encargos/OvexServicos.h"
#include "pack/config/UtilCFGPat.h"
#include "pack/periodos/ControleContabilizacaoPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/process/FrmDlgScrollBox.h"
#include "kestro/ui/UserInterface.h"

#include <cmath>

namespace ovex {

using kestro::TnFieldType;
using kestro::Value;

namespace {

constexpr const char* CorBaixa = "#c00000";
constexpr const char* CorSaldo = "#007a00";

// The three charge lists share this layout, and the flag changes just one caption. The hidden
// TipoEncargo column carries the kind that the colouring and the month count rely on. The size of
// 20 given to DescrTipoEncargo is repeated as a literal in Inserir and TipoDaLinha, so the three
// must change together.
kestro::TnFieldDefs CamposEncargo(bool fiscal) {
    return {
        {.Name = "TipoEncargo", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescrTipoEncargo",
         .Type = TnFieldType::Text,
         .Size = 20,
         .DisplayLabel = "Tipo do Encargo"},
        {.Name = "TipoDepreciacao",
         .Type = TnFieldType::Text,
         .Size = 20,
         .DisplayLabel = "Forma Depreciação"},
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Codigo Estabelecimento"},
        {.Name = "Codigoctb",
         .Type = TnFieldType::Integer,
         .DisplayLabel = fiscal ? "Conta Contabil" : "Conta Contábil"},
        {.Name = "CodigoCentroCusto", .Type = TnFieldType::Integer, .DisplayLabel = "Centro de Custo"},
        {.Name = "CodigoLocalFisico", .Type = TnFieldType::Integer, .DisplayLabel = "Local Físico"},
        {.Name = "DataInicial", .Type = TnFieldType::Date, .DisplayLabel = "Data Inicial"},
        {.Name = "DataFinal", .Type = TnFieldType::Date, .DisplayLabel = "Data Final"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor Encargo"},
    };
}

// TipoTotal is hidden because it serves as key and sort order: 0 is the value of the asset, 1 the
// appropriated total, 2 the remaining balance.
kestro::TnFieldDefs CamposTotal() {
    return {
        {.Name = "TipoTotal", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "Descrisao", .Type = TnFieldType::Text, .Size = 40, .DisplayLabel = "Total"},
        {.Name = "ValorTotal", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
    };
}

// TipoDaLinha also uses these texts in reverse, to get a kind back from what a cell shows, so they
// must stay different from one another within their first 20 characters. An unknown kind gives an
// empty text, which that search skips.
std::string PegarDescricaoTipoEncargo(std::int64_t tipo) {
    switch (tipo) {
    case 1:
        return "Encargo do Mês";
    case 2:
        return "Baixa por Perda";
    case 3:
        return "Baixa por Venda";
    case 4:
        return "Baixa por Tranferência";
    case 5:
        return "Saldo de Tranferência";
    case 6:
        return "Saldo Anterior";
    case 7:
        return "Baixa por Devolução";
    default:
        return "";
    }
}

std::string PegarDescrisaoTipoDepreciacao(std::int64_t tipo) {
    switch (tipo) {
    case 1:
        return "Normal";
    case 2:
        return "Linha Reta";
    case 3:
        return "Saldos Decrescentes";
    case 4:
        return "Unidades Produzidas";
    case 5:
        return "Saldos Crescentes";
    default:
        return "";
    }
}

// The kind of a grid row: its hidden column when the grid carries it, else read back from the
// description it shows.
std::int64_t TipoDaLinha(const kestro::TnLinhaGrade& linha) {
    const Value tipo = linha.Valor("TipoEncargo");
    if (!tipo.IsNull()) return tipo.AsInteger();
    const std::string descricao = linha.Valor("DescrTipoEncargo").AsString();
    // Each candidate goes through the same padding, cutting and trimming that Inserir applied
    // before storing. "Baixa por Tranferência" has 22 characters, so comparing the whole text with
    // its 20-character cell would miss kind 4.
    for (std::int64_t t = 1; t <= 7; ++t)
        if (!descricao.empty() &&
            kestro::Trim(kestro::PreencherDireita(PegarDescricaoTipoEncargo(t), 20, ' ')) == descricao)
            return t;
    // No description matched. The drawing handler has no case for 0, so such a row keeps the
    // grid's own colour.
    return 0;
}

// Kinds 1, 5 and 6 add to what the book has appropriated; the others take from it.
bool Soma(std::int64_t tipo) {
    return tipo == 1 || tipo == 5 || tipo == 6;
}

// One book's names, used as lookup keys: Pagina in FAbasVisiveis, Grade and GradeTotal in
// FListaGerentes, Lista and Totais in the search by dataset name.
struct AbaLivro {
    const char* Pagina;
    const char* Caption;
    const char* Grade;
    const char* Lista;
    const char* GradeTotal;
    const char* Totais;
};

// The dataset names must repeat, spelling included, those given to the members in the class, as in
// "cdsTotContaContabilSocientario": the constructor dereferences what Lista returns without
// testing it. The page names are repeated as literals in OcultarTabsVazias. Tabs are created in
// the order of this table.
constexpr AbaLivro Livros[] = {
    {"TabSheetFiscal", "Fiscal", "nDBGridContaContabil", "cdsContaContabil", "nDBGridTotContaContabil",
     "cdsTotContaContabil"},
    {"TabSheetSocietario", "Societário", "nDBGridContaContabilSocietario", "cdsContaContabilSocietario",
     "nDBGridTotContaContabilSocietario", "cdsTotContaContabilSocientario"},
    {"TabSheetValorJusto", "Valor Justo", "nDBGridContaCtbValorJusto", "cdsContaContabilValorJusto",
     "nDBGrigTotContaValorJusto", "cdsTotContaValorJusto"},
};

} // namespace

// Datasets come first because the grid managers refer to them, and managers come before tabs
// because AddGrade takes both. Nothing is read from the database here; the lists stay empty until
// Executar runs.
TOvexDPConsultaEncargosBem::TOvexDPConsultaEncargosBem(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {
    for (kestro::TnClientDataSet* ds :
         {&cdsContaContabil, &cdsContaContabilSocietario, &cdsContaContabilValorJusto}) {
        ds->CreateDataSet(CamposEncargo(ds == &cdsContaContabil));
        // The index decides the order of the rows, whatever order they are appended in: by period,
        // then by kind, so a monthly charge (1) comes before a write-off (2) of the same dates.
        ds->SetIndexFieldNames("DataInicial;DataFinal;TipoEncargo");
    }
    for (kestro::TnClientDataSet* ds :
         {&cdsTotContaContabil, &cdsTotContaContabilSocientario, &cdsTotContaValorJusto}) {
        ds->CreateDataSet(CamposTotal());
        ds->SetIndexFieldNames("TipoTotal");
    }
    for (const AbaLivro& aba : Livros) {
        for (auto [grade, lista] : {std::pair{aba.Grade, aba.Lista}, std::pair{aba.GradeTotal, aba.Totais}}) {
            // The map owns the manager and the tab receives a reference to it, so an entry must
            // not be replaced or erased while the tabs are in use.
            auto gerente = std::make_unique<kestro::TnGerenteDBGrid>(*Lista(lista));
            kestro::ConfigurarGridFields(*gerente);
            gerente->SetAutoSize(true);
            FListaGerentes[grade] = std::move(gerente);
        }
        // Write-offs in red, balances carried in green, monthly charges as they are.
        FListaGerentes[aba.Grade]->SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha,
                                                        const kestro::TnColunaGrid&,
                                                        kestro::TnEstiloCelula& estilo) {
            // The colour groups are not the same as the signs in Soma: kind 1 adds to the total
            // just as 5 and 6 do, but falls to the default and is left uncoloured.
            switch (TipoDaLinha(linha)) {
            case 2:
            case 3:
            case 4:
            case 7:
                estilo.CorFonte = CorBaixa;
                break;
            case 5:
            case 6:
                estilo.CorFonte = CorSaldo;
                break;
            default:
                break;
            }
        });
        FListaGerentes[aba.GradeTotal]->SetOnDrawDataCell(
            [](const kestro::TnLinhaGrade&, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& estilo) {
                estilo.Negrito = true;
            });
        // Every tab starts as visible; the first run replaces these values in OcultarTabsVazias.
        FAbasVisiveis[aba.Pagina] = true;
        // Each book's tab: its charges over the strip of its totals, shown by the books the asset has.
        kestro::TnAbaConsulta& pagina = CriarAba(aba.Pagina, aba.Caption);
        pagina.AddGrade(aba.Grade, *Lista(aba.Lista), *FListaGerentes[aba.Grade]).SetOrdenar(false);
        pagina.AddGrade(aba.GradeTotal, *Lista(aba.Totais), *FListaGerentes[aba.GradeTotal],
                        kestro::TnPapelGrade::Faixa);
        // The condition looks the flag up when it is called instead of copying it now, so a later
        // run can show or hide the tab without rebuilding it. The page name is copied into the
        // lambda, which also holds this object.
        pagina.SetVisivel([this, nome = std::string(aba.Pagina)] { return PaginaVisivel(nome); });
    }
}

void TOvexDPConsultaEncargosBem::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    // Without the asset module the query is not offered at all.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaEncargosBem");
    a.Category = "Pat 2.0\\Consultas";
    a.Caption = "Consulta de Encargos por Bem";
    a.MenuIndex = 30;
    a.CriarMenu = false;
    a.SetControlaDireito(false);
}

// The asset code is hidden, so it has to be supplied by whoever opens the query. It is declared as
// text but read as an integer by CodigoBem.
void TOvexDPConsultaEncargosBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Encargos por Bem");
    p.AddParam({.Alias = "pCodigoBem",
                .Caption = "Codigo Bem",
                .Kind = kestro::TnParamKind::Texto,
                .Hidden = true,
                .Order = 0});
}

void TOvexDPConsultaEncargosBem::DataModuleCreate() {
    // RecalcularEncargos opens and closes its own transaction, so the base class is told not to
    // create one.
    SetNaoCriarTrans(true);
    AddAction("actRecalcularEncargos", "Recalcular Encargos", [this] { RecalcularEncargos(); });
}

void TOvexDPConsultaEncargosBem::DepoisConfigurar(kestro::ui::FormModel& form) {
    // FBinding must equal the action name registered in DataModuleCreate; that is what links the
    // button to RecalcularEncargos.
    form.Add({.FKind = kestro::ui::ControlKind::Button,
              .FName = "btnRecalcularEncargos",
              .FCaption = "Recalcular Encargos",
              .FBinding = "actRecalcularEncargos"});
}

// Finds a dataset by its own name, lists and totals alike. A name that matches none gives nullptr.
kestro::TnClientDataSet* TOvexDPConsultaEncargosBem::Lista(std::string_view nome) {
    for (kestro::TnClientDataSet* ds :
         {&cdsContaContabil, &cdsContaContabilSocietario, &cdsContaContabilValorJusto, &cdsTotContaContabil,
          &cdsTotContaContabilSocientario, &cdsTotContaValorJusto})
        if (kestro::SameText(ds->Name(), nome)) return ds;
    return nullptr;
}

// Walks the map with SameText instead of using find, so names are compared by the same rule as in
// Lista. A tab name that is not in the map counts as hidden.
bool TOvexDPConsultaEncargosBem::PaginaVisivel(std::string_view aba) const {
    for (const auto& [nome, visivel] : FAbasVisiveis)
        if (kestro::SameText(nome, aba)) return visivel;
    return false;
}

std::int64_t TOvexDPConsultaEncargosBem::CodigoBem() {
    return ParamInteiro("pCodigoBem");
}

// Runs a query whose only parameter is pCodigoBem and returns the first column of its first row.
// No row gives 0, which AjusteTotValorJusto takes as having no fair value to aim at.
double TOvexDPConsultaEncargosBem::CarregarValor(const std::string& sql) {
    auto ds =
        GetContext().Db().ExecutarSQL(sql, {{"pCodigoBem", Value(static_cast<long long>(CodigoBem()))}});
    return ds->IsEmpty() ? 0 : ds->Field(0).AsFloat();
}

// Copies one database row into a book's list and adds it to that book's appropriated total in the
// same pass. The row must come from the given source dataset, because column positions are looked
// up there. The totals must have been emptied before the first row of a load, since each call
// builds on the amount already stored.
void TOvexDPConsultaEncargosBem::Inserir(kestro::TnClientDataSet& lista, kestro::TnClientDataSet& totais,
                                         const kestro::Values& linha, const kestro::db::SQLDataSet& origem) {
    const auto coluna = [&](const char* nome) -> const Value& {
        return linha[std::size_t(origem.ColumnIndex(nome))];
    };
    const std::int64_t tipo = coluna("TIPOENCARGO").AsInteger();
    lista.Append();
    lista.FieldByName("TipoEncargo").SetAsInteger(tipo);
    // The column holds 20 characters: longer descriptions are cut.
    lista.FieldByName("DescrTipoEncargo")
        .SetAsString(kestro::Trim(kestro::PreencherDireita(PegarDescricaoTipoEncargo(tipo), 20, ' ')));
    lista.FieldByName("TipoDepreciacao")
        .SetAsString(PegarDescrisaoTipoDepreciacao(coluna("TIPODEPRECIACAO").AsInteger()));
    // From here the values are passed on as read, without conversion; only the kind and the
    // depreciation form are turned into text.
    lista.FieldByName("CodigoEstab").SetValue(coluna("CODIGOESTAB"));
    lista.FieldByName("Codigoctb").SetValue(coluna("CONTACTB"));
    lista.FieldByName("CodigoCentroCusto").SetValue(coluna("CODIGOCENTROCUSTO"));
    lista.FieldByName("CodigoLocalFisico").SetValue(coluna("CODIGOLOCALFISICO"));
    lista.FieldByName("DataInicial").SetValue(coluna("DATAINICIAL"));
    lista.FieldByName("DataFinal").SetValue(coluna("DATAFINAL"));
    lista.FieldByName("Valor").SetValue(coluna("VALOR"));
    lista.Post();
    // AdicionarValorTotalClient: the appropriated total of the tab, signed by the kind.
    if (!totais.Locate("TipoTotal", {Value(1)})) {
        // The first row of a book creates its total line at zero, so the sum below works the same
        // for first and later rows. In the other branch Locate has already placed the cursor on
        // the line to edit.
        totais.Append();
        totais.FieldByName("TipoTotal").SetAsInteger(1);
        totais.FieldByName("Descrisao").SetAsString("Total Apropriado");
        totais.FieldByName("ValorTotal").SetAsFloat(0);
    } else {
        totais.Edit();
    }
    // The sum is made in whole cents so that binary fractions do not pile up over many rows. With
    // 100.10 stored, a kind 2 row of 30.05 gives 10010 - 3005 = 7005, stored as 70.05; a kind 6
    // row of the same value gives 13015, stored as 130.15.
    const long long atual = kestro::EmCentavos(totais.FieldByName("ValorTotal").AsFloat());
    const long long valor = kestro::EmCentavos(coluna("VALOR").AsFloat());
    totais.FieldByName("ValorTotal").SetAsFloat(double(Soma(tipo) ? atual + valor : atual - valor) / 100.0);
    totais.Post();
}

// Loads every charge of the asset with one query and deals the rows out to the three books. It
// needs FValorTotalValorJusto already set, because it ends with the fair-value adjustment.
void TOvexDPConsultaEncargosBem::CarregarEncargoContaContabil() {
    auto rows = GetContext().Db().ExecutarSQL("select * from PATENCCONTACONTABIL where CODIGOBEM = "
                                              ":pCodigoBem order by DATAINICIAL, CONTACTB, DATAFINAL",
                                              {{"pCodigoBem", Value(static_cast<long long>(CodigoBem()))}});
    // Lists and totals are emptied together. Otherwise a second run would repeat the rows, and
    // Inserir would add to the old total.
    for (kestro::TnClientDataSet* ds :
         {&cdsContaContabil, &cdsContaContabilSocietario, &cdsContaContabilValorJusto, &cdsTotContaContabil,
          &cdsTotContaContabilSocientario, &cdsTotContaValorJusto})
        ds->EmptyDataSet();
    kestro::TnControlesDesligados desligados{cdsContaContabil};
    const int depreciacao = rows->ColumnIndex("TIPODEPRECIACAO");
    const int configuracao = rows->ColumnIndex("TIPOCONFIGURACAO");
    for (int i = 0; i < rows->RecordCount(); ++i) {
        const kestro::Values& linha = rows->Row(std::size_t(i));
        // Depreciation form 1 is tested first and wins over the configuration: form 1 with
        // configuration 2 goes to the fiscal book, form 2 with configuration 2 to fair value, and
        // form 2 with configuration 1 to the corporate book.
        if (linha[std::size_t(depreciacao)].AsInteger() == 1)
            Inserir(cdsContaContabil, cdsTotContaContabil, linha, *rows);
        else if (linha[std::size_t(configuracao)].AsInteger() == 2)
            Inserir(cdsContaContabilValorJusto, cdsTotContaValorJusto, linha, *rows);
        else
            Inserir(cdsContaContabilSocietario, cdsTotContaContabilSocientario, linha, *rows);
    }
    // Runs once all rows are summed and before GerarTotais, which derives the remaining balance
    // from the adjusted total.
    AjusteTotValorJusto();
}

// The fair-value book's schedule is rounded month by month; when it is complete the appropriated
// total can miss the fair value by those roundings alone (half a cent a month at most). Only that
// residue is closed: a book still being charged keeps its real balance, and the rows stay as stored.
void TOvexDPConsultaEncargosBem::AjusteTotValorJusto() {
    // Besides testing for a total, Locate leaves the cursor on the line edited at the end; the
    // loop in between moves through another dataset.
    if (FValorTotalValorJusto == 0 || !cdsTotContaValorJusto.Locate("TipoTotal", {Value(1)})) return;
    const long long apropriado =
        kestro::EmCentavos(cdsTotContaValorJusto.FieldByName("ValorTotal").AsFloat());
    const long long alvo = kestro::EmCentavos(FValorTotalValorJusto);
    const long long diferenca = alvo - apropriado;
    if (diferenca == 0) return;
    // Only kind 1 rows are counted, since the tolerance depends on the number of monthly charges;
    // balances and write-offs do not widen it.
    long long meses = 0;
    for (cdsContaContabilValorJusto.First(); !cdsContaContabilValorJusto.Eof();
         cdsContaContabilValorJusto.Next())
        if (cdsContaContabilValorJusto.FieldByName("TipoEncargo").AsInteger() == 1) ++meses;
    // Half a cent per month is tested with both sides doubled, which avoids a fraction. With 60
    // monthly rows a gap of 30 cents is closed (60 > 60 is false), while 31 cents is left alone
    // (62 > 60).
    if (2 * std::llabs(diferenca) > meses) return;
    cdsTotContaValorJusto.Edit();
    // Storing the target itself makes the remaining balance of this book come out as exactly zero.
    cdsTotContaValorJusto.FieldByName("ValorTotal").SetAsFloat(double(alvo) / 100.0);
    cdsTotContaValorJusto.Post();
}

void TOvexDPConsultaEncargosBem::GerarTotais() {
    const std::pair<kestro::TnClientDataSet*, double> livros[] = {
        {&cdsTotContaContabil, FValorTotalBem},
        {&cdsTotContaContabilSocientario, FValorTotalBemSocietario},
        {&cdsTotContaValorJusto, FValorTotalValorJusto}};
    for (auto [totais, valor] : livros) {
        const double apropriado =
            totais->Locate("TipoTotal", {Value(1)}) ? totais->FieldByName("ValorTotal").AsFloat() : 0.0;
        totais->Append();
        totais->FieldByName("TipoTotal").SetAsInteger(0);
        totais->FieldByName("Descrisao").SetAsString("Total Encargos do Bem");
        totais->FieldByName("ValorTotal").SetAsFloat(valor);
        totais->Post();
        totais->Append();
        totais->FieldByName("TipoTotal").SetAsInteger(2);
        totais->FieldByName("Descrisao").SetAsString("Saldo a Apropriar");
        // Subtracted in cents for the same reason as in Inserir: 1000.00 less 416.65 is 100000 -
        // 41665 = 58335, shown as 583.35. The result is negative when more was appropriated than
        // the book is worth.
        totais->FieldByName("ValorTotal")
            .SetAsFloat(double(kestro::EmCentavos(valor) - kestro::EmCentavos(apropriado)) / 100.0);
        totais->Post();
        totais->First();
    }
}

// Looks at the asset's configuration and not at its charges, so it can be true before any
// corporate charge exists.
bool TOvexDPConsultaEncargosBem::PossuiConfiguracaoSocietaria() {
    return GetContext().Db().PegarTemRegistro(
        "PATCFGBEM", "CODIGOCFGBEM",
        "CODIGOBEM = :CODIGOBEM and TIPODEPRECIACAO <> 1 and TIPOCONFIGURACAO = 1",
        {{"CODIGOBEM", Value(static_cast<long long>(CodigoBem()))}});
}

// Must run after the lists are loaded, as two of the flags come from row counts. The corporate tab
// follows the configuration instead, so it can be shown with an empty grid.
void TOvexDPConsultaEncargosBem::OcultarTabsVazias() {
    FAbasVisiveis["TabSheetSocietario"] = PossuiConfiguracaoSocietaria();
    FAbasVisiveis["TabSheetValorJusto"] = cdsContaContabilValorJusto.RecordCount() > 0;
    FAbasVisiveis["TabSheetFiscal"] = cdsContaContabil.RecordCount() > 0;
}

void TOvexDPConsultaEncargosBem::OcultarCampos() {
    // A company code that is not a number becomes 0, and the settings are then looked up for
    // company 0.
    const int empresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    auto cfg = GetContext().Db().ExecutarSQL(
        "select UTILCENTROCUSTO, UTILLOCALFISICO from CFGEMPRESAPAT where CODIGOEMPRESA = :CODIGOEMPRESA",
        {{"CODIGOEMPRESA", empresa}});
    // Only a setting of "1" shows the column. A company with no settings row gets both columns
    // hidden.
    const bool centro = !cfg->IsEmpty() && kestro::Trim(cfg->Field(0).AsString()) == "1";
    const bool local = !cfg->IsEmpty() && kestro::Trim(cfg->Field(1).AsString()) == "1";
    for (const AbaLivro& aba : Livros) {
        kestro::TnGerenteDBGrid& gerente = *FListaGerentes[aba.Grade];
        // Only the charge grids are visited, since the totals have no such columns. The pointer is
        // tested because a grid may not have the column.
        if (kestro::TnColunaGrid* c = gerente.Coluna("CodigoCentroCusto")) c->Visivel = centro;
        if (kestro::TnColunaGrid* c = gerente.Coluna("CodigoLocalFisico")) c->Visivel = local;
    }
}

// Runs the whole query, and can be repeated on the same object because every value, list and flag
// is set afresh. Book values come before the rows, the rows before the totals, and the visibility
// of tabs last.
void TOvexDPConsultaEncargosBem::Executar() {
    TnDMPowerParamConsulta::Executar();
    const int empresa = int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    pack::ControlePat(GetContext()).SetCodigoEmpresa(empresa);
    // The fiscal value is the asset's value less all its write-offs: 10000 with write-offs of 2500
    // gives 7500. Without the coalesce an asset with no write-offs would yield null instead of its
    // full value.
    FValorTotalBem = CarregarValor("select PB.VALOR - (select coalesce(sum(B.VALOR), 0) from "
                                   "PATBEMCONTACONTABIL P join PATBAIXABEMCONTACONTABIL B "
                                   "on B.CODIGOBEMCONTACONTABIL = P.CODIGOBEMCONTACONTABIL where P.CODIGOBEM "
                                   "= PB.CODIGOBEM) from PATBEM PB "
                                   "where PB.CODIGOBEM = :pCodigoBem");
    // The text stops inside the subquery on purpose: each call below appends the configuration
    // number and the closing parenthesis. The subquery picks the highest CODIGOCFGBEM of that
    // configuration; when there is none it is null, no row matches and CarregarValor returns 0.
    const std::string socioetario =
        "select CF.VALORSOCIETARIO - (select coalesce(sum(B.VALOR), 0) from PATBEMCONTACONTABIL P join "
        "PATBAIXABEMCONTACONTABIL B on B.CODIGOBEMCONTACONTABIL = P.CODIGOBEMCONTACONTABIL where P.CODIGOBEM "
        "= "
        "CF.CODIGOBEM) as VALOR from PATCFGBEM CF where CF.CODIGOBEM = :pCodigoBem and CF.CODIGOCFGBEM = "
        "(select "
        "max(CODIGOCFGBEM) from PATCFGBEM where CODIGOBEM = :pCodigoBem and TIPODEPRECIACAO <> 1 and "
        "TIPOCONFIGURACAO = ";
    FValorTotalBemSocietario = CarregarValor(socioetario + "1)");
    FValorTotalValorJusto = CarregarValor(socioetario + "2)");
    CarregarEncargoContaContabil();
    GerarTotais();
    OcultarTabsVazias();
    OcultarCampos();
    // The notice is skipped on a repeated run, so refreshing an open window does not interrupt the
    // user. Without a user interface it goes to the message tree.
    if (NadaAMostrar() && !ExecutandoNovamente()) {
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nShowMessage("O bem não possui encargos");
        else
            MsgTree(kestro::ntMsgInformacao, "O bem não possui encargos");
    }
}

// Asks for a month, regenerates the charges from it and reloads the query. The check for closed
// periods, the regeneration and the reload share one transaction, so a failure in one of them
// undoes the database changes.
void TOvexDPConsultaEncargosBem::RecalcularEncargos() {
    kestro::ui::UserInterface* ui = GetContext().UI();
    kestro::TnFrmDlgScrollBox dlg("Informe a data inicial para recálculo", ui);
    dlg.AddParam({.Alias = "pData",
                  .Caption = "Período Inicial para Recálculo",
                  .Kind = kestro::TnParamKind::MesAno,
                  .Dictionary = "DICDATAMESANO",
                  .Required = true,
                  .Hint = "Informe a data inicial para recálculo"});
    dlg.DisplayParamsMake();
    // Without a user interface, or when the dialog is not confirmed, it leaves before any
    // transaction is opened.
    if (!ui || !ui->ShowModal(dlg)) return;
    // The chosen date is brought back to day 1, so 17 March becomes 1 March and the month is
    // recalculated whole.
    const kestro::Date data = kestro::StartOfTheMonth(dlg.GetParams().Param("pData").AsDate());
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1, true, false);
    try {
        pack::TnControleContabilizacaoPat& periodos = pack::ControleContabilizacaoPat(GetContext());
        // The company must be set before the question below, which depends on the period control
        // being on the current one.
        periodos.SetCodigoEmpresa(
            int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0)));
        if (periodos.PossuiContabilizacaoAposData(0, data))
            throw kestro::Exception(
                "Operação cancelada, existem períodos apurados após o período informado!");
        pack::TOvexServicos::RegerarEncargos(GetContext(), CodigoBem(), data);
        // Reloading before the commit means that an error while reading or totalling also rolls
        // the regeneration back.
        Executar();
        db.Commit(1);
    } catch (...) {
        // The error is thrown again after the rollback, so the caller gets the message, the one
        // about closed periods included, and the success notice is not reached.
        db.RollBack(1);
        throw;
    }
    ui->nShowMessage("Recálculo concluído");
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaEncargosBem, Process)

} // namespace ovex
