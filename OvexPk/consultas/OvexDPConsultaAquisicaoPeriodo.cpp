/*
 * Lists the assets incorporated in a period with their purchase document, allocation and value in
 * the chosen book, and closes with a grand total row. ValidarDado turns the parameters into member
 * fields, MontarSQL builds the query and its named parameters from them, and Executar copies the
 * result into FDados, so validation has to come before the run. The grid shows FDados, where
 * TipoItemGrid separates asset rows (2) from the total (3). The filters on offer follow the
 * company's configuration and are adjusted when the form opens and when the company changes.
 */
#include "consultas/OvexDPConsultaAquisicaoPeriodo.h"

#include "consultas/ConsultaPeriodo.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// One filter of the group's additional details: the detail (its description or code) and the value.
struct FiltroGrupo {
    std::string Detalhe;
    std::string Valor;
};

// Cuts the text at each ";" and then at the first "=", so a value may itself contain "=".
// "Cor=Azul; 12=A=B;" gives Cor with Azul and 12 with A=B; the blank piece after the last ";" is
// skipped. A piece with no "=" or no detail name raises an error instead of being ignored, while
// an empty value is accepted.
std::vector<FiltroGrupo> LerFiltrosGrupo(const std::string& texto) {
    std::vector<FiltroGrupo> filtros;
    for (const std::string& parte : kestro::Split(texto, ';')) {
        const std::string item = kestro::Trim(parte);
        if (item.empty()) continue;
        const std::size_t igual = item.find('=');
        if (igual == std::string::npos || kestro::Trim(item.substr(0, igual)).empty())
            throw kestro::EnParam("pFiltroGrupo",
                                  fmt::format("Filtro de grupo inválido: \"{}\". Use Detalhe=valor, separados por \";\".",
                                              item));
        filtros.push_back({kestro::Trim(item.substr(0, igual)), kestro::Trim(item.substr(igual + 1))});
    }
    return filtros;
}

} // namespace

TOvexDPConsultaAquisicaoPeriodo::TOvexDPConsultaAquisicaoPeriodo(kestro::app::Context& context)
    : TnDMPowerParamConsulta(context) {}

void TOvexDPConsultaAquisicaoPeriodo::GerarPrincAction(kestro::app::ActionList& list,
                                                       const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaAquisicaoPeriodo");
    a.Category = "03 Consultas";
    a.Caption = "Consulta de Aquisições por Período";
    a.MenuIndex = 27;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPConsultaAquisicaoPeriodo::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta de Aquisições por Período");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CODIGOEMPRESA",
                .Required = true, .Order = 0});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data,
                .Dictionary = "DATAINICIAL", .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DATAFINAL",
                .Required = true, .Order = 2});
    p.AddParam({.Alias = "pTipoDepreciacao", .Caption = "Forma Depreciação", .Kind = TnParamKind::Combo,
                .Items = "Fiscal=0;Societario=1;Valor Justo=2;", .Default = "0", .Required = true, .Order = 3});
    // The allocation filters start at order 4, and the group filters below continue at 8; the
    // numbers in between are theirs.
    AdicionarFiltrosAlocacao(*this, 4);
    p.AddParam({.Alias = "pGrupo", .Caption = "Grupo", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOGRUPO",
                .Order = 8});
    p.AddParam({.Alias = "pFiltroGrupo", .Caption = "Filtros Grupo", .Kind = TnParamKind::Texto,
                .Dictionary = "FILTROGRUPO", .Hint = "Detalhes do grupo e seus valores: Detalhe=valor, separados por \";\"",
                .Order = 9, .MaxLength = 500});
}

