/*
 * Lists the assets that the pack's list functions return as fully depreciated in a date range,
 * under one of three depreciation forms, and closes the list with a grand total. The parameters
 * built in CriarParametros are checked in ValidarDado and read back by alias in Executar, which
 * copies the chosen list into FDados. DataModuleCreate must have created the fields, index and
 * grid of FDados before that. The hidden fields of FDados serve the row order and the opening of
 * an asset's register.
 */
#include "consultas/OvexDPConsultaBensDepreciados.h"

#include "consultas/ConsultaPeriodo.h"

#include "pack/relatorios/ListasBens.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;

TOvexDPConsultaBensDepreciados::TOvexDPConsultaBensDepreciados(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {}

// Without the asset module no action is added, so the menu entry doesn't appear. The action name
// is the same text as the class name registered at the end of the file; change both together.
void TOvexDPConsultaBensDepreciados::GerarPrincAction(kestro::app::ActionList& list,
                                                      const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaBensDepreciados");
    a.Category = "03 Consultas";
    a.Caption = "Consulta dos Bens 100% Depreciados";
    a.MenuIndex = 80;
    a.CriarHTTP = true;
}

void TOvexDPConsultaBensDepreciados::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta dos Bens 100% Depreciados");
    // The numbers in Items are what Executar switches on, so a new form needs an entry here and a
    // case there.
    p.AddParam({.Alias = "pFormaDepreciacao", .Caption = "Forma Depreciação", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=1;Societária=2;Valor Justo=3;", .Default = "1", .Required = true,
                .Hint = "Informe a forma de depreciação a ser consultada", .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data inicial para filtro", .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Hint = "Informe a data final para filtro", .Order = 2});
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa", .Multiple = true, .Required = true,
                .Hint = "Informe o código das empresas a serem analisadas", .Order = 3});
    // Branch and account are not required, unlike the company, so Executar may pass them on as
    // empty text.
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CodigoEstab",
                .Multiple = true, .Hint = "Informe o código das filiais a serem analisadas", .Order = 4});
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "ContaCtbIMOB", .Multiple = true, .Order = 5});
}

void TOvexDPConsultaBensDepreciados::DataModuleCreate() {
    SetNaoCriarTrans(true);
    FDados.CreateDataSet({
        {.Name = "CodigoEstabelecimento", .Type = TnFieldType::Integer, .DisplayLabel = "Estabelecimento"},
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Laçamento"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição"},
        {.Name = "DataAquisicao", .Type = TnFieldType::Date, .DisplayLabel = "Data Aquisição"},
        {.Name = "DataOcorrencia", .Type = TnFieldType::Date, .DisplayLabel = "Data Ocorrência"},
        {.Name = "ContaContabil", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "DescrConta", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição Conta"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "TipoItemGrid", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
    });
    FDados.SetLogChanges(false);
    // TipoItemGrid comes first in the index so that the total row (3) sorts after the asset rows
    // (2), whatever their branch or code.
    FDados.SetIndexFieldNames("TipoItemGrid;CodigoEstabelecimento;CodigoBem");
    kestro::ConfigurarGridFields(FGerente);
    ConfigurarLinhaTotal(FGerente, "Descricao", {"Valor"});
    kestro::TnAbaConsulta& aba = CriarAba("TabResultado", "Bens 100% Depreciados");
    aba.SetSempreVisivel();
    // Sorting by the grid is off because another order could move the total away from the bottom.
    kestro::TnGradeConsulta& grade = aba.AddGrade("nDBGridDados", FDados, FGerente).SetOrdenar(false);
    OferecerAbrirCadastro(*this, grade, [this] { AbrirCadastro(); });
}

void TOvexDPConsultaBensDepreciados::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    // Only a final date before the initial one is refused; equal dates pass and give a one-day
    // range. The error is tied to pDataFinal.
    if (ParamData("pDataFinal") < ParamData("pDataInicial"))
        throw kestro::EnParam("pDataFinal", "A data inicial deve ser menor que a data final!");
}

