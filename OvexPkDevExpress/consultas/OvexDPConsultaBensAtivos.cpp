/*
 * Lists the assets held at the end of a month, valued in one of three books, in a grid with
 * purchase documents attached. CriarParametros declares the filters, DataModuleCreate builds the
 * two in-memory data sets and the grid over them, ValidarDado takes the document option, and
 * Executar then reads the asset and document lists, drops rows without a value in the chosen book
 * and fills both sets. The columns of all three books are filled on each run and only their
 * visibility changes. TitularBandas keeps the captions over the grid in step with the current row.
 */
#include "consultas/OvexDPConsultaBensAtivos.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/relatorios/ConsultaPeriodo.h"
#include "pack/relatorios/ListasConsultas.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <set>
#include <cmath>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;

namespace {

// Shared by the money columns; PercentualEncargo is a rate and goes without it.
const char* const FormatoValor = "###,###,##0.00";

// The columns of each book, shown only for it.
const char* const ColunasFiscal[] = {"EncargoMesFiscal", "Valor", "EncargoFiscal", "ResidualFiscal", "PercentualEncargo"};
// Executar looks these names up in FDados, so a field renamed in CreateDataSet must be renamed
// here too. CentroCusto and LocalFisico stay out of the three lists because their visibility
// follows the company's configuration, not the book.
const char* const ColunasSocietario[] = {"ValorSocietario", "EncargoMesSocietario", "EncargoSocietario", "ResidualSocietario"};
const char* const ColunasJusto[] = {"ValorJusto", "EncargoMesJusto", "EncargoJusto", "ResidualJusto"};

} // namespace

TOvexDPConsultaBensAtivos::TOvexDPConsultaBensAtivos(kestro::app::Context& context) : TnDMPowerParamcxGrid(context) {}

