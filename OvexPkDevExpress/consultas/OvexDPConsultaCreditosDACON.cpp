/*
 * Shows the month's PIS and COFINS credits on assets as one total row per credit rule, with the
 * credits of that rule below it. Executar takes the credits from TOvexServicosDACON, copies each
 * to FDetalhe while adding it to its rule's totals in cents, and then writes one FDados row for
 * each rule found. The two sets are linked by TipoDaconCredito. FListaRegra marks the rules
 * present and FListaTotaisRegra holds their sums; both are cleared at the start of a run.
 */
#include "consultas/OvexDPConsultaCreditosDACON.h"

#include "pack/creditos/OvexServicosDACON.h"
#include "pack/relatorios/ConsultaPeriodo.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"

#include <set>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;

namespace {

const char* const FormatoValor = "###,###,##0.00";
// Pairs of text and code that the grids use to show TipoDaconCredito in words. They follow the
// length of the period and not the code, so code 8 (6 months) comes before code 2 (12 months).
const char* const LegendasRegra = "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;"
                                  "48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7;"
                                  "Outra periodicidade definida em Lei=9";

} // namespace

TOvexDPConsultaCreditosDACON::TOvexDPConsultaCreditosDACON(kestro::app::Context& context)
    : TnDMPowerParamcxGrid(context) {}

void TOvexDPConsultaCreditosDACON::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    // The entry exists only where the asset module is present.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaCreditosDACON");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Créditos PIS e COFINS";
    a.MenuIndex = 60;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

// Gives the description of a total row. A code outside 2 to 9 still gets a readable text that
// carries its number: 1 gives "Outra regra (1)". A rule added to the module needs its text here as
// well as in LegendasRegra and in the parameter's items.
std::string TOvexDPConsultaCreditosDACON::TextoRegra(int regra) {
    switch (regra) {
    case 2: return "Regra 1/12 Avos";
    case 3: return "Regra 1/24 Avos";
    case 4: return "Regra 1/48 Avos";
    case 5: return "Lei 11.529/2007 - Integral";
    case 6: return "Depreciação";
    case 7: return "Amortização";
    case 8: return "Regra 1/6 Avos (Embalagens de bebidas frias)";
    case 9: return "Outra periodicidade definida em Lei";
    default: return "Outra regra (" + std::to_string(regra) + ")";
    }
}