void TOvexDPConsultaBensDepreciados::Executar() {
    TnDMPowerParamConsulta::Executar();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.MostrarTexto("Carregando informações...");
    // The destructor hides the progress panel on every way out of the method, including an
    // exception from the list query.
    struct Ocultar {
        kestro::TnFraProgresso& P;
        ~Ocultar() { P.Ocultar(); }
    } ocultar{progresso};
    const kestro::Date inicial = ParamData("pDataInicial");
    const kestro::Date final_ = ParamData("pDataFinal");
    const std::string empresas = kestro::Trim(Param("pCodigoEmpresa"));
    const std::string estabs = kestro::Trim(Param("pCodigoEstab"));
    const std::string contas = kestro::Trim(Param("pContaCtb"));
    std::unique_ptr<kestro::TnClientDataSet> bens;
    switch (ParamInteiro("pFormaDepreciacao")) {
    case 1:
        bens = pack::TOvexListasBens::ListaBensTotalmenteDepreciadosFiscal(GetContext(), inicial, final_, empresas,
                                                                            estabs, contas);
        break;
    case 2:
        bens = pack::TOvexListasBens::ListaBensTotalmenteDepreciadosSocietario(GetContext(), inicial, final_,
                                                                                empresas, estabs, contas);
        break;
    // Form 3, and any value other than 1 or 2, ends up here, so bens is set on all paths before it
    // is used below.
    default:
        bens = pack::TOvexListasBens::ListaBensTotalmenteDepreciadosJusto(GetContext(), inicial, final_, empresas,
                                                                           estabs, contas);
    }
    progresso.ConfigurarProgressoTotal(bens->RecordCount());
    kestro::TnControlesDesligados desligados{FDados};
    // The old rows are dropped only after the query has returned; if it throws, the previous
    // result and FValorTotal stay as they were.
    FDados.EmptyDataSet();
    long long total = 0;
    for (bens->First(); !bens->Eof(); bens->Next()) {
        FDados.Append();
        FDados.FieldByName("TipoItemGrid").SetAsInteger(2);
        FDados.FieldByName("CodigoEstabelecimento").SetValue(bens->FieldByName("CodigoEstab").Value());
        // Each row's own company: a selection of several companies opens each asset in its own.
        FDados.FieldByName("CodigoEmpresa").SetValue(bens->FieldByName("CodigoEmpresa").Value());
        FDados.FieldByName("CodigoBem").SetValue(bens->FieldByName("CodigoBem").Value());
        FDados.FieldByName("ContaContabil").SetValue(bens->FieldByName("ContaCTB").Value());
        FDados.FieldByName("DataAquisicao").SetValue(bens->FieldByName("DATAAQUISICAO").Value());
        FDados.FieldByName("DataOcorrencia").SetValue(bens->FieldByName("DATAFINAL").Value());
        // Both descriptions are cut to 50 to match the Size declared for these fields in
        // DataModuleCreate.
        FDados.FieldByName("DescrConta").SetAsString(std::string(kestro::CortarUtf8(bens->FieldByName("DESCRCONTA").AsString(), 50)));
        FDados.FieldByName("Descricao").SetAsString(std::string(kestro::CortarUtf8(bens->FieldByName("DESCRISAO").AsString(), 50)));
        FDados.FieldByName("Valor").SetValue(bens->FieldByName("Valor").Value());
        FDados.Post();
        // Summing whole cents keeps binary rounding errors from building up: 0.10 and 0.20 add as
        // 10 + 20 = 30 and give 0.30, where doubles would give 0.30000000000000004.
        total += kestro::EmCentavos(bens->FieldByName("Valor").AsFloat());
        progresso.IncProgressoTotal();
    }
    FValorTotal = double(total) / 100.0;
    // The total row is appended even when no asset was found, so an empty result shows one row
    // with 0. It has no branch, company or asset code.
    FDados.Append();
    FDados.FieldByName("TipoItemGrid").SetAsInteger(3);
    FDados.FieldByName("Descricao").SetAsString("  Total Geral");
    FDados.FieldByName("Valor").SetAsFloat(FValorTotal);
    FDados.Post();
    // Appending left the cursor on the total row; this puts it back on the first row in index
    // order.
    FDados.First();
}

// The asset to open comes from the current row of FDados, which is why CodigoEmpresa is kept there
// though hidden.
void TOvexDPConsultaBensDepreciados::AbrirCadastro() { AbrirBemDaLinha(GetContext(), FDados); }

KESTRO_REGISTER_CLASS(TOvexDPConsultaBensDepreciados, Process)

} // namespace ovex