void TOvexDPConsultaAquisicaoPeriodo::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // The columns are created once, here, and Executar only empties and refills them. The names
    // are the contract with Executar, which looks each field up by name. Hidden columns such as
    // CodigoBem and TipoItemGrid carry what the row needs besides its display.
    FDados.CreateDataSet({
        {.Name = "CodigoEstab", .Type = TnFieldType::Integer, .DisplayLabel = "Estabelecimento"},
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "NumeroBem", .Type = TnFieldType::Integer, .DisplayLabel = "Número do Bem"},
        {.Name = "Adicao", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição "},
        {.Name = "DataAquisicao", .Type = TnFieldType::Date, .DisplayLabel = "Data da Aquisição"},
        {.Name = "DataGarantia", .Type = TnFieldType::Date, .DisplayLabel = "Data Garantia"},
        {.Name = "NumeroChapeira", .Type = TnFieldType::Text, .Size = 15, .DisplayLabel = "Número da Chapeira"},
        {.Name = "NumeroNF", .Type = TnFieldType::Integer, .DisplayLabel = "Número NF"},
        {.Name = "EspecieNF", .Type = TnFieldType::Text, .Size = 8, .DisplayLabel = "Espécie NF"},
        {.Name = "Serie", .Type = TnFieldType::Text, .Size = 4, .DisplayLabel = "Série"},
        {.Name = "DataDocumento", .Type = TnFieldType::Date, .DisplayLabel = "Data Documento"},
        {.Name = "CodigoContaCTB", .Type = TnFieldType::Integer, .DisplayLabel = "Conta Contábil"},
        {.Name = "CodigoCentroCusto", .Type = TnFieldType::Integer, .DisplayLabel = "Centro Custo"},
        {.Name = "CodigoLocalFisico", .Type = TnFieldType::Integer, .DisplayLabel = "Local Físico"},
        {.Name = "Quantidade", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
        {.Name = "TipoEncargo", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "TaxaEncargo", .Type = TnFieldType::Float, .Visible = false},
        {.Name = "TipoItemGrid", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "DescricaoContaCTB", .Type = TnFieldType::Text, .Size = 500, .DisplayLabel = "Descrição Conta"},
        {.Name = "CODIGOPESSOA", .Type = TnFieldType::Integer, .DisplayLabel = "Fornecedor"},
        {.Name = "NOMEPESSOA", .Type = TnFieldType::Text, .Size = 150, .DisplayLabel = "Nome Fornecedor"},
        {.Name = "INSCRFEDERAL", .Type = TnFieldType::Text, .Size = 20, .DisplayLabel = "Inscrição Federal"},
        {.Name = "CodigoFamilia", .Type = TnFieldType::Integer, .DisplayLabel = "Grupo"},
        {.Name = "DescricaoFamilia", .Type = TnFieldType::Text, .Size = 50, .DisplayLabel = "Descrição Grupo"},
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
    });
    FDados.SetLogChanges(false);
    kestro::ConfigurarGridFields(FGerente);
    ConfigurarLinhaTotal(FGerente, "Descricao", {"Valor"});
    kestro::TnAbaConsulta& aba = CriarAba("TabResultado", "Aquisições");
    aba.SetSempreVisivel();
    // Sorting is off because the grand total is an ordinary record at the end of FDados, and
    // reordering would move it in among the assets.
    kestro::TnGradeConsulta& grade = aba.AddGrade("nDBGridDados", FDados, FGerente).SetOrdenar(false);
    OferecerAbrirCadastro(*this, grade, [this] { AbrirCadastro(); });
}

void TOvexDPConsultaAquisicaoPeriodo::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamConsulta::DepoisConfigurar(form);
    HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico", {"pGrupo", "pFiltroGrupo"});
    // Creates the "Valor" entry ahead of the first run, so the total exists with zero before any
    // data is read.
    FTotalGeral["Valor"] = 0;
}

void TOvexDPConsultaAquisicaoPeriodo::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    // The filters are adjusted only when there is a form; without one the parameters keep the
    // values they were given.
    if (kestro::SameText(item.Alias(), "pCodigoEmpresa") && TemForm())
        HabilitarFiltrosEmpresa(*this, "pCentroCusto", "pLocalFisico", {"pGrupo", "pFiltroGrupo"});
}

// Loads the fields that MontarSQL depends on. FFiltros, FGrupo and the two type fields are not
// read again by Executar, so a parameter changed after this point has no effect on them.
void TOvexDPConsultaAquisicaoPeriodo::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    FFiltros = TFiltrosPeriodo::Ler(*this);
    FGrupo = kestro::Trim(Param("pGrupo"));
    FTipoDepreciacao = int(ParamInteiro("pTipoDepreciacao"));
    FTipoConfiguracao = 1;
    // Splits the combo's single number into two query criteria. Fiscal (0) stays 0 with
    // configuration 1, corporate (1) stays 1 with configuration 1, and fair value (2) becomes 1
    // with configuration 2. Corporate and fair value therefore share the depreciation test and
    // differ only in the configuration type.
    if (FTipoDepreciacao == 2) {
        FTipoDepreciacao = 1;
        FTipoConfiguracao = 2;
    }
    // MontarSQL looks at the detail filters only when a group is given, so without this check they
    // would be dropped silently and the list would come out unfiltered.
    if (FGrupo.empty() && !kestro::Trim(Param("pFiltroGrupo")).empty())
        throw kestro::EnParam("pFiltroGrupo", "Informe o grupo dos detalhes a filtrar.");
}