void TOvexDPConsultaCreditosDACON::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Créditos PIS e COFINS");
    p.AddParam({.Alias = "pPeriodo", .Caption = "Período", .Kind = TnParamKind::MesAno, .Dictionary = "DICDATAMESANO",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CodigoEmpresa", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Dictionary = "CodigoEstab",
                .Multiple = true, .Order = 2});
    p.AddParam({.Alias = "pContaCTB", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = 3});
    // The codes are those of TextoRegra, and the checked ones go to the service as text. Code 1,
    // the rule for no credit, is not offered.
    p.AddParam({.Alias = "pTipoDaconCredito",
                .Caption = "Tipo de Crédito",
                .Kind = TnParamKind::CheckList,
                .Items = "6 meses=8;12 meses=2;24 meses=3;48 meses=4;Lei 11.529/2007-Integral=5;Depreciação=6;"
                         "Amortização=7;Outras periodicidade definida em lei=9",
                .Order = 4});
    p.AddParam({.Alias = "pCSTPISCOFINS", .Caption = "CST de PIS/COFINS", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CSTPISCOFINSENT", .Multiple = true, .Order = 5});
}

// Prepares both data sets, the master grid and its detail level. The data sets come first because
// the grids are built over their fields.
void TOvexDPConsultaCreditosDACON::DataModuleCreate() {
    using T = TnFieldType;
    FDados.CreateDataSet({{.Name = "TipoDaconCredito", .Type = T::Integer, .DisplayLabel = "Regra", .Visible = false},
                          {.Name = "CodigoBem", .Type = T::Integer, .DisplayLabel = "Codigo Bem", .Visible = false},
                          {.Name = "Descricao", .Type = T::Text, .Size = 300, .DisplayLabel = "Descrição"},
                          {.Name = "DataAquisicao", .Type = T::Date, .DisplayLabel = "Data Aquisição", .Visible = false},
                          {.Name = "Valor", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = FormatoValor},
                          {.Name = "TotalApropriado", .Type = T::Float, .DisplayLabel = "Total Apropriado", .DisplayFormat = FormatoValor},
                          {.Name = "SaldoApropriar", .Type = T::Float, .DisplayLabel = "Saldo Apropriar", .DisplayFormat = FormatoValor},
                          {.Name = "ContaCtb", .Type = T::Integer, .DisplayLabel = "Conta Contábil", .Visible = false},
                          {.Name = "BaseCalculo", .Type = T::Float, .DisplayLabel = "Base Cálculo", .DisplayFormat = FormatoValor},
                          {.Name = "QuotaMensal", .Type = T::Float, .DisplayLabel = "Quota Mensal", .DisplayFormat = FormatoValor},
                          {.Name = "CreditoPIS", .Type = T::Float, .DisplayLabel = "Crédito PIS", .DisplayFormat = FormatoValor},
                          {.Name = "CreditoCofins", .Type = T::Float, .DisplayLabel = "Crédito COFINS", .DisplayFormat = FormatoValor},
                          {.Name = "TipoItemGrid", .Type = T::Integer, .Visible = false}});
    FDados.SetLogChanges(false);
    // The grid's total adds up the rule rows, so an asset with credits under two rules counts once
    // in each of them.
    FDados.GridSettings().Totais = {"Valor", "QuotaMensal", "TotalApropriado", "SaldoApropriar", "BaseCalculo",
                                    "CreditoPIS", "CreditoCofins"};
    // Holds one row per credit, so an asset shared by several branches appears once for each.
    // Company, branch, CST codes and the instalment count exist only here, since they have no
    // single value for a whole rule.
    FDetalhe.CreateDataSet({{.Name = "CodigoEmpresa", .Type = T::Integer, .Visible = false},
                            {.Name = "CodigoEstab", .Type = T::Integer, .DisplayLabel = "Estabelecimento"},
                            {.Name = "TipoDaconCredito", .Type = T::Integer, .DisplayLabel = "Regra", .Visible = false},
                            {.Name = "CodigoBem", .Type = T::Integer, .DisplayLabel = "Codigo Bem", .Visible = false},
                            {.Name = "Descricao", .Type = T::Text, .Size = 300, .DisplayLabel = "Descrição"},
                            {.Name = "DataAquisicao", .Type = T::Date, .DisplayLabel = "Data Aquisição", .Visible = false},
                            {.Name = "Valor", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = FormatoValor},
                            {.Name = "TotalApropriado", .Type = T::Float, .DisplayLabel = "Total Apropriado", .DisplayFormat = FormatoValor},
                            {.Name = "SaldoApropriar", .Type = T::Float, .DisplayLabel = "Saldo Apropriar", .DisplayFormat = FormatoValor},
                            {.Name = "ContaCtb", .Type = T::Integer, .DisplayLabel = "Conta Contábil"},
                            {.Name = "ParcelasApropriadas", .Type = T::Integer, .DisplayLabel = "Parcelas Apropriadas"},
                            {.Name = "BaseCalculo", .Type = T::Float, .DisplayLabel = "Base Cálculo", .DisplayFormat = FormatoValor},
                            {.Name = "QuotaMensal", .Type = T::Float, .DisplayLabel = "Quota Mensal", .DisplayFormat = FormatoValor},
                            {.Name = "CSTPIS", .Type = T::Integer, .DisplayLabel = "CST PIS", .DisplayFormat = "00"},
                            {.Name = "CreditoPIS", .Type = T::Float, .DisplayLabel = "Crédito PIS", .DisplayFormat = FormatoValor},
                            {.Name = "CSTCOFINS", .Type = T::Integer, .DisplayLabel = "CST COFINS", .DisplayFormat = "00"},
                            {.Name = "CreditoCofins", .Type = T::Float, .DisplayLabel = "Crédito COFINS", .DisplayFormat = FormatoValor},
                            {.Name = "NumeroBem", .Type = T::Integer, .DisplayLabel = "Número Bem"},
                            {.Name = "Adicao", .Type = T::Integer, .DisplayLabel = "Adição"}});
    FDetalhe.SetLogChanges(false);
    // The rule comes first because the detail level is linked on it. Within a rule the credits run
    // by company, branch, account and description, and the asset code separates equal
    // descriptions.
    FDetalhe.SetIndexFieldNames("TipoDaconCredito;CodigoEmpresa;CodigoEstab;ContaCtb;Descricao;CodigoBem");
    kestro::TnGradeConsulta& grade = CriarGradeCx(FDados);
    grade.SetOrdenar(false); // the total rows stay in the rules' order
    kestro::TnGerenteDBGrid& mestre = GerenteCxGrid();
    // Rows marked with TipoItemGrid 1 are drawn in bold on white. An empty mark is read as 0 and
    // leaves the style alone.
    mestre.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& e) {
        if (linha.Valor("TipoItemGrid").AsInteger(0) == 1) {
            e.CorFundo = "#ffffff";
            e.Negrito = true;
        }
    });
    // Ties each total row to the credits of its own rule; both sides name the field alike.
    kestro::TnGradeConsulta& detalhe = AddNivelDetalhe("ViewnDatasourceDetalhe", FDetalhe, "TipoDaconCredito", "TipoDaconCredito");
    detalhe.SetTitulo("Créditos da regra");
    if (kestro::TnColunaGrid* c = detalhe.Gerente().Coluna("Valor")) c->Personalizavel = false;
    detalhe.SetAoAbrir([this] { AbrirBem(); });
    // The same legend goes to the master and the detail grid, each only if it has the column.
    for (kestro::TnGerenteDBGrid* g : {&mestre, &detalhe.Gerente()})
        if (g->Coluna("TipoDaconCredito")) g->SetLegendas("TipoDaconCredito", LegendasRegra);
    // Registers the known rules as absent with zero totals. Executar adds further codes to both
    // lists when a credit brings one.
    for (int regra = 2; regra <= 9; ++regra) {
        FListaRegra[regra] = false;
        FListaTotaisRegra[regra] = {};
    }
}

