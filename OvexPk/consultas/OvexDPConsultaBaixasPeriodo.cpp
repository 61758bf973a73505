/*
 * Queries the write-offs of one company in a period, values them in one depreciation book, and
 * fills three in-memory data sets shown as a main grid, a detail grid and a one-line total.
 * ValidarDado turns the panel's answers into FFiltros, FFormaDepreciacao and FTipoConfiguracao;
 * Executar reads those fields, so it has to run afterwards. Executar empties the data sets, then
 * CarregarBaixas fills FDados and sets FTotal, CarregarAlocacoes fills FDetalhe, and the total
 * line is written last from FTotal.
 */
#include "consultas/OvexDPConsultaBaixasPeriodo.h"

#include "consultas/ConsultaPeriodo.h"

#include "pack/config/UtilCFGPat.h"
#include "pack/encargos/OvexServicos.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/db/Statement.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// Codes 2 and 7 have their own text and every other code reads as a sale, so 3 gives Venda and so
// does 0. A new kind of write-off needs its own case here, or the grid will call it a sale.
std::string TextoTipoBaixa(std::int64_t tipo) {
    switch (tipo) {
    case 2: return "Perda";
    case 7: return "Devolução";
    default: return "Venda";
    }
}

} // namespace

TOvexDPConsultaBaixasPeriodo::TOvexDPConsultaBaixasPeriodo(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {}

void TOvexDPConsultaBaixasPeriodo::GerarPrincAction(kestro::app::ActionList& list,
                                                    const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaBaixasPeriodo");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Baixas por Período";
    a.MenuIndex = 30;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

// Orders 0 to 3 are fixed here and the allocation filters continue from 4, so a parameter put in
// before them must shift that start. Choice 3 of pFormaDepreciacao exists in the panel alone:
// ValidarDado turns it into form 2 with configuration type 2 before a query sees it.
void TOvexDPConsultaBaixasPeriodo::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Baixas por Período");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pFormaDepreciacao", .Caption = "Forma Depreciação", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=1;Societário=2;Valor Justo=3;", .Default = "1", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data,
                .Dictionary = "DATAINICIAL", .Required = true, .Order = 2});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DATAFINAL",
                .Required = true, .Order = 3});
    AdicionarFiltrosAlocacao(*this, 4);
}