// Returns the query text and replaces the contents of params with its values. The text and the
// list have to change together, since each ":NAME" written here needs its entry. Conditions are
// appended after the fixed where clause, and the grouping goes last.
std::string TOvexDPConsultaAquisicaoPeriodo::MontarSQL(kestro::db::NamedParams& params) {
    // Goes into the configuration subquery, which takes the lowest matching code so that an asset
    // has one configuration at most. That join is an inner one: an asset with no configuration for
    // the chosen book is not listed.
    const char* metodo = FTipoDepreciacao == 0 ? "= 1" : "<> 1";
    // Outside the fiscal book the value is shared out by allocation. With an asset of 1000.00,
    // allocations of 600.00 and 400.00 and a configuration value of 900.00, the rows show 540.00
    // and 360.00, which add up to 900.00. With no allocation, or an asset value of null or zero,
    // the configuration's value is taken whole, which also avoids dividing by zero.
    std::string sql = fmt::format(
        "select B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.DATAAQUISICAO, B.NUMEROCHAPEIRA, B.DATAGARANTIA, "
        "LD.NUMERONF, LD.ESPECIENF, LD.SERIENF, LD.DATALCTO, PE.CODIGOPESSOA, PE.NOMEPESSOA, PE.INSCRFEDERAL, "
        "GF.CODIGOGRUPO as CODIGOFAMILIA, GF.DESCRICAO as DESCRICAOFAMILIA, B.QUANTIDADE, "
        // The fiscal book takes the allocation's value; the others their share of the configuration's
        // value, so two allocations of one asset add up to the asset once.
        "sum(case when CF.TIPODEPRECIACAO = 1 then coalesce(BCT.VALOR, 0) "
        "when BCT.CODIGOBEMCONTACONTABIL is null or coalesce(B.VALOR, 0) = 0 then coalesce(CF.VALORSOCIETARIO, 0) "
        "else cast(CF.VALORSOCIETARIO as double precision) * BCT.VALOR / B.VALOR end) as VALOR, "
        "CF.PERCENTUALENCARGO, BCT.CODIGOESTAB, B.CODIGOEMPRESA, BCT.CONTACTB, BCT.CODIGOCENTROCUSTO, "
        "BCT.CODIGOLOCALFISICO, PL.CLASSIFCONTA, PL.DESCRCONTA "
        "from PATBEM B "
        "left join PATGRUPO GF on GF.CODIGOEMPRESA = B.CODIGOEMPRESA and GF.CODIGOGRUPO = B.CODIGOGRUPO "
        // One purchase document per asset, however many it has: the asset is counted once.
        "left join LCTODOCUMENTOFISCAL LD on LD.CODIGODOCUMENTOFISCAL = (select min(D.CODIGODOCUMENTOFISCAL) from "
        "PATBEMDOCUMENTOFISCAL D where D.CODIGOBEM = B.CODIGOBEM and D.TIPODOCUMENTO = 0) "
        "left join PESSOA PE on PE.CODIGOPESSOA = LD.CODIGOPESSOA "
        "left join PATBEMCONTACONTABIL BCT on BCT.CODIGOBEM = B.CODIGOBEM and BCT.DATAINICIAL = B.DATAAQUISICAO "
        "join PATCFGBEM CF on CF.CODIGOBEM = B.CODIGOBEM and CF.CODIGOCFGBEM = (select min(C2.CODIGOCFGBEM) from "
        "PATCFGBEM C2 where C2.CODIGOBEM = B.CODIGOBEM and C2.TIPOCONFIGURACAO = :TIPOCONFIGURACAO and "
        "C2.TIPODEPRECIACAO {}) "
        "left join PLANOESPEC PL on PL.CODIGOEMPRESA = B.CODIGOEMPRESA and PL.CONTACTB = BCT.CONTACTB "
        "where B.CODIGOEMPRESA = :E and B.DATAINCORPORACAO between :DI and :DF",
        metodo);
    params = {{"TIPOCONFIGURACAO", FTipoConfiguracao},
              {"E", FFiltros.CodigoEmpresa},
              {"DI", FFiltros.DataInicial},
              {"DF", FFiltros.DataFinal}};
    // Set before the conditions are built and before Executar asks which allocations are in use,
    // so that both work with the company being queried and not with one selected earlier.
    pack::ControlePat(GetContext()).SetCodigoEmpresa(FFiltros.CodigoEmpresa);
    sql += FFiltros.Condicoes(GetContext(), "BCT");
    if (!FGrupo.empty()) {
        sql += " and B.CODIGOGRUPO = :GRUPO";
        params.push_back({"GRUPO", Value(static_cast<long long>(ParamInteiro("pGrupo")))});
        // Each detail filter keeps the assets whose value of that detail is the one given.
        const std::vector<FiltroGrupo> filtros = LerFiltrosGrupo(kestro::Trim(Param("pFiltroGrupo")));
        // Each filter adds its own exists clause, so an asset has to satisfy all of them. The
        // index keeps the parameter names apart: the first filter uses :DET0 and :VAL0, the second
        // :DET1 and :VAL1. The detail may be given by description, in any case, or by its code as
        // text, and it must belong to the asset's own group.
        for (std::size_t i = 0; i < filtros.size(); ++i) {
            const std::string d = "DET" + std::to_string(i), v = "VAL" + std::to_string(i);
            sql += fmt::format(" and exists (select 1 from PATBEMGRUPODETALHE BG join PATGRUPODETALHE GD on "
                               "GD.CODIGODETALHE = BG.CODIGODETALHE where BG.CODIGOBEM = B.CODIGOBEM and "
                               "GD.CODIGOGRUPO = B.CODIGOGRUPO and (upper(GD.DESCRICAO) = upper(:{0}) or "
                               "cast(GD.CODIGODETALHE as varchar(10)) = :{0}) and "
                               "upper(trim(coalesce(BG.VALOR, ''))) = upper(:{1}))",
                               d, v);
            params.push_back({d, Value(filtros[i].Detalhe)});
            params.push_back({v, Value(filtros[i].Valor)});
        }
    }
    // Repeats every selected column that is not summed; a column added to the select has to be
    // added here too. Allocations of one asset that share account, cost centre, location and
    // establishment merge into one row, while differing ones stay separate.
    sql += " group by B.CODIGOBEM, B.NUMEROBEM, B.ADICAO, B.DESCRISAO, B.DATAAQUISICAO, B.NUMEROCHAPEIRA, "
           "B.DATAGARANTIA, LD.NUMERONF, LD.ESPECIENF, LD.SERIENF, LD.DATALCTO, PE.CODIGOPESSOA, PE.NOMEPESSOA, "
           "PE.INSCRFEDERAL, GF.CODIGOGRUPO, GF.DESCRICAO, B.QUANTIDADE, CF.PERCENTUALENCARGO, BCT.CODIGOESTAB, "
           "B.CODIGOEMPRESA, BCT.CONTACTB, BCT.CODIGOCENTROCUSTO, BCT.CODIGOLOCALFISICO, PL.CLASSIFCONTA, "
           "PL.DESCRCONTA";
    return sql;
}