void TOvexDPConsultaBensAtivos::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaBensAtivos");
    a.Category = "03 Consultas";
    a.Caption = "Consulta dos Bens Ativos";
    a.MenuIndex = 90;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaBensAtivos::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Bens Ativos");
    // The default of "1" agrees with the initial true of FDetalhaDocumentosFiscais, so the panel
    // and the member start out alike.
    p.AddParam({.Alias = "pDetalhaTodosDocumentosFiscais", .Caption = "Detalhar Todos Documentos Fiscais",
                .Kind = TnParamKind::SimNao, .Dictionary = "DICSIMNAO", .Default = "1", .Required = true, .Order = 0});
    // The first book the list offers: the first run shows rows.
    p.AddParam({.Alias = "pFormaDepreciacao", .Caption = "Forma Depreciação", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=1;Societária=2;Justa=3", .Default = "1", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pPeriodo", .Caption = "Período", .Kind = TnParamKind::MesAno, .Dictionary = "DICDATAMESANO",
                .Required = true, .Hint = "Informe o Período Para filtro", .Order = 2});
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa", .Required = true,
                .Hint = "Informe o código das empresas a serem analisadas", .Order = 3});
    // Left optional, as are the filters after it. Those marked Multiple can hold several codes, so
    // Executar passes them on as trimmed text and not as a number.
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CodigoEstab",
                .Multiple = true, .Hint = "Informe o código das filiais a serem analisadas", .Order = 4});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "ContaCtbIMOB", .Multiple = true, .Order = 5});
    p.AddParam({.Alias = "pCentroCusto", .Caption = "Centro de Custo", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CodigoCentroCusto", .Multiple = true, .Order = 6});
    p.AddParam({.Alias = "pLocalFisico", .Caption = "Local Físico", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOLOCALFISICO", .Multiple = true, .Order = 7});
    p.AddParam({.Alias = "pNumeroBem", .Caption = "Número Bem", .Kind = TnParamKind::Inteiro, .Order = 8});
    // Open only while the book is 1 (Fiscal). Executar applies the rate to that book alone, so a
    // value left here after switching to another book has no effect.
    p.AddParam({.Alias = "pPercentualEncargo", .Caption = "Percentual Encargo", .Kind = TnParamKind::Float,
                .Dictionary = "DICVALOR", .Hint = "Informe o Percentual de Encargo que deverá ser listado", .Order = 9,
                .EnabledExpr = "IN( PFORMADEPRECIACAO, [1] )"});
}

// Builds the data sets, then the band settings, then the grid, and only then the detail level and
// the scroll handler, since each step uses what the one before it made. The captions are set once
// at the end because no row has been scrolled to yet.
void TOvexDPConsultaBensAtivos::DataModuleCreate() {
    using T = TnFieldType;
    // Codigobem and CodigoEmpresa are hidden but needed: the first links the documents and opens
    // the register, the second feeds the band captions. Captions such as "Encargos Mês" occur once
    // per book, which is no ambiguity because Executar leaves just one book visible.
    FDados.CreateDataSet({
        {.Name = "Codigobem", .Type = T::Integer, .DisplayLabel = "Codigo Bem", .Visible = false},
        {.Name = "CodigoEstab", .Type = T::Integer, .DisplayLabel = "Estabelecimento"},
        {.Name = "NumeroBem", .Type = T::Integer, .DisplayLabel = "Número Bem"},
        {.Name = "Adicao", .Type = T::Integer, .DisplayLabel = "Adição"},
        {.Name = "Descricao", .Type = T::Text, .Size = 150, .DisplayLabel = "Descrição"},
        {.Name = "DataAquisicao", .Type = T::Date, .DisplayLabel = "Data Aquisição"},
        {.Name = "NumeroChapeira", .Type = T::Text, .Size = 20, .DisplayLabel = "Número Chapeira", .Visible = false},
        {.Name = "ContaCtb", .Type = T::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "CentroCusto", .Type = T::Integer, .DisplayLabel = "Centro Custo"},
        {.Name = "LocalFisico", .Type = T::Integer, .DisplayLabel = "Local Físico"},
        {.Name = "Quantidade", .Type = T::Integer, .DisplayLabel = "Quantidade"},
        {.Name = "PercentualEncargo", .Type = T::Float, .DisplayLabel = "Percentual Encargo"},
        {.Name = "Valor", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = FormatoValor},
        {.Name = "EncargoMesFiscal", .Type = T::Float, .DisplayLabel = "Encargos Mês", .DisplayFormat = FormatoValor},
        {.Name = "EncargoFiscal", .Type = T::Float, .DisplayLabel = "Total Encargos", .DisplayFormat = FormatoValor},
        {.Name = "ResidualFiscal", .Type = T::Float, .DisplayLabel = "Residual", .DisplayFormat = FormatoValor},
        {.Name = "ValorSocietario", .Type = T::Float, .DisplayLabel = "Valor Societário", .DisplayFormat = FormatoValor},
        {.Name = "EncargoMesSocietario", .Type = T::Float, .DisplayLabel = "Encargos Mês", .DisplayFormat = FormatoValor},
        {.Name = "EncargoSocietario", .Type = T::Float, .DisplayLabel = "Total Encargos", .DisplayFormat = FormatoValor},
        {.Name = "ResidualSocietario", .Type = T::Float, .DisplayLabel = "Residual", .DisplayFormat = FormatoValor},
        {.Name = "ValorJusto", .Type = T::Float, .DisplayLabel = "Valor Justo", .DisplayFormat = FormatoValor},
        {.Name = "EncargoMesJusto", .Type = T::Float, .DisplayLabel = "Encargos Mês", .DisplayFormat = FormatoValor},
        {.Name = "EncargoJusto", .Type = T::Float, .DisplayLabel = "Total Encargos", .DisplayFormat = FormatoValor},
        {.Name = "ResidualJusto", .Type = T::Float, .DisplayLabel = "Residual", .DisplayFormat = FormatoValor},
        {.Name = "NumeroNF", .Type = T::Integer, .DisplayLabel = "Número NF"},
        {.Name = "NomePessoa", .Type = T::Text, .Size = 50, .DisplayLabel = "Fornecedor"},
        {.Name = "CodigoEmpresa", .Type = T::Integer, .Visible = false},
        {.Name = "SituacaoDesc", .Type = T::Text, .Size = 25, .Calculated = true, .DisplayLabel = "Situação"},
    });
    // The rows are rebuilt by each run and not written back, so no log of changes is kept.
    FDados.SetLogChanges(false);
    // Keeps an asset's additions together under its number, whatever order the source list comes
    // in.
    FDados.SetIndexFieldNames("NumeroBem;Adicao");
    FDocumentos.CreateDataSet({{.Name = "CodigoBem", .Type = T::Integer, .Visible = false},
                               {.Name = "NumeroNF", .Type = T::Integer, .DisplayLabel = "Número NF"},
                               {.Name = "NomePessoa", .Type = T::Text, .Size = 50, .DisplayLabel = "Fornecedor"}});
    FDocumentos.SetLogChanges(false);
    // Starts with CodigoBem because the detail level is linked on that field; the number then
    // orders the documents within one asset.
    FDocumentos.SetIndexFieldNames("CodigoBem;NumeroNF");
    // The twelve money columns get totals. Quantidade and PercentualEncargo do not.
    kestro::TnGridSettings& g = FDados.GridSettings();
    for (const char* c : {"Valor", "EncargoMesFiscal", "EncargoFiscal", "ResidualFiscal", "ValorSocietario",
                          "EncargoMesSocietario", "EncargoSocietario", "ResidualSocietario", "ValorJusto",
                          "EncargoMesJusto", "EncargoJusto", "ResidualJusto"})
        g.Totais.push_back(c);
    // The order matters: the loop below reaches into this list by position, with 2 for the title
    // band and 5 for the last one. A band inserted before either of them shifts those indexes.
    g.Bandas = {{.Nome = "TnGridBandsItemEmpresa"},
                {.Nome = "TnGridBandsItemCnpj", .Pai = "TnGridBandsItemEmpresa"},
                {.Nome = "TnGridBandsItemTitulo", .Caption = "Consulta dos Bens Ativos", .Pai = "TnGridBandsItemCnpj",
                 .Campos = {"Codigobem", "CodigoEstab", "NumeroBem", "Adicao", "Descricao"}},
                {.Nome = "TnGridBandsItemEmissao"},
                {.Nome = "TnGridBandsItemPeriodo", .Pai = "TnGridBandsItemEmissao"},
                {.Nome = "TnGridBandsItemVazio", .Pai = "TnGridBandsItemPeriodo"}};
    // Each field that the title band does not name goes to the last band, so a field added to
    // CreateDataSet finds its place without a change here. The comparison ignores case, as the
    // field names are not spelled alike throughout.
    for (int i = 0; i < FDados.FieldCount(); ++i) {
        const std::string& campo = FDados.Fields(i).FieldName();
        bool titulo = false;
        for (const std::string& t : g.Bandas[2].Campos) titulo = titulo || kestro::SameText(t, campo);
        if (!titulo) g.Bandas[5].Campos.push_back(campo);
    }
    CriarGradeCx(FDados);
    // The master field is spelled Codigobem and the detail field CodigoBem; both hold the same
    // asset code.
    AddNivelDetalhe("ViewnDatasourceDoc", FDocumentos, "Codigobem", "CodigoBem");
    pack::OferecerAbrirCadastro(*this, *GradeCx(), [this] { AbrirBem(); });
    // The bands name the company and branch of the row the person is on.
    FDados.AfterScroll = [this](kestro::TnClientDataSet&) { TitularBandas(); };
    TitularBandas();
}

void TOvexDPConsultaBensAtivos::DepoisConfigurar(kestro::ui::FormModel& form) {
    SetDBGridOrdenar(false);
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    // Matches the columns and filters to the company already in the panel, without waiting for a
    // parameter to change.
    ColunasDaEmpresa();
}

void TOvexDPConsultaBensAtivos::ConfigurarCxGrid() {
    kestro::TnGerenteDBGrid& g = GerenteCxGrid();
    g.SetGravarCfgGrid(true);
    g.SetCampoChave("Codigobem");
}

// The changed item is not looked at: a change to any parameter refreshes the columns, which gives
// the same result when the company stayed as it was.
void TOvexDPConsultaBensAtivos::npqPowerParamParamChange(kestro::TnpqParamItem&) { ColunasDaEmpresa(); }

void TOvexDPConsultaBensAtivos::ColunasDaEmpresa() {
    // Done ahead of the field check below, so the two filters are updated even when the data set
    // has no fields yet.
    pack::HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico");
    // The company suggested while the panel is built comes before the data set's fields.
    kestro::TnField* centro = FDados.FindField("CentroCusto");
    kestro::TnField* local = FDados.FindField("LocalFisico");
    if (!centro || !local) return;
    const pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
    centro->SetVisible(cfg.UtilizaCentroCusto());
    local->SetVisible(cfg.UtilizaLocalFisico());
}

// Takes the document option that Executar reads later, so it has to run first. With documents
// detailed below each asset, the number and supplier columns on the asset's own row would stay
// empty and are hidden; otherwise they are shown.
void TOvexDPConsultaBensAtivos::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    FDetalhaDocumentosFiscais = npqPowerParam().Param("pDetalhaTodosDocumentosFiscais").AsBoolean();
    FDados.FieldByName("NumeroNF").SetVisible(!FDetalhaDocumentosFiscais);
    FDados.FieldByName("NomePessoa").SetVisible(!FDetalhaDocumentosFiscais);
}

// Codes 4, 5 and 6 share one text, so the code cannot be recovered from the description.
std::string TOvexDPConsultaBensAtivos::SituacaoDesc(std::int64_t situacao) {
    switch (situacao) {
    case 0: return "Normal";
    case 1: return "Baixa/Perdido";
    case 2: return "Baixa/Vendido";
    case 3: return "Aglutinado";
    case 4:
    case 5:
    case 6: return "Depreciado";
    case 7: return "Baixa/Devolvido";
    default: return "";
    }
}

// Runs the query in three stages: it reads the parameters, copies the accepted assets with their
// documents, then shows the chosen book's columns. Everything is rebuilt from empty sets, so a run
// keeps no rows from the one before.
void TOvexDPConsultaBensAtivos::Executar() {
    TnDMPowerParamcxGrid::Executar();
    ColunasDaEmpresa();
    FDados.EmptyDataSet();
    FDocumentos.EmptyDataSet();
    // Both guards last until the method returns, so they cover the filling, the column changes and
    // the final move to the first row.
    kestro::TnControlesDesligados dados{FDados};
    kestro::TnControlesDesligados documentos{FDocumentos};
    const kestro::TnpqParamItem& taxa = npqPowerParam().Param("pPercentualEncargo");
    // -1 stands for no rate typed. A typed 0 is a real filter and lists only the assets at 0 %,
    // which is why emptiness is tested and not the value.
    FPercentualEncargo = taxa.IsEmpty() ? -1 : ParamValor("pPercentualEncargo");
    // The month typed becomes its last day: 02/2024 gives 29/02/2024. FPeriodo keeps the month for
    // the band caption, so the caption shows the last run and not a month typed since.
    const kestro::Date fimMes = kestro::EndOfTheMonth(ParamData("pPeriodo"));
    FPeriodo = fimMes.FormatMesAno();
    const std::string empresa = kestro::Trim(Param("pCodigoEmpresa"));
    const std::string estabs = kestro::Trim(Param("pCodigoEstab"));
    const std::string contas = kestro::Trim(Param("pContaCtb"));
    const std::string centros = kestro::Trim(Param("pCentroCusto"));
    const std::string locais = kestro::Trim(Param("pLocalFisico"));
    // An empty number reaches both lists as 0.
    const std::int64_t numeroBem = ParamInteiro("pNumeroBem", 0);
    const std::int64_t forma = ParamInteiro("pFormaDepreciacao", 1);
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.MostrarTexto("Carregando bens ativos...");
    // The destructor hides the progress panel on every way out, including an exception from the
    // lists or from a field lookup.
    struct Ocultar {
        kestro::TnFraProgresso& P;
        ~Ocultar() { P.Ocultar(); }
    } ocultar{progresso};
    // The asset and document lists get identical filters, so the documents read belong to the same
    // selection of assets. The book and the rate are not part of it; they are tested row by row
    // below.
    auto bens = pack::TOvexListasConsultas::ListaBensAtivosPeriodo(GetContext(), fimMes, empresa, estabs, contas,
                                                                  centros, locais, numeroBem);
    auto docs = pack::TOvexListasConsultas::ListaDocumentoFisBensAtivosPeriodo(GetContext(), fimMes, empresa, estabs,
                                                                              contas, centros, locais, numeroBem);
    // SetRange and FindKey below both search by asset code alone, which works only while CODIGOBEM
    // is the first field of this index.
    docs->SetIndexFieldNames("CODIGOBEM;NUMERONF");
    progresso.ConfigurarProgressoTotal(bens->RecordCount());
    // Pairs of asset code and document number already copied during this run.
    std::set<std::pair<std::int64_t, std::string>> listados;
    for (bens->First(); !bens->Eof(); bens->Next()) {
        // Advances before the test below, because the total was set from all the rows read.
        // Counting only accepted rows would leave the bar short of its end.
        progresso.IncProgressoTotal();
        // A rate typed is compared in cents: 10 lists the rows at 10,00 %, whatever binary residue.
        const bool passa =
            (forma == 1 && bens->FieldByName("Valor").AsFloat() > 0 &&
             (FPercentualEncargo < 0 ||
              kestro::EmCentavos(bens->FieldByName("PercentualEncargo").AsFloat()) == kestro::EmCentavos(FPercentualEncargo))) ||
            (forma == 2 && bens->FieldByName("ValorSocietario").AsFloat() > 0) ||
            (forma == 3 && kestro::EmCentavos(bens->FieldByName("ValorJusto").AsFloat()) != 0);
        // The fiscal and corporate books need a value above zero, while fair value only has to
        // differ from zero in cents. A fair value of -50,00 is listed and one of 0,004 is not.
        if (!passa) continue;
        FDados.Append();
        const std::int64_t bem = bens->FieldByName("CodigoBem").AsInteger();
        FDados.FieldByName("Codigobem").SetAsInteger(bem);
        FDados.FieldByName("CodigoEstab").SetValue(bens->FieldByName("CodigoEstab").Value());
        // Each row's own company: its bands and its register follow it.
        FDados.FieldByName("CodigoEmpresa").SetValue(bens->FieldByName("CodigoEmpresa").Value());
        // The source column is spelled Descrisao. The text is cut to the 150 declared for the
        // field, with a cut made for UTF-8.
        FDados.FieldByName("Descricao").SetAsString(std::string(kestro::CortarUtf8(bens->FieldByName("Descrisao").AsString(), 150)));
        // These fields have the same name on both sides. Those whose name or type differs are
        // copied one by one around this loop.
        for (const char* c : {"NumeroBem", "Adicao", "DataAquisicao", "Valor", "ValorSocietario", "ValorJusto",
                              "EncargoFiscal", "EncargoSocietario", "EncargoJusto", "PercentualEncargo"})
            FDados.FieldByName(c).SetValue(bens->FieldByName(c).Value());
        // The source quantity is read as a floating number and rounded to the nearest whole,
        // halves away from zero: 2,5 becomes 3.
        FDados.FieldByName("Quantidade").SetAsInteger(std::llround(bens->FieldByName("Quantidade").AsFloat()));
        FDados.FieldByName("ContaCtb").SetValue(bens->FieldByName("CONTACTB").Value());
        FDados.FieldByName("CentroCusto").SetValue(bens->FieldByName("CODIGOCENTROCUSTO").Value());
        FDados.FieldByName("LocalFisico").SetValue(bens->FieldByName("CODIGOLOCALFISICO").Value());
        FDados.FieldByName("NumeroChapeira")
            .SetAsString(std::string(kestro::CortarUtf8(bens->FieldByName("NumeroChapeira").AsString(), 20)));
        // The source puts the month at the end of the name and the grid puts it in the middle, so
        // these three cannot join the loop above.
        FDados.FieldByName("EncargoMesFiscal").SetValue(bens->FieldByName("EncargoFiscalMes").Value());
        FDados.FieldByName("EncargoMesSocietario").SetValue(bens->FieldByName("EncargoSocietarioMes").Value());
        FDados.FieldByName("EncargoMesJusto").SetValue(bens->FieldByName("EncargoJustoMes").Value());
        // Subtracts whole cents, so no binary residue reaches the grid: 1000,10 less 333,37 is
        // 100010 - 33337 = 66673, stored as 666,73. Charges above the value give a negative
        // residual; nothing is held at zero.
        const auto residual = [&](const char* valor, const char* encargo) {
            return double(kestro::EmCentavos(bens->FieldByName(valor).AsFloat()) -
                          kestro::EmCentavos(bens->FieldByName(encargo).AsFloat())) / 100.0;
        };
        FDados.FieldByName("ResidualFiscal").SetAsFloat(residual("Valor", "EncargoFiscal"));
        FDados.FieldByName("ResidualSocietario").SetAsFloat(residual("ValorSocietario", "EncargoSocietario"));
        FDados.FieldByName("ResidualJusto").SetAsFloat(residual("ValorJusto", "EncargoJusto"));
        FDados.FieldByName("SituacaoDesc").SetAsString(SituacaoDesc(bens->FieldByName("SITUACAO").AsInteger()));
        // The asset row is posted at different moments in the two modes. Here it is complete and
        // goes in before its documents; in the other branch the first document is still to be
        // written on it.
        if (FDetalhaDocumentosFiscais) {
            FDados.Post();
            // Equal lower and upper bounds on the first index field leave just this asset's
            // documents to walk through.
            docs->SetRange({kestro::Value(static_cast<long long>(bem))}, {kestro::Value(static_cast<long long>(bem))});
            for (docs->First(); !docs->Eof(); docs->Next()) {
                // A place of an asset repeats the asset: its documents are listed once.
                if (!listados.insert({bem, docs->FieldByName("NUMERONF").AsString()}).second) continue;
                FDocumentos.Append();
                FDocumentos.FieldByName("CodigoBem").SetAsInteger(bem);
                FDocumentos.FieldByName("NumeroNF").SetValue(docs->FieldByName("NUMERONF").Value());
                FDocumentos.FieldByName("NomePessoa")
                    .SetAsString(std::string(kestro::CortarUtf8(docs->FieldByName("NOMEPESSOA").AsString(), 50)));
                FDocumentos.Post();
            }
            // Lifts the limit so that the next asset sets its range over the whole list again.
            docs->CancelRange();
        } else {
            // With no document found, the number and supplier stay empty and the asset is listed
            // all the same. With several, only the one the search stops on is shown.
            if (docs->FindKey({kestro::Value(static_cast<long long>(bem))})) {
                FDados.FieldByName("NumeroNF").SetValue(docs->FieldByName("NUMERONF").Value());
                FDados.FieldByName("NomePessoa")
                    .SetAsString(std::string(kestro::CortarUtf8(docs->FieldByName("NOMEPESSOA").AsString(), 50)));
            }
            FDados.Post();
        }
    }
    // Only the chosen book's columns.
    for (const char* c : ColunasFiscal) FDados.FieldByName(c).SetVisible(forma == 1);
    for (const char* c : ColunasSocietario) FDados.FieldByName(c).SetVisible(forma == 2);
    for (const char* c : ColunasJusto) FDados.FieldByName(c).SetVisible(forma == 3);
    // Comes after the visibility of all three column lists is settled, so that the grid is
    // configured from the final choice.
    kestro::ConfigurarGridFields(GerenteCxGrid());
    FDados.First();
    TitularBandas();
}

// Reads the stored settings and not the live grid, so it also answers before a grid exists. An
// unknown band and a band without caption both give "".
std::string TOvexDPConsultaBensAtivos::CaptionBanda(const std::string& banda) const {
    for (const kestro::TnBandaGrid& b : FDados.GridSettings().Bandas)
        if (kestro::SameText(b.Nome, banda)) return b.Caption;
    return "";
}

// Runs at creation, after each scroll and at the end of Executar, so the lookup behind it has to
// be cheap; FEstabs provides for that.
void TOvexDPConsultaBensAtivos::TitularBandas() {
    // The row's own company and branch; before a run, the company and branch chosen.
    int empresa = 0, estab = 0;
    // Only a row in Browse state is complete. While Executar appends, the row may not have its
    // company yet, so the parameters are used instead.
    if (FDados.Active() && !FDados.IsEmpty() && FDados.State() == kestro::TnDataSetState::Browse) {
        empresa = int(FDados.FieldByName("CodigoEmpresa").AsInteger());
        estab = int(FDados.FieldByName("CodigoEstab").AsInteger());
    } else {
        empresa = int(ParamInteiro("pCodigoEmpresa", 0));
        estab = int(ParamInteiro("pCodigoEstab", 0));
    }
    std::pair<std::string, std::string> dados;
    if (empresa > 0) {
        // Names are cached by company and branch for the life of this object: scrolling through
        // 500 rows of one branch queries the database once. The entry is created by the lookup
        // itself, and novo tells whether it still has to be filled.
        auto [it, novo] = FEstabs.try_emplace({empresa, estab});
        if (novo && GetContext().Database()) {
            it->second.first = GetContext().Db().PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :EMPRESA",
                                                                 {{"EMPRESA", empresa}}).AsString();
            // Branch 0 means none is known. The registration then stays empty, and so does the
            // CNPJ caption.
            if (estab > 0)
                it->second.second = GetContext()
                                        .Db()
                                        .PegarValorCampo("ESTAB", "INSCRFEDERAL",
                                                         "CODIGOEMPRESA = :EMPRESA and CODIGOESTAB = :ESTAB",
                                                         {{"EMPRESA", empresa}, {"ESTAB", estab}})
                                        .AsString();
        }
        dados = it->second;
    }
    // The caption goes to the settings, where CaptionBanda reads it, and to the live grid if there
    // is one. GradeCx is tested first because this can be called without a grid.
    const auto set = [&](const char* banda, std::string caption) {
        if (kestro::TnBandaGrid* b = FDados.GridSettings().Banda(banda)) b->Caption = caption;
        if (GradeCx() && GerenteCxGrid().Banda(banda)) GerenteCxGrid().SetCaptionBanda(banda, caption);
    };
    set("TnGridBandsItemEmpresa", empresa > 0 ? std::to_string(empresa) + " - " + dados.first : std::string());
    set("TnGridBandsItemCnpj", dados.second.empty() ? std::string() : "CNPJ: " + dados.second);
    set("TnGridBandsItemEmissao", "Emissão: " + GetContext().GetClock().Today().FormatBr());
    set("TnGridBandsItemPeriodo", FPeriodo.empty() ? std::string() : "Período: " + FPeriodo);
    FDados.GridSettings().AtualizarBandasGrid();
}

void TOvexDPConsultaBensAtivos::AbrirBem() { pack::AbrirBemDaLinha(GetContext(), FDados, "Codigobem"); }

KESTRO_REGISTER_CLASS(TOvexDPConsultaBensAtivos, Process)

} // namespace ovex