// Gives the data sets their fields first, then configures the grids, then builds the page that
// shows them, since each step works on what the one before it made. CarregarBaixas and
// CarregarAlocacoes write by field name, so a field renamed here must be renamed there too.
void TOvexDPConsultaBaixasPeriodo::DataModuleCreate() {
    SetNaoCriarTrans(true);
    FDados.CreateDataSet({
        {.Name = "CODIGOCONTROLEBAIXA", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CODIGOBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Bem"},
        {.Name = "NUMEROBEM", .Type = TnFieldType::Integer, .DisplayLabel = "Número Bem"},
        {.Name = "ADICAO", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "CODIGOESTAB", .Type = TnFieldType::Integer, .DisplayLabel = "Estabelecimento"},
        {.Name = "CONTACTB", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "CENTROCUSTO", .Type = TnFieldType::Integer, .DisplayLabel = "Centro Custo"},
        {.Name = "LOCALFISICO", .Type = TnFieldType::Integer, .DisplayLabel = "Local Físico"},
        {.Name = "DESCRICAO", .Type = TnFieldType::Text, .Size = 100, .DisplayLabel = "Descrição"},
        {.Name = "NUMEROCHAPEIRA", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Chapeira"},
        {.Name = "DataGarantia", .Type = TnFieldType::Date, .DisplayLabel = "Data Garantia"},
        {.Name = "NumeroNF", .Type = TnFieldType::Integer, .DisplayLabel = "Número"},
        {.Name = "EspecieNF", .Type = TnFieldType::Text, .Size = 8, .DisplayLabel = "Espécie"},
        {.Name = "SerieNF", .Type = TnFieldType::Text, .Size = 4, .DisplayLabel = "Série"},
        {.Name = "DataLcto", .Type = TnFieldType::Date, .DisplayLabel = "Data Doc."},
        {.Name = "TIPOBAIXA", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Tipo Baixa"},
        {.Name = "DATABAIXA", .Type = TnFieldType::Date, .DisplayLabel = "Data da Baixa"},
        {.Name = "SUMARIABAIXA", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Sumária"},
        {.Name = "QUANTIDADE", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "VALORBEM", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "EncargoAcumulado", .Type = TnFieldType::Float, .DisplayLabel = "Encargo Acumulado"},
        {.Name = "ValorResidual", .Type = TnFieldType::Float, .DisplayLabel = "Valor Residual"},
        {.Name = "CHAVELCTOFISENT", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DATAAQUISICAO", .Type = TnFieldType::Date, .Visible = false},
        {.Name = "TipoDepreciacao", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "UTILIZACAO", .Type = TnFieldType::Float, .DisplayLabel = "Taxa de Encargo"},
        {.Name = "QuotaMensal", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "EncargoMes", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "UnidadeMedida", .Type = TnFieldType::Text, .Size = 10, .Visible = false},
        {.Name = "CODIGOPESSOA", .Type = TnFieldType::Integer, .DisplayLabel = "Fornecedor"},
        {.Name = "NOMEPESSOA", .Type = TnFieldType::Text, .Size = 150, .DisplayLabel = "Nome Fornecedor"},
        {.Name = "INSCRFEDERAL", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Inscrição Federal"},
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
    });
    FDados.SetLogChanges(false);
    FDetalhe.CreateDataSet({
        {.Name = "CODIGOCONTROLEBAIXA", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "TIPOALOCACAO", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Alocação"},
        {.Name = "CODIGOALOCACAO", .Type = TnFieldType::Integer, .DisplayLabel = "Conta"},
        {.Name = "DESCALOCACAO", .Type = TnFieldType::Text, .Size = 100, .DisplayLabel = "Descrição"},
        {.Name = "QUANTIDADE", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "VALOR", .Type = TnFieldType::Float, .Visible = false},
    });
    FDetalhe.SetLogChanges(false);
    // The index is the key of the write-off operation, the field that the detail rows share with
    // FDados.
    FDetalhe.SetIndexFieldNames("CODIGOCONTROLEBAIXA");
    FTotalDs.CreateDataSet({{.Name = "Descricao", .Type = TnFieldType::Text, .Size = 61, .DisplayLabel = "Total"},
                            {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"}});
    FTotalDs.SetLogChanges(false);
    for (kestro::TnGerenteDBGrid* g : {&FGerente, &FGerenteGridDetalhe, &FGerenteGridTotal}) {
        kestro::ConfigurarGridFields(*g);
        g->SetAutoSize(true);
    }
    FGerente.SetTotais({"QUANTIDADE", "VALORBEM", "EncargoAcumulado", "ValorResidual"});
    FGerenteGridTotal.SetOnDrawDataCell(
        [](const kestro::TnLinhaGrade&, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& estilo) {
            estilo.Negrito = true;
        });
    kestro::TnAbaConsulta& aba = CriarAba("TabResultado", "Baixas");
    aba.SetSempreVisivel();
    kestro::TnGradeConsulta& principal = aba.AddGrade("nDBGridDados", FDados, FGerente);
    aba.AddGrade("FDBGridDet", FDetalhe, FGerenteGridDetalhe, kestro::TnPapelGrade::Detalhe);
    aba.AddGrade("FDBGridTotal", FTotalDs, FGerenteGridTotal, kestro::TnPapelGrade::Faixa).SetAlturaLinhas(1);
    OferecerAbrirCadastro(*this, principal, [this] { AbrirCadastro(); });
}

void TOvexDPConsultaBaixasPeriodo::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamConsulta::DepoisConfigurar(form);
    HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico");
}

// The cost-centre and location filters depend on the company, so only a change of pCodigoEmpresa
// matters here. Without a form there are no controls to enable and the change is passed over;
// DepoisConfigurar makes the same call once the form exists.
void TOvexDPConsultaBaixasPeriodo::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (kestro::SameText(item.Alias(), "pCodigoEmpresa") && TemForm())
        HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico");
}

// Turns the choice of book into the two values the queries use. Choice 1 gives form 1 with
// configuration type 1, choice 2 gives 2 with 1, and choice 3 gives 2 with 2. Fair value is thus
// searched among the same methods as the corporate book and told apart by the configuration type
// alone.
void TOvexDPConsultaBaixasPeriodo::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    FFiltros = TFiltrosPeriodo::Ler(*this);
    FFormaDepreciacao = int(ParamInteiro("pFormaDepreciacao"));
    // Set back on each validation: after a run with choice 3 the field holds 2, and a next run
    // with choice 1 or 2 would look for the wrong configurations.
    FTipoConfiguracao = 1;
    if (FFormaDepreciacao == 3) {
        FFormaDepreciacao = 2;
        FTipoConfiguracao = 2;
    }
}

void TOvexDPConsultaBaixasPeriodo::Executar() {
    TnDMPowerParamConsulta::Executar();
    FTotal = 0;
    for (kestro::TnClientDataSet* ds : {&FDetalhe, &FDados, &FTotalDs}) ds->EmptyDataSet();
    // Points the asset settings at the chosen company before the loads, because CarregarAlocacoes
    // asks them whether cost centres and locations are in use.
    pack::ControlePat(GetContext()).SetCodigoEmpresa(FFiltros.CodigoEmpresa);
    CarregarBaixas();
    CarregarAlocacoes();
    // The line is written even when there are no write-offs, and then shows zero. It must follow
    // CarregarBaixas, which is where FTotal gets its value.
    FTotalDs.Append();
    FTotalDs.FieldByName("Descricao").SetAsString("Total de baixas no período R$ " + kestro::FormatarValorBr(FTotal, 2));
    FTotalDs.Post();
    FDados.First();
}

// Runs one query for the write-offs and then, for each row, a second one for the asset's
// configuration in the chosen book. The first is grouped by asset, allocation, operation, kind and
// summary, so write-off rows that agree in all of these become one line with quantity and value
// summed.
void TOvexDPConsultaBaixasPeriodo::CarregarBaixas() {
    // This condition goes as text into both charge sums and into the configuration query, so that
    // all three look at the same book. Method 1 is fiscal; the other methods serve the corporate
    // and fair-value books, which :K separates. In the written-off charge a missing cost centre or
    // location counts as 0 on both sides, because in SQL null does not equal null and the charge
    // would be lost.
    const std::string metodo = FFormaDepreciacao == 1 ? "= 1" : "<> 1";
    // The charge written off with each written-off allocation: the rows of its kind, place and day.
    std::string sql = fmt::format(
        "select B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.CHAVELCTOFISENT, B.DESCRISAO, B.DATAAQUISICAO, B.DATAGARANTIA, "
        "B.NUMEROCHAPEIRA, B.VALOR as VALORTOTALBEM, CO.CODIGOESTAB, CO.CODIGOEMPRESA, CO.CONTACTB, "
        "CO.CODIGOCENTROCUSTO, CO.CODIGOLOCALFISICO, CB.CODIGOCONTROLEOPERACAO as CODIGOCONTROLEBAIXA, "
        "CB.DATAOPERACAO as DATABAIXA, D.NUMERONF, D.ESPECIENF, D.SERIENF, D.DATALCTO, PE.CODIGOPESSOA, "
        "PE.NOMEPESSOA, PE.INSCRFEDERAL, sum(BCO.QUANTIDADE) as QUANTIDADE, sum(BCO.VALOR) as VALORBAIXADO, "
        "BCO.TIPOBAIXA, BCO.SUMARIABAIXA, "
        "(select coalesce(sum(E.VALOR), 0) from PATENCCONTACONTABIL E where E.CODIGOBEM = B.CODIGOBEM and "
        "E.CODIGOESTAB = CO.CODIGOESTAB and E.CONTACTB = CO.CONTACTB and coalesce(E.CODIGOCENTROCUSTO, 0) = "
        "coalesce(CO.CODIGOCENTROCUSTO, 0) and coalesce(E.CODIGOLOCALFISICO, 0) = coalesce(CO.CODIGOLOCALFISICO, 0) "
        "and E.DATAFINAL = BCO.DATABAIXA and E.TIPOENCARGO = BCO.TIPOBAIXA and E.TIPODEPRECIACAO {0} and "
        "E.TIPOCONFIGURACAO = :K) as ENCARGOBAIXADO, "
        "(select coalesce(sum(E.VALOR), 0) from PATENCCONTACONTABIL E where E.CODIGOBEM = B.CODIGOBEM and "
        "E.TIPOENCARGO = 1 and E.DATAFINAL between :DI and :DF and E.TIPODEPRECIACAO {0} and E.TIPOCONFIGURACAO = :K) "
        "as ENCARGOMES "
        "from PATCONTROLEOPERACAO CB "
        "join PATBAIXABEMCONTACONTABIL BCO on CB.CODIGOCONTROLEOPERACAO = BCO.CODIGOCONTROLEBAIXA "
        "join PATBEMCONTACONTABIL CO on CO.CODIGOBEMCONTACONTABIL = BCO.CODIGOBEMCONTACONTABIL "
        "join PATBEM B on B.CODIGOBEM = CO.CODIGOBEM "
        // One purchase document per asset: a second document does not count the write-off twice.
        "left join LCTODOCUMENTOFISCAL D on D.CODIGODOCUMENTOFISCAL = (select min(PD.CODIGODOCUMENTOFISCAL) from "
        "PATBEMDOCUMENTOFISCAL PD where PD.CODIGOBEM = B.CODIGOBEM and PD.TIPODOCUMENTO = 0) "
        "left join PESSOA PE on PE.CODIGOPESSOA = D.CODIGOPESSOA "
        "where CO.CODIGOEMPRESA = :E and CB.DATAOPERACAO between :DI and :DF",
        metodo);
    sql += FFiltros.Condicoes(GetContext(), "CO");
    // The filters had to be appended before this text, while the where clause was still open. The
    // list repeats the plain columns of the select and adds BCO.DATABAIXA, which the first charge
    // subquery compares with DATAFINAL. A column added to the select without a sum must be added
    // here as well.
    sql += " group by B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.CHAVELCTOFISENT, B.DESCRISAO, B.DATAAQUISICAO, "
           "B.DATAGARANTIA, B.NUMEROCHAPEIRA, B.VALOR, CO.CODIGOESTAB, CO.CODIGOEMPRESA, CO.CONTACTB, "
           "CO.CODIGOCENTROCUSTO, CO.CODIGOLOCALFISICO, CB.CODIGOCONTROLEOPERACAO, CB.DATAOPERACAO, D.NUMERONF, "
           "D.ESPECIENF, D.SERIENF, D.DATALCTO, PE.CODIGOPESSOA, PE.NOMEPESSOA, PE.INSCRFEDERAL, BCO.TIPOBAIXA, "
           "BCO.SUMARIABAIXA, BCO.DATABAIXA";
    kestro::db::Database& db = GetContext().Db();
    auto baixas = db.ExecutarSQL(sql, {{"E", FFiltros.CodigoEmpresa}, {"DI", FFiltros.DataInicial}, {"DF", FFiltros.DataFinal},
                                       {"K", FTipoConfiguracao}});
    // The configuration of the book that serves a write-off: the one in force on its day, else the
    // nearest before, else the first.
    kestro::db::Statement configuracao(
        db, fmt::format("select first 1 CFG.TIPODEPRECIACAO, CFG.VALORSOCIETARIO, case CFG.TIPODEPRECIACAO when 1 "
                        "then CFG.PERCENTUALENCARGO when 4 then CFG.PRODUCAOTOTALUNIDADES else CFG.VIDAUTIL end as "
                        "UTILIZACAO, CFG.UNIDADEMEDIDA from PATCFGBEM CFG where CFG.CODIGOBEM = :pCODIGOBEM and "
                        "CFG.TIPODEPRECIACAO {} and CFG.TIPOCONFIGURACAO = :K order by case when CFG.DATAINICIAL <= "
                        ":D then 0 else 1 end, case when CFG.DATAINICIAL <= :D then CFG.DATAINICIAL end desc, "
                        "CFG.DATAINICIAL, CFG.CODIGOCFGBEM",
                        metodo));
    kestro::TnControlesDesligados desligados{FDados};
    // Kept in whole cents, since doubles drift when many amounts are added: 0.10 plus 0.20 is not
    // exactly 0.30, while 10 plus 20 cents is exactly 30.
    long long total = 0;
    for (baixas->First(); !baixas->Eof(); baixas->Next()) {
        const auto coluna = [&](const char* nome) -> const Value& { return baixas->FieldByName(nome); };
        configuracao.SetParam("pCODIGOBEM", coluna("CODIGOBEM"));
        configuracao.SetParam("K", FTipoConfiguracao);
        configuracao.SetParam("D", coluna("DATABAIXA"));
        // The sort puts configurations begun by the write-off day first, latest at the top, then
        // the later ones, earliest at the top, and one row is taken. With starts in January, April
        // and September, a write-off in June gets April's; with September and November alone it
        // gets September's. CODIGOCFGBEM settles equal starts.
        auto cfgBem = configuracao.Open();
        // Without a configuration of the book the asset has no value in it: no row, nothing in the total.
        if (cfgBem->IsEmpty()) continue;
        const int metodoBem = int(cfgBem->FieldByName("TIPODEPRECIACAO").AsInteger());
        // The part written off, in the book: the fiscal value itself, or its share of the book's value.
        const double baixado = coluna("VALORBAIXADO").AsFloat();
        const double valorTotal = coluna("VALORTOTALBEM").AsFloat();
        // VALORBAIXADO is in fiscal money, so for the other methods the book's value is cut in the
        // same proportion. With a fiscal value of 10,000.00, a book value of 12,000.00 and
        // 2,500.00 written off, the result is 12,000.00 * 2,500.00 / 10,000.00 = 3,000.00. A
        // fiscal value of zero cents cannot be a divisor, and the whole book value is taken
        // instead.
        const double valorBem =
            metodoBem == 1 ? kestro::RoundValor(baixado, 2)
                           : kestro::RoundValor(kestro::EmCentavos(valorTotal) == 0
                                                    ? cfgBem->FieldByName("VALORSOCIETARIO").AsFloat()
                                                    : cfgBem->FieldByName("VALORSOCIETARIO").AsFloat() * baixado /
                                                          valorTotal,
                                                2);
        const double encargo = kestro::RoundValor(coluna("ENCARGOBAIXADO").AsFloat(), 2);
        // The meaning follows the method: a percentage for 1, the total of units to be produced
        // for 4, the useful life for the others. A reader of the field needs TipoDepreciacao
        // beside it.
        const double utilizacao = cfgBem->FieldByName("UTILIZACAO").AsFloat();
        FDados.Append();
        FDados.FieldByName("CODIGOBEM").SetValue(coluna("CODIGOBEM"));
        FDados.FieldByName("CODIGOCONTROLEBAIXA").SetValue(coluna("CODIGOCONTROLEBAIXA"));
        FDados.FieldByName("DESCRICAO")
            .SetAsString(std::string(kestro::CortarUtf8(coluna("DESCRISAO").AsString(), 100)));
        FDados.FieldByName("CONTACTB").SetValue(coluna("CONTACTB"));
        FDados.FieldByName("CENTROCUSTO").SetValue(coluna("CODIGOCENTROCUSTO"));
        FDados.FieldByName("LOCALFISICO").SetValue(coluna("CODIGOLOCALFISICO"));
        FDados.FieldByName("CODIGOESTAB").SetValue(coluna("CODIGOESTAB"));
        FDados.FieldByName("CodigoEmpresa").SetValue(coluna("CODIGOEMPRESA"));
        FDados.FieldByName("DATABAIXA").SetValue(coluna("DATABAIXA"));
        FDados.FieldByName("QUANTIDADE").SetValue(coluna("QUANTIDADE"));
        FDados.FieldByName("TIPOBAIXA").SetAsString(TextoTipoBaixa(coluna("TIPOBAIXA").AsInteger()));
        FDados.FieldByName("SUMARIABAIXA").SetValue(coluna("SUMARIABAIXA"));
        FDados.FieldByName("NUMEROBEM").SetValue(coluna("NUMEROBEM"));
        FDados.FieldByName("ADICAO").SetValue(coluna("ADICAO"));
        FDados.FieldByName("CHAVELCTOFISENT").SetValue(coluna("CHAVELCTOFISENT"));
        // Padded on the left to 15 places, so that numeric plates sort by size although they are
        // text: 9 comes before 12, where unpadded it would come after.
        FDados.FieldByName("NUMEROCHAPEIRA")
            .SetAsString(kestro::PreencherEsquerda(kestro::Trim(coluna("NUMEROCHAPEIRA").AsString()), 15, ' '));
        FDados.FieldByName("DATAAQUISICAO").SetValue(coluna("DATAAQUISICAO"));
        FDados.FieldByName("VALORBEM").SetAsFloat(valorBem);
        FDados.FieldByName("UTILIZACAO").SetAsFloat(utilizacao);
        FDados.FieldByName("UnidadeMedida").SetValue(cfgBem->FieldByName("UNIDADEMEDIDA"));
        FDados.FieldByName("TipoDepreciacao").SetAsInteger(metodoBem);
        FDados.FieldByName("EncargoAcumulado").SetAsFloat(encargo);
        FDados.FieldByName("EncargoMes").SetAsFloat(kestro::RoundValor(coluna("ENCARGOMES").AsFloat(), 2));
        // The quota is worked out from a percentage, and only method 1 has one in utilizacao. The
        // other methods would pass a useful life or a number of units, so they store 0.
        FDados.FieldByName("QuotaMensal")
            .SetAsFloat(metodoBem == 1 ? pack::TOvexServicos::CalcularQuotaMensalFiscal(valorBem, utilizacao) : 0);
        if (!coluna("DATAGARANTIA").IsNull()) FDados.FieldByName("DataGarantia").SetValue(coluna("DATAGARANTIA"));
        // The document comes through a left join and may not exist, so its number and date are
        // written only when there is something to write.
        if (coluna("NUMERONF").AsInteger() != 0) FDados.FieldByName("NumeroNF").SetValue(coluna("NUMERONF"));
        FDados.FieldByName("EspecieNF").SetValue(coluna("ESPECIENF"));
        FDados.FieldByName("SerieNF").SetValue(coluna("SERIENF"));
        if (!coluna("DATALCTO").IsNull()) FDados.FieldByName("DataLcto").SetValue(coluna("DATALCTO"));
        // Subtracted in cents and then brought back: 3,000.00 less 1,200.50 is 300000 - 120050 =
        // 179950, or 1,799.50. A charge above the value gives a negative residual.
        FDados.FieldByName("ValorResidual")
            .SetAsFloat(double(kestro::EmCentavos(valorBem) - kestro::EmCentavos(encargo)) / 100.0);
        if (coluna("CODIGOPESSOA").AsInteger() > 0) {
            FDados.FieldByName("CODIGOPESSOA").SetValue(coluna("CODIGOPESSOA"));
            FDados.FieldByName("NOMEPESSOA").SetValue(coluna("NOMEPESSOA"));
            FDados.FieldByName("INSCRFEDERAL").SetValue(coluna("INSCRFEDERAL"));
        }
        FDados.Post();
        total += kestro::EmCentavos(valorBem);
    }
    FTotal = double(total) / 100.0;
}

// Lists each written-off allocation three times, as account, as cost centre and as location, with
// its quantity and value repeated in full. The quantities are therefore not to be added across the
// three: a write-off of 4 units shows 4, 4 and 4.
void TOvexDPConsultaBaixasPeriodo::CarregarAlocacoes() {
    pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
    struct Dimensao {
        const char* Coluna;
        const char* Tabela;
        const char* Classif;
        const char* Descr;
        const std::string* Filtro;
        bool Usa;
    };
    // The position matters: the loop stores it as TIPOALOCACAO and it later picks the text from
    // Tipos, so both arrays must keep the same order. Coluna names the column in the allocation
    // and also the key in Tabela. Usa governs only whether the filter applies; a dimension the
    // company does not use is still listed.
    const Dimensao dimensoes[] = {
        {"CONTACTB", "PLANOESPEC", "CLASSIFCONTA", "DESCRCONTA", &FFiltros.Conta, true},
        {"CODIGOCENTROCUSTO", "CENTROCUSTO", "CLASSIFCENTROCUSTO", "DESCRCENTROCUSTO", &FFiltros.CentroCusto,
         cfg.UtilizaCentroCusto()},
        {"CODIGOLOCALFISICO", "LOCALFISICO", "CLASSIFLOCALFISICO", "DESCRLOCALFISICO", &FFiltros.LocalFisico,
         cfg.UtilizaLocalFisico()},
    };
    // Every written-off row once per dimension: equal rows are kept, each with its own key.
    std::string sql;
    for (int tipo = 0; tipo < 3; ++tipo) {
        const Dimensao& d = dimensoes[tipo];
        if (!sql.empty()) sql += " union all ";
        // Table and column names cannot be bound as parameters, so they are formatted in from the
        // fixed array, while company and dates stay bound. An allocation without the dimension
        // gets code 0, and the left join keeps its row without a description.
        sql += fmt::format(
            "select B.CODIGOBAIXABEMCONTACONTABIL, B.CODIGOCONTROLEBAIXA, B.QUANTIDADE, B.VALOR, B.TIPOBAIXA, "
            "coalesce(A.{0}, 0) as CODIGOLOCAL, {1} as TIPOALOCACAO, X.{2} as CLASSIF, X.{3} as DESCR "
            "from PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on B.CODIGOBEMCONTACONTABIL = "
            "A.CODIGOBEMCONTACONTABIL left join {4} X on X.CODIGOEMPRESA = A.CODIGOEMPRESA and X.{0} = A.{0} "
            "where A.CODIGOEMPRESA = :E and B.DATABAIXA between :DI and :DF",
            d.Coluna, tipo, d.Classif, d.Descr, d.Tabela);
        if (!FFiltros.Estab.empty()) sql += kestro::db::FilterInterval("A.CODIGOESTAB", FFiltros.Estab);
        if (!d.Filtro->empty() && d.Usa) sql += kestro::db::FilterInterval(std::string("A.") + d.Coluna, *d.Filtro);
    }
    // The numbers are positions in the select list: 2 is the operation, 7 the dimension and 1 the
    // write-off row. A column inserted before the seventh would change the sort without an error.
    sql += " order by 2, 7, 1";
    auto linhas = GetContext().Db().ExecutarSQL(sql, {{"E", FFiltros.CodigoEmpresa}, {"DI", FFiltros.DataInicial}, {"DF", FFiltros.DataFinal}});
    static const char* const Tipos[] = {"Conta Contábil", "Centro Custo", "Local Físico"};
    kestro::TnControlesDesligados desligados{FDetalhe};
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        FDetalhe.Append();
        // The query yields 0, 1 or 2; the remainder keeps the index inside the three texts.
        FDetalhe.FieldByName("TIPOALOCACAO").SetAsString(Tipos[linhas->FieldByName("TIPOALOCACAO").AsInteger() % 3]);
        FDetalhe.FieldByName("CODIGOALOCACAO").SetValue(linhas->FieldByName("CODIGOLOCAL"));
        // When both are null the lookup table had no match, and the description stays unset
        // instead of showing a lone dash. The text is cut to the field's 100 after it is joined.
        if (!linhas->FieldByName("DESCR").IsNull() || !linhas->FieldByName("CLASSIF").IsNull())
            FDetalhe.FieldByName("DESCALOCACAO")
                .SetAsString(std::string(kestro::CortarUtf8(kestro::Trim(linhas->FieldByName("CLASSIF").AsString()) +
                                                                " - " +
                                                                kestro::Trim(linhas->FieldByName("DESCR").AsString()),
                                                            100)));
        FDetalhe.FieldByName("QUANTIDADE").SetValue(linhas->FieldByName("QUANTIDADE"));
        FDetalhe.FieldByName("VALOR").SetValue(linhas->FieldByName("VALOR"));
        FDetalhe.FieldByName("CODIGOCONTROLEBAIXA").SetValue(linhas->FieldByName("CODIGOCONTROLEBAIXA"));
        FDetalhe.Post();
    }
    FDetalhe.First();
}

// Works from the current row of FDados, so the asset opened is the one selected in the main grid.
void TOvexDPConsultaBaixasPeriodo::AbrirCadastro() { AbrirBemDaLinha(GetContext(), FDados, "CODIGOBEM"); }

KESTRO_REGISTER_CLASS(TOvexDPConsultaBaixasPeriodo, Process)

} // namespace ovex