void TOvexDPConsultaAquisicaoPeriodo::Executar() {
    TnDMPowerParamConsulta::Executar();
    FDados.EmptyDataSet();
    kestro::db::NamedParams params;
    // Must run before the usage flags are read below, because it is what selects the company in
    // the configuration.
    const std::string sql = MontarSQL(params);
    auto linhas = GetContext().Db().ExecutarSQL(sql, params);
    pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
    const bool centros = cfg.UtilizaCentroCusto();
    const bool locais = cfg.UtilizaLocalFisico();
    kestro::TnControlesDesligados desligados{FDados};
    // The running total is kept in whole cents and turned back into an amount at the end, so that
    // adding many rows does not gather binary fractions: 10.10 and 20.20 are added as 1010 and
    // 2020, giving 30.30.
    for (auto& [campo, soma] : FTotalGeral) soma = 0;
    long long total = 0;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        const auto coluna = [&](const char* nome) -> const Value& { return linhas->FieldByName(nome); };
        FDados.Append();
        FDados.FieldByName("TipoItemGrid").SetAsInteger(2);
        FDados.FieldByName("CodigoBem").SetValue(coluna("CODIGOBEM"));
        FDados.FieldByName("NumeroBem").SetValue(coluna("NUMEROBEM"));
        FDados.FieldByName("Adicao").SetValue(coluna("ADICAO"));
        FDados.FieldByName("CodigoEstab").SetValue(coluna("CODIGOESTAB"));
        FDados.FieldByName("CodigoEmpresa").SetValue(coluna("CODIGOEMPRESA"));
        FDados.FieldByName("CodigoContaCTB").SetValue(coluna("CONTACTB"));
        // A zero or null code leaves the column blank instead of showing 0, as does a company that
        // does not use cost centres; the location below follows the same rule.
        if (centros && coluna("CODIGOCENTROCUSTO").AsInteger() != 0)
            FDados.FieldByName("CodigoCentroCusto").SetValue(coluna("CODIGOCENTROCUSTO"));
        if (locais && coluna("CODIGOLOCALFISICO").AsInteger() != 0)
            FDados.FieldByName("CodigoLocalFisico").SetValue(coluna("CODIGOLOCALFISICO"));
        if (!coluna("DESCRCONTA").IsNull() || !coluna("CLASSIFCONTA").IsNull())
            FDados.FieldByName("DescricaoContaCTB")
                .SetAsString("       " + kestro::Trim(coluna("CLASSIFCONTA").AsString()) + "   -   " +
                             kestro::Trim(coluna("DESCRCONTA").AsString()));
        // Padded on the left to the field's 15 characters, so "123" is stored after twelve blanks;
        // an empty plate number is left null rather than stored as blanks.
        if (const std::string chapeira = kestro::Trim(coluna("NUMEROCHAPEIRA").AsString()); !chapeira.empty())
            FDados.FieldByName("NumeroChapeira").SetAsString(kestro::PreencherEsquerda(chapeira, 15, ' '));
        FDados.FieldByName("Descricao").SetValue(coluna("DESCRISAO"));
        FDados.FieldByName("DataAquisicao").SetValue(coluna("DATAAQUISICAO"));
        FDados.FieldByName("Quantidade").SetValue(coluna("QUANTIDADE"));
        // Rounded before it is stored and before it is added, so the grand total matches the sum
        // of the amounts on screen.
        const double valor = kestro::RoundValor(coluna("VALOR").AsFloat(), 2);
        FDados.FieldByName("Valor").SetAsFloat(valor);
        FDados.FieldByName("TaxaEncargo").SetValue(coluna("PERCENTUALENCARGO"));
        FDados.FieldByName("CodigoFamilia").SetValue(coluna("CODIGOFAMILIA"));
        FDados.FieldByName("DescricaoFamilia").SetValue(coluna("DESCRICAOFAMILIA"));
        if (!coluna("DATAGARANTIA").IsNull()) FDados.FieldByName("DataGarantia").SetValue(coluna("DATAGARANTIA"));
        // The document's date stands for the whole document: when it is null, the invoice and
        // supplier columns all stay empty.
        if (!coluna("DATALCTO").IsNull()) {
            FDados.FieldByName("NumeroNF").SetValue(coluna("NUMERONF"));
            FDados.FieldByName("EspecieNF").SetValue(coluna("ESPECIENF"));
            FDados.FieldByName("Serie").SetValue(coluna("SERIENF"));
            FDados.FieldByName("DataDocumento").SetValue(coluna("DATALCTO"));
            FDados.FieldByName("CODIGOPESSOA").SetValue(coluna("CODIGOPESSOA"));
            FDados.FieldByName("NOMEPESSOA").SetValue(coluna("NOMEPESSOA"));
            FDados.FieldByName("INSCRFEDERAL").SetValue(coluna("INSCRFEDERAL"));
        }
        FDados.Post();
        total += kestro::EmCentavos(valor);
    }
    FTotalGeral["Valor"] = double(total) / 100.0;
    // Appended even when the query returns nothing, in which case the set holds just this row with
    // a total of zero. It carries no asset code, and its type 3 keeps it apart from the asset
    // rows.
    FDados.Append();
    FDados.FieldByName("TipoItemGrid").SetAsInteger(3);
    FDados.FieldByName("Descricao").SetAsString("  Total Geral");
    FDados.FieldByName("Valor").SetAsFloat(FTotalGeral["Valor"]);
    FDados.Post();
    // Appending leaves the cursor on the total row, so it is moved back to the first record.
    FDados.First();
}

void TOvexDPConsultaAquisicaoPeriodo::AbrirCadastro() { AbrirBemDaLinha(GetContext(), FDados); }

KESTRO_REGISTER_CLASS(TOvexDPConsultaAquisicaoPeriodo, Process)

} // namespace ovex