void TOvexDPConsultaCreditosDACON::DepoisConfigurar(kestro::ui::FormModel& form) {
    SetDBGridOrdenar(false);
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    // Offered outside the cloud only. The search by name keeps the action from being added twice
    // if the window is configured again.
    if (!GetContext().GetGlobals().EhCloud() && !FindAction("actAbrirCadastro"))
        AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir Cadastro", "Ctrl+Enter", [this] { AbrirBem(); });
}

void TOvexDPConsultaCreditosDACON::ConfigurarCxGrid() {
    GerenteCxGrid().SetPersonalizacaoRapida(false);
    if (kestro::TnGerenteDBGrid* g = GerenteNivel("cdsDadosDetalhe")) g->SetPersonalizacaoRapida(false);
}

// Works from the detail's current row, because a total row stands for a rule and carries no asset
// code.
void TOvexDPConsultaCreditosDACON::AbrirBem() { pack::AbrirBemDaLinha(GetContext(), FDetalhe); }

// Fills the detail first and the totals afterwards, since a rule's total is known only when all
// its credits have been read.
void TOvexDPConsultaCreditosDACON::Executar() {
    TnDMPowerParamcxGrid::Executar();
    FDados.EmptyDataSet();
    FDetalhe.EmptyDataSet();
    // Rules outside 2 to 9 met in an earlier run keep their entry, now marked false. That is why
    // the last loop tests the mark and not just the presence of the key.
    for (auto& [regra, presente] : FListaRegra) presente = false;
    for (auto& [regra, totais] : FListaTotaisRegra) totais = {};
    // The credits arrive as a complete list before either data set is filled. With no credit
    // found, both sets stay empty and no total row is written.
    const std::vector<pack::TCreditoDaconPeriodo> creditos = pack::TOvexServicosDACON::CreditosDaconPeriodo(
        GetContext(), kestro::Trim(Param("pCodigoEmpresa")), kestro::Trim(Param("pCodigoEstab")),
        ParamData("pPeriodo"), kestro::Trim(Param("pContaCtb")), kestro::Trim(Param("pTipoDaconCredito")), "",
        kestro::Trim(Param("pCSTPISCOFINS")), "", false);
    {
        // The inner block ends this guard once the detail is filled, before the total rows are
        // begun.
        kestro::TnControlesDesligados desligados{FDetalhe};
        // Pairs of rule and asset whose value has already been added. The rule is part of the key,
        // so the same asset under another rule is counted there too.
        std::set<std::pair<int, std::int64_t>> contados;
        for (const pack::TCreditoDaconPeriodo& c : creditos) {
            // What is left to appropriate is measured from the calculation base and not from the
            // asset's value. A base of 10000,00 with 2500,50 appropriated gives 1000000 - 250050 =
            // 749950 cents, shown as 7499,50.
            const std::int64_t saldo = kestro::EmCentavos(c.BaseCalculo) - kestro::EmCentavos(c.TotalApropriado);
            FDetalhe.Append();
            FDetalhe.FieldByName("CodigoEmpresa").SetAsInteger(c.CodigoEmpresa);
            FDetalhe.FieldByName("CodigoEstab").SetAsInteger(c.CodigoEstab);
            FDetalhe.FieldByName("CodigoBem").SetAsInteger(c.CodigoBem);
            FDetalhe.FieldByName("Descricao").SetAsString(std::string(kestro::CortarUtf8(c.Descricao, 300)));
            FDetalhe.FieldByName("BaseCalculo").SetAsFloat(c.BaseCalculo);
            FDetalhe.FieldByName("ContaCtb").SetValue(c.ContaCtb);
            FDetalhe.FieldByName("CreditoCofins").SetAsFloat(c.ValorCofins);
            FDetalhe.FieldByName("CreditoPIS").SetAsFloat(c.ValorPis);
            FDetalhe.FieldByName("ParcelasApropriadas").SetAsInteger(c.ParcelasApropriadas);
            FDetalhe.FieldByName("QuotaMensal").SetAsFloat(c.QuotaMensal);
            FDetalhe.FieldByName("TipoDaconCredito").SetAsInteger(c.TipoDaconCredito);
            FDetalhe.FieldByName("DataAquisicao").SetValue(c.DataAquisicao);
            FDetalhe.FieldByName("Valor").SetAsFloat(c.Valor);
            FDetalhe.FieldByName("TotalApropriado").SetAsFloat(c.TotalApropriado);
            FDetalhe.FieldByName("SaldoApropriar").SetAsFloat(double(saldo) / 100.0);
            FDetalhe.FieldByName("CSTPIS").SetValue(c.CstPis);
            FDetalhe.FieldByName("CSTCOFINS").SetValue(c.CstCofins);
            FDetalhe.FieldByName("NumeroBem").SetAsInteger(c.NumeroBem);
            FDetalhe.FieldByName("Adicao").SetAsInteger(c.Adicao);
            FDetalhe.Post();
            // A rule outside the list is no crash: it gets its own total after the others.
            FListaRegra[c.TipoDaconCredito] = true;
            TRecorValoresTotaisConsultaDacon& t = FListaTotaisRegra[c.TipoDaconCredito];
            // The value, base, appropriated and balance are the asset's: an asset whose credit is
            // shared by several branches counts them once in its rule's total.
            if (contados.insert({c.TipoDaconCredito, c.CodigoBem}).second) {
                // Sums are kept in whole cents, so adding many rows gathers no binary residue. An
                // asset of 12000,00 shared by two branches adds 1200000 here once, although both
                // of its detail rows show 12000,00.
                t.Valor += kestro::EmCentavos(c.Valor);
                t.TotalApropriado += kestro::EmCentavos(c.TotalApropriado);
                t.SaldoApropriar += saldo;
                t.BaseCalculo += kestro::EmCentavos(c.BaseCalculo);
            }
            // The quota and the two credits belong to each branch's own share and are added for
            // every row. Shares of 600,00 and 400,00 give a quota of 1000,00 for the rule.
            t.QuotaMensal += kestro::EmCentavos(c.QuotaMensal);
            t.CreditoPIS += kestro::EmCentavos(c.ValorPis);
            t.CreditoCofins += kestro::EmCentavos(c.ValorCofins);
        }
    }
    // Covers the writing of the total rows and the move to the first one, until the method
    // returns.
    kestro::TnControlesDesligados dados{FDados};
    // Writes one rule's total row. The rule's text takes the place of the asset description, and
    // the asset code, date and account are left empty, as they have no meaning for a whole rule.
    const auto totalRegra = [&](int regra) {
        const TRecorValoresTotaisConsultaDacon& t = FListaTotaisRegra[regra];
        FDados.Append();
        FDados.FieldByName("Descricao").SetAsString(TextoRegra(regra));
        // The mark that the drawing handler of the master grid looks for.
        FDados.FieldByName("TipoItemGrid").SetAsInteger(1);
        FDados.FieldByName("TipoDaconCredito").SetAsInteger(regra);
        const std::pair<const char*, std::int64_t> valores[] = {
            {"Valor", t.Valor},           {"QuotaMensal", t.QuotaMensal}, {"TotalApropriado", t.TotalApropriado},
            {"SaldoApropriar", t.SaldoApropriar}, {"BaseCalculo", t.BaseCalculo}, {"CreditoPIS", t.CreditoPIS},
            {"CreditoCofins", t.CreditoCofins}};
        // Only here do the cents become amounts again: 749950 is stored as 7499,50.
        for (const auto& [campo, centavos] : valores) FDados.FieldByName(campo).SetAsFloat(double(centavos) / 100.0);
        FDados.Post();
    };
    // Known rules come first, in code order, and a rule without credits gets no row. The grid's
    // own sorting is off, so the order written here is the one shown.
    for (int regra = 2; regra <= 9; ++regra)
        if (FListaRegra[regra]) totalRegra(regra);
    // Whatever other codes the credits brought follow after the known ones. The call changes
    // FDados and reads the totals, so the list being walked stays as it is.
    for (const auto& [regra, presente] : FListaRegra)
        if (presente && (regra < 2 || regra > 9)) totalRegra(regra);
    FDados.First();
}

KESTRO_REGISTER_CLASS(TOvexDPConsultaCreditosDACON, Process)

} // namespace ovex
