/*
 * Shows what is stored about one asset, chosen by its code, with each subject in its own in-memory
 * list behind its own page. DataModuleCreate builds the lists in FListas, then the grids and pages
 * that refer to them; later code finds a list by name, so it must have been created first.
 * ValidarDado confirms that the asset belongs to the company. Executar then empties all the lists
 * and calls the Carregar methods, which read by the asset's code and append rows, and at the end
 * it puts every list on its first row.
 */
#include "consultas/OvexDPConsultaBen.h"

#include "consultas/ConsultaPeriodo.h"

#include "pack/creditos/OvexServicosDACON.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnFieldDef;
using kestro::TnFieldDefs;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// Font colours for the charge grids. They have static storage, so the drawing callback can use
// them without capturing anything.
constexpr const char* CorBaixa = "#c00000";
constexpr const char* CorSaldo = "#007a00";

// The name given to these helpers is more than a label: the Carregar methods write by it, and in
// the configuration lists it also picks the column that is copied. Changing a name therefore
// changes what is loaded, while changing a title changes only the heading.
TnFieldDef Texto(const char* nome, int tamanho, const char* titulo) {
    return {.Name = nome, .Type = TnFieldType::Text, .Size = tamanho, .DisplayLabel = titulo};
}
TnFieldDef Numero(const char* nome, const char* titulo) {
    return {.Name = nome, .Type = TnFieldType::Float, .DisplayLabel = titulo};
}
TnFieldDef Inteiro(const char* nome, const char* titulo) {
    return {.Name = nome, .Type = TnFieldType::Integer, .DisplayLabel = titulo};
}
TnFieldDef Data(const char* nome, const char* titulo) {
    return {.Name = nome, .Type = TnFieldType::Date, .DisplayLabel = titulo};
}
// A hidden field carries a key or a link and needs no caption. It is a Float unless a type is
// given, so the integer keys below pass TnFieldType::Integer.
TnFieldDef Oculto(const char* nome, TnFieldType tipo = TnFieldType::Float) {
    return {.Name = nome, .Type = tipo, .Visible = false};
}

// Captions for the charge codes, shared by the fiscal, corporate and fair-value lists. The drawing
// callback in DataModuleCreate sorts the same codes into colours, so a new code needs an entry
// here and, unless black suits it, a case there.
constexpr const char* TiposEncargo = "Encargo do Mês=1;Baixa por Perda=2;Baixa por Venda=3;Baixa por Tranferência=4;"
                                     "Saldo de Tranferência=5;Saldo Anterior=6;Baixa por Devolução=7";

// One layout for three books, because CarregarEncargos first picks the list and then writes the
// same field names whichever it is. A field removed here would be missing for all three. The
// argument sets only the caption of the location column.
TnFieldDefs CamposEncargo(const char* local) {
    return {Inteiro("TipoEncargo", "Tipo"),
            Inteiro("CodigoEstab", "Estabelecimento"),
            Inteiro("CodigoAlocacao", "Conta Contábil"),
            Texto("DescrAlocacao", 200, "Descrição"),
            Inteiro("CodigoCentroCusto", "Centro Custo"),
            Inteiro("CodigoLocalFisico", local),
            Data("DataInicial", "Data Inicial"),
            Data("DataFinal", "Data Final"),
            Numero("Valor", "Valor")};
}

// The field names do the mapping: CarregarConfiguracoes walks through the fields of the list and
// copies the column of the same name, so a name that is not a column stays unset. With unidades
// the list carries the unit of measure and the production figures; without it, the useful life.
TnFieldDefs CamposConfiguracao(bool unidades) {
    TnFieldDefs campos{Oculto("TipoDepreciacao", TnFieldType::Integer),
                       Inteiro("TipoConfiguracao", "Tipo Configuração"),
                       Data("DataInicial", "Data Inicial"),
                       Data("DataFinal", "Data Final"),
                       Numero("ValorSocietario", "Valor Societário"),
                       Numero("ValorResidual", "Valor Residual")};
    if (unidades) {
        campos.push_back(Texto("UnidadeMedida", 10, "Unidade Medida"));
        campos.push_back(Numero("EncargoAcumulado", "Encargo Acumulado"));
        campos.push_back(Numero("PRODUCAOMENSALUNIDADES", "Produção Mensal"));
        campos.push_back(Numero("PRODUCAOTOTALUNIDADES", "Produção Total"));
    } else {
        campos.push_back(Inteiro("VidaUtil", "Vida Útil"));
        campos.push_back(Numero("EncargoAcumulado", "Encargo Acumulado"));
    }
    return campos;
}

// A stored date, or Null for none (an open period is stored empty or as the zero date).
Value DataOuNulo(const Value& v) {
    if (v.IsNull()) return Value();
    kestro::Date d;
    // A value that does not read as a date counts as none, and so does a day up to and including
    // the first of 1900, which keeps a stored zero date from showing as a real end. A later date
    // is returned as it came in, not as the parsed copy.
    if (!v.TryAsDate(d) || d <= kestro::Date::FromYMD(1900, 1, 1)) return Value();
    return v;
}

// A null situation counts as 0 and reads as Ativo, whatever the date. Codes 1 to 7 put the day
// after the text, and without a date that part is empty. A code outside the list is shown by its
// number, so 9 gives "Situação 9"; that branch can read the integer directly because null has
// already become 0.
std::string TextoSituacao(const Value& situacao, const Value& data) {
    const std::string dia = data.IsNull() ? std::string() : data.AsDate().FormatBr();
    switch (situacao.IsNull() ? 0 : situacao.AsInteger()) {
    case 0: return "Ativo";
    case 1: return "Perdido em " + dia;
    case 2: return "Vendido em " + dia;
    case 3: return "Aglutinado em " + dia;
    case 4: return "Depreciado Fiscalmente em " + dia;
    case 5: return "Depreciado Societariamente em " + dia;
    case 6: return "Totalmente Depreciado em " + dia;
    case 7: return "Devolvido em " + dia;
    default: return "Situação " + std::to_string(situacao.AsInteger());
    }
}

} // namespace

TOvexDPConsultaBen::TOvexDPConsultaBen(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {}

// Without the asset module in the set, no menu entry is added. The entry carries the same name as
// the class registered at the end of the file, so a rename has to reach both.
void TOvexDPConsultaBen::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                          kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPConsultaBen");
    a.Category = "03 Consultas";
    a.Caption = "Consulta Completa do Bem";
    a.MenuIndex = 200;
    a.MenuSeparador = true;
    a.VerificaSelecao = "CodigoEmpresa";
}

// The company is required but hidden, so the user is asked only for the asset's code. ValidarDado
// checks the two together, and the loads read pCodigoBem again by this alias.
void TOvexDPConsultaBen::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Consulta Completa do Ben");
    p.AddParam({.Alias = "pCodigoEmpresa", .Kind = TnParamKind::Empresa, .Dictionary = "CodigoEmpresa",
                .Required = true, .Hidden = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem", .Caption = "Bem", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOBEM",
                .Required = true, .Hint = "Informe o código do Bem", .Order = 1});
}

// The order is fixed: the fields first, then the index that names some of them, then the grid
// settings. FListas is a deque, so adding at its end leaves references to earlier lists valid; a
// vector could move them as it grew, and the grids and the header are given references and
// pointers to these lists. Without an index the rows stay in the order they are appended.
TOvexDPConsultaBen::TLista& TOvexDPConsultaBen::Criar(std::string nome, TnFieldDefs campos, std::string indice) {
    TLista& l = FListas.emplace_back(std::move(nome));
    l.Ds.CreateDataSet(std::move(campos));
    l.Ds.SetLogChanges(false);
    if (!indice.empty()) l.Ds.SetIndexFieldNames(indice);
    kestro::ConfigurarGridFields(l.Gerente);
    return l;
}

// Compares names without regard to case and returns the first match. An unknown name throws
// instead of returning null, so callers use the reference without a check and a misspelt name
// shows up in the message.
TOvexDPConsultaBen::TLista& TOvexDPConsultaBen::Item(std::string_view nome) {
    for (TLista& l : FListas)
        if (kestro::SameText(l.Ds.Name(), nome)) return l;
    throw kestro::Exception(fmt::format("Lista {} não existe na consulta do bem", nome));
}

kestro::TnClientDataSet& TOvexDPConsultaBen::Lista(std::string_view nome) { return Item(nome).Ds; }

// Works in three steps that cannot change places: create the lists, give their codes captions and
// colours, then build the pages. The later steps look lists up through Item, which throws for one
// that does not exist yet.
void TOvexDPConsultaBen::DataModuleCreate() {
    SetNaoCriarTrans(true);
    Criar("cdsBem",
          {Oculto("CodigoEmpresa", TnFieldType::Integer), Data("DataAquisicao", "Data Aquisição"),
           Inteiro("NumeroBem", "Número"), Inteiro("Adicao", "Adição"), Inteiro("NumeroLancamento", "Número Lançamento"),
           Texto("NumeroChapeira", 15, "Número Chapeira"), Numero("Quantidade", "Quantidade"),
           Numero("Valor", "Valor"), Data("DataGarantia", "Data Garantia"), Texto("BEMAGLUTINADO", 1, "Aglutinado"),
           Inteiro("CodigoBem", "Bem"), Texto("DescricaoBem", 200, "Descrição")},
          "");
    // The index sorts the rows, so the query in CarregarAlocacoes has no order by.
    Criar("cdsAlocacoes",
          {Texto("TipoAlocacao", 20, "Tipo"), Oculto("CodigoEstab", TnFieldType::Integer),
           Texto("ApelidoEstab", 10, "Estabelecimento"), Inteiro("CodigoAlocacao", "Alocação"),
           Texto("Descricao", 200, "Descrição"), Data("DataInicial", "Data Inicial"), Data("DataFinal", "Data Final"),
           Numero("Valor", "Valor")},
          "TipoAlocacao;DataInicial");
    Criar("cdsConfiguracao",
          {Oculto("TipoDepreciacao", TnFieldType::Integer), Data("DataInicial", "Data Inicial"),
           Data("DataFinal", "Data Final"), Numero("PercentualEncargo", "Percentual Encargo"),
           Numero("EncargoAcumulado", "Encargo Acumulado")},
          "TipoDepreciacao;DataInicial");
    // Three methods share one layout but keep separate lists, because each has its own page.
    // CarregarConfiguracoes sends method 2 to the first of these, 5 to the second and 3 to the
    // third.
    for (const char* nome : {"cdsLinhaReta", "cdsSaldoCrescente", "cdsSaldoDecrescente"})
        Criar(nome, CamposConfiguracao(false), "TipoDepreciacao;DataInicial");
    Criar("cdsUnidades", CamposConfiguracao(true), "TipoDepreciacao;DataInicial");
    // Period comes before kind in the index, so the charges of one month stand together: of two
    // rows with the same dates, the month's charge, kind 1, comes before a sale, kind 3.
    Criar("cdsEncargoFiscal", CamposEncargo("Local Físico"), "DataInicial;DataFinal;TipoEncargo");
    Criar("cdsEncargoSocietario", CamposEncargo("Local Físico"), "DataInicial;DataFinal;TipoEncargo");
    Criar("cdsEncargoJus", CamposEncargo("Local Fisico"), "DataInicial;DataFinal;TipoEncargo");
    Criar("cdsTransferencia",
          {Texto("Tipo", 20, "Alocação"), Oculto("CodigoControleTransf", TnFieldType::Integer),
           Inteiro("EstabOrigem", "Estabelecimento Origem"), Inteiro("EstabDestino", "Estabelecimento Destino"),
           Inteiro("AlocacaoOrigem", "Alocação Origem"), Inteiro("AlocacaoDestino", "Alocação Destino"),
           Data("DataTransf", "Data"), Numero("Quantidade", "Quantidade"), Numero("Valor", "Valor")},
          "CodigoControleTransf;DataTransf");
    Criar("cdsBaixa",
          {Data("DataBaixa", "Data"), Numero("Quantidade", "Quantidade"), Numero("Valor", "Valor"),
           Inteiro("TipoBaixa", "Tipo"), Texto("SumariaBaixa", 100, "Sumária")},
          "");
    Criar("cdsAglutinado",
          {Inteiro("CodigoBem", "Código Bem"), Inteiro("NumeroBem", "Número do Bem"), Inteiro("Adicao", "Adição"),
           Texto("Descricao", 200, "Descrição"), Data("DataAglutinacao", "Data Aglutinação"),
           Numero("Quantidade", "Quantidade"), Numero("Valor", "Valor")},
          "");
    Criar("cdsCreditoDACON",
          {Inteiro("TipoDacon", "Tipo DACON Crédito"), Inteiro("Parcela", "Parcela"),
           Data("DataInicial", "Data Inicial"), Data("DataFinal", "Data Final"), Numero("QuotaMensal", "Quota Mensal"),
           Numero("CreditoPIS", "Crédito PIS"), Numero("CreditoCOFINS", "Crédito COFINS")},
          "");
    Criar("cdsDocumentoFiscal",
          {Oculto("CODIGODOCUMENTOFISCAL", TnFieldType::Integer), Texto("TipoDocumento", 1, "Tipo Documento"),
           Inteiro("CodigoPessoa", "Pessoa"), Texto("NomePessoa", 200, "Nome Pessoa"), Inteiro("NumeroNF", "Número NF"),
           Texto("EspecieNF", 8, "Espécie NF"), Texto("SerieNF", 3, "Série NF"), Texto("SubSerieNF", 2, "Subsérie NF"),
           Data("DataLcto", "Data"), Numero("ValorContabil", "Valor"), Texto("EmitenteNF", 1, "Emitente"),
           Texto("CDModelo", 2, "Modelo"), Texto("ChaveNFE", 44, "Chave NF/CT Eletrônica")},
          "CODIGODOCUMENTOFISCAL");
    // The document's key is hidden but needed: it is the index of this list and the field through
    // which the detail grid follows the selected document.
    Criar("cdsDocumentoValores",
          {Oculto("CODIGODOCUMENTOFISCAL", TnFieldType::Integer), Inteiro("CODIGOVALORADICIONAL", "Valor Adicional"),
           Texto("DESCRICAO", 100, "Descrição"), Numero("VALOR", "Valor")},
          "CODIGODOCUMENTOFISCAL");

    // Codes read by their captions.
    const std::pair<const char*, const char*> legendas[] = {
        {"cdsLinhaReta", "Vida Útil=1;Valor Justo=2"},       {"cdsSaldoCrescente", "Vida Útil=1;Valor Justo=2"},
        {"cdsSaldoDecrescente", "Vida Útil=1;Valor Justo=2"}, {"cdsUnidades", "Vida Útil=1;Valor Justo=2"}};
    // The list already tells the method, so the caption has only to tell useful life, type 1, from
    // fair value, type 2. CarregarEncargos separates the charges of the non-fiscal methods by the
    // same type.
    for (const auto& [lista, itens] : legendas) Item(lista).Gerente.SetLegendas("TipoConfiguracao", itens);
    for (const char* lista : {"cdsEncargoFiscal", "cdsEncargoSocietario", "cdsEncargoJus"}) {
        kestro::TnGerenteDBGrid& g = Item(lista).Gerente;
        g.SetLegendas("TipoEncargo", TiposEncargo);
        // Write-offs in red, balances carried in green, the month's charges in black.
        g.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                               kestro::TnEstiloCelula& estilo) {
            // Code 1 and codes without a case fall to black. Each branch sets a colour, so the
            // result does not depend on what the style held before.
            switch (linha.Valor("TipoEncargo").AsInteger()) {
            case 2:
            case 3:
            case 4:
            case 7: estilo.CorFonte = CorBaixa; break;
            case 5:
            case 6: estilo.CorFonte = CorSaldo; break;
            default: estilo.CorFonte = "#000000"; break;
            }
        });
    }
    Item("cdsBaixa").Gerente.SetLegendas("TipoBaixa", "Perda=2;Venda=3;Devolução=7");
    Item("cdsCreditoDACON")
        .Gerente.SetLegendas("TipoDacon", "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;"
                                          "48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7");
    Item("cdsDocumentoFiscal")
        .Gerente.SetLegendas("TipoDocumento", "Compra=0;Venda=1;Perda=2;Transferência=3;Devolução=4");
    Item("cdsDocumentoFiscal").Gerente.SetLegendas("EmitenteNF", "Próprio=P;Terceiros=T");

    // The page of the asset: its header above the pages of what it holds.
    kestro::TnAbaConsulta& info = CriarAba("TabInformacoes", "Informações");
    // The header reads the row that CarregarInfoBem puts into cdsBem. The highlight is a function
    // and not a text because the page is built before an asset has been loaded; reading FSituacao
    // when asked gives the situation of the latest one.
    info.SetCabecalho({.DataSet = &cdsBem(),
                       .Linhas = {{{"CodigoBem", "Bem"}, {"DescricaoBem", ""}},
                                  {{"NumeroBem", "Número"}, {"Adicao", "Adição"}},
                                  {{"DataAquisicao", "Data Aquisição"}, {"DataGarantia", "Data Garantia"}},
                                  {{"NumeroChapeira", "Número Chapeira"}, {"NumeroLancamento", "Número Lançamento"}},
                                  {{"Quantidade", "Quantidade"}, {"Valor", "Valor"}}},
                       .Destaque = [this] { return FSituacao; }});
    // Makes a page and, when a list is named, its one grid. A null list gives a page that only
    // holds other pages, as with TabConfiguracao, TabEncargo and TabMovimentacao. Pages name their
    // parent by text, so the parent's line stands before those of its children.
    const auto pagina = [this](const char* nome, const char* caption, const char* pai, const char* lista,
                               const char* grade) -> kestro::TnAbaConsulta& {
        kestro::TnAbaConsulta& aba = CriarAba(nome, caption, pai);
        if (lista) aba.AddGrade(grade, Item(lista).Ds, Item(lista).Gerente);
        return aba;
    };
    pagina("TabConfiguracao", "&Configuração", "TabInformacoes", nullptr, nullptr);
    pagina("TabCfgFiscal", "&Fiscal", "TabConfiguracao", "cdsConfiguracao", "nDBGridConfiguracao");
    pagina("TabLinhaReta", "&Linha Reta", "TabConfiguracao", "cdsLinhaReta", "nDBGridLinhaReta");
    pagina("TabSaldoCrescente", "Saldos C&rescentes", "TabConfiguracao", "cdsSaldoCrescente",
           "nDBGridSaldoCrescente");
    pagina("TabSaldoDecrescente", "Sald&os Decrescentes", "TabConfiguracao", "cdsSaldoDecrescente",
           "nDBGridSaldoDecrescente");
    pagina("TabUnidades", "&Unidades Produzidas", "TabConfiguracao", "cdsUnidades", "nDBGridUnidades");
    pagina("TabAlocacoes", "&Alocações", "TabInformacoes", "cdsAlocacoes", "nDBGridAlocacoes");
    pagina("TabEncargo", "&Encargo", "TabInformacoes", nullptr, nullptr);
    pagina("TabEncFiscal", "Fiscal", "TabEncargo", "cdsEncargoFiscal", "nDBGridEncargoFiscal").SetSempreVisivel();
    pagina("TabEncSocietario", "Societário", "TabEncargo", "cdsEncargoSocietario", "nDBGridEncargoSocietario")
        .SetSempreVisivel();
    pagina("TabEncJusto", "Justo", "TabEncargo", "cdsEncargoJus", "nDBGridEncargoJus").SetSempreVisivel();
    pagina("TabMovimentacao", "&Movimentação", "TabInformacoes", nullptr, nullptr);
    pagina("TabTransferencias", "Transferências", "TabMovimentacao", "cdsTransferencia", "nDBGridTransferencia");
    pagina("TabBaixa", "Baixa", "TabMovimentacao", "cdsBaixa", "nDBGridBaixa");
    // The helper has just given this page its single grid, so taking the first one is valid.
    // Opening a row there leads to that asset's register through DGGridDBClick.
    pagina("TabAglutinados", "&Bens Aglutinados", "TabInformacoes", "cdsAglutinado", "nDBGridAglutinado")
        .Grades()
        .front()
        .SetAoAbrir([this] { DGGridDBClick(); });
    pagina("TabCreditos", "Créditos DAC&ON", "TabInformacoes", "cdsCreditoDACON", "nDBGridCreditoDACON");
    kestro::TnAbaConsulta& documentos =
        pagina("TabDocumentos", "&Documentos Fiscais", "TabInformacoes", "cdsDocumentoFiscal", "nDBGridDocumentos");
    // The second grid on this page shows the values of the document selected in the first, joined
    // by the document's key. All the values are loaded at once, so moving between documents needs
    // no new query, but Executar has to refresh the link after each load.
    documentos
        .AddGrade("nDBGridValores", Item("cdsDocumentoValores").Ds, Item("cdsDocumentoValores").Gerente,
                  kestro::TnPapelGrade::Detalhe)
        .SetTitulo("Detalhamento de Valores do Documento")
        .SetMestre(Item("cdsDocumentoFiscal").Ds, "CODIGODOCUMENTOFISCAL", "CODIGODOCUMENTOFISCAL");
}

// The lookup uses company and code together, so an asset that exists under another company counts
// as not found. An empty code skips the lookup and is left to the base class, whose checks run
// afterwards.
void TOvexDPConsultaBen::ValidarDado() {
    // Before the panel's own checks: the person learns the asset is not the company's, not that
    // the code is unknown to the lookup.
    if (!npqPowerParam().Param("pCodigoBem").IsEmpty()) {
        const kestro::db::NamedParams chave{{"CODIGOEMPRESA", Value(static_cast<long long>(ParamInteiro("pCodigoEmpresa")))},
                                            {"CODIGOBEM", Value(static_cast<long long>(ParamInteiro("pCodigoBem")))}};
        if (!GetContext().Db().PegarTemRegistro("PATBEM", "CODIGOBEM",
                                                "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOBEM = :CODIGOBEM", chave))
            throw kestro::EnParam("pCodigoBem", "O bem selecionado não pertence a empresa ou não existe!");
    }
    TnDMPowerParamConsulta::ValidarDado();
}

// Each load writes to lists of its own, so their order among themselves is free. What must hold is
// that all lists are emptied before the first load and positioned after the last.
void TOvexDPConsultaBen::Executar() {
    TnDMPowerParamConsulta::Executar();
    // The lists load detached from their grids, which draw once at the end.
    for (TLista& l : FListas) {
        l.Ds.DisableControls();
        // The link between values and documents can leave a range on a list from the previous run.
        // It is lifted first, so that emptying and loading work on the whole list and not on the
        // rows of one document.
        l.Ds.CancelRange();
        l.Ds.EmptyDataSet();
    }
    // Turns the controls back on from a destructor, so that it also happens when a load throws;
    // otherwise the grids would stay detached after a failed run. On a normal run it acts last,
    // after the positioning and the refresh below.
    struct Reativar {
        std::deque<TLista>& Listas;
        ~Reativar() {
            for (TLista& l : Listas) l.Ds.EnableControls();
        }
    } reativar{FListas};
    CarregarInfoBem();
    CarregarAlocacoes();
    CarregarConfiguracoes();
    CarregarEncargos();
    CarregarTransferencias();
    CarregarBaixa();
    CarregarAglutinados();
    CarregarCreditosDACON();
    CarregarDocumentosFiscais();
    CarregarValoresDocumentosFiscais();
    for (TLista& l : FListas) l.Ds.First();
    // Comes after First, so that the values shown belong to the first document. Grade returns a
    // pointer, which is tested before use.
    if (kestro::TnGradeConsulta* valores = Grade("nDBGridValores")) valores->AtualizarMestre();
}

namespace {

// The code is the only parameter bound, so a statement passed here must call it exactly
// :pCodigoBem and may have no other. The caller owns the result and walks through it.
std::unique_ptr<kestro::db::SQLDataSet> Ler(kestro::app::Context& ctx, const std::string& sql, std::int64_t bem) {
    return ctx.Db().ExecutarSQL(sql, {{"pCodigoBem", Value(static_cast<long long>(bem))}});
}

} // namespace

// The code identifies one asset, so a single row is appended without a loop. The situation and its
// date have no field in the list: they are joined into FSituacao, which the header shows as its
// highlight.
void TOvexDPConsultaBen::CarregarInfoBem() {
    auto bem = Ler(GetContext(),
                   "select CODIGOEMPRESA, DESCRISAO, NUMEROBEM, ADICAO, DATAAQUISICAO, QUANTIDADE, VALOR, "
                   "CHAVELCTOFISENT, NUMEROCHAPEIRA, DATAGARANTIA, SITUACAO, DATASITUACAO, BEMAGLUTINADO from PATBEM "
                   "where CODIGOBEM = :pCodigoBem",
                   ParamInteiro("pCodigoBem"));
    if (bem->IsEmpty()) return;
    FSituacao = TextoSituacao(bem->FieldByName("SITUACAO"), bem->FieldByName("DATASITUACAO"));
    kestro::TnClientDataSet& ds = cdsBem();
    ds.Append();
    ds.FieldByName("CodigoBem").SetAsFloat(double(ParamInteiro("pCodigoBem")));
    ds.FieldByName("CodigoEmpresa").SetValue(bem->FieldByName("CODIGOEMPRESA"));
    // Cut to the 200 of the field by a helper made for UTF-8, since a plain cut by bytes could
    // split an accented letter.
    ds.FieldByName("DescricaoBem").SetAsString(std::string(kestro::CortarUtf8(bem->FieldByName("DESCRISAO").AsString(), 200)));
    ds.FieldByName("Adicao").SetValue(bem->FieldByName("ADICAO"));
    ds.FieldByName("DataAquisicao").SetValue(bem->FieldByName("DATAAQUISICAO"));
    ds.FieldByName("DataGarantia").SetValue(DataOuNulo(bem->FieldByName("DATAGARANTIA")));
    ds.FieldByName("NumeroBem").SetValue(bem->FieldByName("NUMEROBEM"));
    ds.FieldByName("NumeroChapeira").SetValue(bem->FieldByName("NUMEROCHAPEIRA"));
    ds.FieldByName("NumeroLancamento").SetValue(bem->FieldByName("CHAVELCTOFISENT"));
    ds.FieldByName("Quantidade").SetValue(bem->FieldByName("QUANTIDADE"));
    ds.FieldByName("Valor").SetValue(bem->FieldByName("VALOR"));
    ds.FieldByName("BEMAGLUTINADO").SetValue(bem->FieldByName("BEMAGLUTINADO"));
    ds.Post();
}

// The condition on VALOR leaves out allocations worth zero and also those with a null value,
// because a comparison with null does not hold. The account and the establishment are left joins,
// so an allocation whose account is missing from the chart is still listed.
void TOvexDPConsultaBen::CarregarAlocacoes() {
    auto linhas = Ler(GetContext(),
                      "select A.CODIGOESTAB, E.APELIDOESTAB, A.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA, A.DATAINICIAL, "
                      "A.DATAFINAL, A.VALOR from PATBEMCONTACONTABIL A left join PLANOESPEC P on P.CODIGOEMPRESA = "
                      "A.CODIGOEMPRESA and P.CONTACTB = A.CONTACTB left join ESTAB E on E.CODIGOEMPRESA = "
                      "A.CODIGOEMPRESA and E.CODIGOESTAB = A.CODIGOESTAB where A.CODIGOBEM = :pCodigoBem and A.VALOR > 0",
                      ParamInteiro("pCodigoBem"));
    kestro::TnClientDataSet& ds = Lista("cdsAlocacoes");
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ds.Append();
        ds.FieldByName("TipoAlocacao").SetAsString("Conta Contabil");
        ds.FieldByName("CodigoEstab").SetValue(linhas->FieldByName("CODIGOESTAB"));
        ds.FieldByName("ApelidoEstab").SetValue(linhas->FieldByName("APELIDOESTAB"));
        ds.FieldByName("CodigoAlocacao").SetValue(linhas->FieldByName("CONTACTB"));
        ds.FieldByName("Descricao").SetAsString(kestro::Trim(linhas->FieldByName("CLASSIFCONTA").AsString()) + " - " +
                                                kestro::Trim(linhas->FieldByName("DESCRCONTA").AsString()));
        ds.FieldByName("DataInicial").SetValue(linhas->FieldByName("DATAINICIAL"));
        // An allocation still in force may be stored with a zero date; it gets an empty end
        // instead of a day that looks real.
        ds.FieldByName("DataFinal").SetValue(DataOuNulo(linhas->FieldByName("DATAFINAL")));
        ds.FieldByName("Valor").SetValue(linhas->FieldByName("VALOR"));
        ds.Post();
    }
}

// Deals the asset's configurations out to five lists by depreciation method and copies them by
// name. As the query selects all columns, a column of the table reaches a grid as soon as its list
// has a field of that name, with no change here.
void TOvexDPConsultaBen::CarregarConfiguracoes() {
    auto linhas = Ler(GetContext(), "select * from PATCFGBEM where CODIGOBEM = :pCodigoBem order by DATAINICIAL, CODIGOCFGBEM",
                      ParamInteiro("pCodigoBem"));
    // The position is the method: 4 leads to cdsUnidades and 5 to cdsSaldoCrescente. Position 0
    // has no list, and the test for 1 to 5 in the loop keeps both it and numbers past the end from
    // being used.
    static const char* const PorMetodo[] = {nullptr, "cdsConfiguracao", "cdsLinhaReta", "cdsSaldoDecrescente",
                                            "cdsUnidades", "cdsSaldoCrescente"};
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        const std::int64_t metodo = linhas->FieldByName("TIPODEPRECIACAO").AsInteger();
        // A method outside the five has no page.
        if (metodo < 1 || metodo > 5) continue;
        kestro::TnClientDataSet& ds = Lista(PorMetodo[metodo]);
        ds.Append();
        // Goes by the fields of the list, so table columns without a field are ignored, and a
        // field without a column is skipped before it is read. Only DataFinal is cleared of the
        // zero date, because an open configuration is one without an end.
        for (int i = 0; i < ds.FieldCount(); ++i) {
            kestro::TnField& f = ds.Fields(i);
            if (linhas->ColumnIndex(f.FieldName()) < 0) continue;
            const Value& v = linhas->FieldByName(f.FieldName());
            f.SetValue(kestro::SameText(f.FieldName(), "DataFinal") ? DataOuNulo(v) : v);
        }
        ds.Post();
    }
}

// One query brings all the charges, and each row goes to one of three lists. Method 1 is fiscal
// whatever its configuration type; for the others the type decides, so method 2 with type 1 goes
// to the corporate list and method 2 with type 2 to the fair-value one. The query has no order by,
// since the lists are indexed by period and kind.
void TOvexDPConsultaBen::CarregarEncargos() {
    auto linhas = Ler(GetContext(),
                      "select E.*, P.CLASSIFCONTA, P.DESCRCONTA from PATENCCONTACONTABIL E left join PLANOESPEC P on "
                      "P.CODIGOEMPRESA = E.CODIGOEMPRESA and P.CONTACTB = E.CONTACTB where E.CODIGOBEM = :pCodigoBem",
                      ParamInteiro("pCodigoBem"));
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // The book by the row's method and kind: F, S or J.
        const char* lista = linhas->FieldByName("TIPODEPRECIACAO").AsInteger() == 1      ? "cdsEncargoFiscal"
                            : linhas->FieldByName("TIPOCONFIGURACAO").AsInteger() == 1 ? "cdsEncargoSocietario"
                                                                                      : "cdsEncargoJus";
        kestro::TnClientDataSet& ds = Lista(lista);
        ds.Append();
        ds.FieldByName("CodigoEstab").SetValue(linhas->FieldByName("CODIGOESTAB"));
        ds.FieldByName("CodigoAlocacao").SetValue(linhas->FieldByName("CONTACTB"));
        ds.FieldByName("DescrAlocacao").SetAsString(kestro::Trim(linhas->FieldByName("CLASSIFCONTA").AsString()) + " - " +
                                                    kestro::Trim(linhas->FieldByName("DESCRCONTA").AsString()));
        ds.FieldByName("CodigoCentroCusto").SetAsFloat(linhas->FieldByName("CODIGOCENTROCUSTO").AsFloat());
        ds.FieldByName("CodigoLocalFisico").SetAsFloat(linhas->FieldByName("CODIGOLOCALFISICO").AsFloat());
        ds.FieldByName("DataInicial").SetValue(linhas->FieldByName("DATAINICIAL"));
        ds.FieldByName("DataFinal").SetValue(linhas->FieldByName("DATAFINAL"));
        ds.FieldByName("Valor").SetValue(linhas->FieldByName("VALOR"));
        ds.FieldByName("TipoEncargo").SetValue(linhas->FieldByName("TIPOENCARGO"));
        ds.Post();
    }
}

void TOvexDPConsultaBen::CarregarTransferencias() {
    // The destination is the transfer row's own; the allocation it opened supplies what it lacks.
    auto linhas = Ler(GetContext(),
                      "select T.CODIGOCONTROLETRANSF, O.CODIGOESTAB as ESTABORIGEM, O.CONTACTB as ALOCACAOORIGEM, "
                      "coalesce(T.CODIGOESTAB, D.CODIGOESTAB) as ESTABDESTINO, coalesce(T.CONTACTB, D.CONTACTB) as "
                      "ALOCACAODESTINO, T.DATATRANSF, T.QUANTIDADE, T.VALOR from PATTRANSFBEMCONTACONTABIL T join "
                      "PATBEMCONTACONTABIL O on O.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL left join "
                      "PATBEMCONTACONTABIL D on D.CODIGOBEMCONTACONTABIL = (select min(X.CODIGOBEMCONTACONTABIL) from "
                      "PATBEMCONTACONTABIL X where X.CODIGOORIGEM = O.CODIGOBEMCONTACONTABIL and X.DATAINICIAL = "
                      "T.DATATRANSF) where O.CODIGOBEM = :pCodigoBem",
                      ParamInteiro("pCodigoBem"));
    // The allocation opened by a transfer is found by its origin and by a start on the day of the
    // transfer. If several match, the lowest key is taken, so the join does not repeat the
    // transfer. Account 500 on the transfer and 700 on that allocation gives 500; with no account
    // on the transfer, 700 is shown; with neither, the field is null.
    kestro::TnClientDataSet& ds = Lista("cdsTransferencia");
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ds.Append();
        ds.FieldByName("Tipo").SetAsString("Conta Contabil");
        ds.FieldByName("CodigoControleTransf").SetValue(linhas->FieldByName("CODIGOCONTROLETRANSF"));
        ds.FieldByName("EstabOrigem").SetValue(linhas->FieldByName("ESTABORIGEM"));
        ds.FieldByName("AlocacaoOrigem").SetValue(linhas->FieldByName("ALOCACAOORIGEM"));
        ds.FieldByName("EstabDestino").SetValue(linhas->FieldByName("ESTABDESTINO"));
        ds.FieldByName("AlocacaoDestino").SetValue(linhas->FieldByName("ALOCACAODESTINO"));
        ds.FieldByName("DataTransf").SetValue(linhas->FieldByName("DATATRANSF"));
        ds.FieldByName("Quantidade").SetValue(linhas->FieldByName("QUANTIDADE"));
        ds.FieldByName("Valor").SetValue(linhas->FieldByName("VALOR"));
        ds.Post();
    }
}

// Write-offs are stored by allocation, so the asset is reached through the allocation table, and
// one written off from two allocations gives two rows. The row's key follows the date in the sort,
// which gives write-offs of the same day a fixed order. The kind stays a number here and the
// grid's captions turn it into text.
void TOvexDPConsultaBen::CarregarBaixa() {
    auto linhas = Ler(GetContext(),
                      "select B.DATABAIXA, B.QUANTIDADE, B.VALOR, B.TIPOBAIXA, B.SUMARIABAIXA from "
                      "PATBAIXABEMCONTACONTABIL B join PATBEMCONTACONTABIL A on A.CODIGOBEMCONTACONTABIL = "
                      "B.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :pCodigoBem order by B.DATABAIXA, "
                      "B.CODIGOBAIXABEMCONTACONTABIL",
                      ParamInteiro("pCodigoBem"));
    kestro::TnClientDataSet& ds = Lista("cdsBaixa");
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ds.Append();
        ds.FieldByName("DataBaixa").SetValue(linhas->FieldByName("DATABAIXA"));
        ds.FieldByName("Quantidade").SetValue(linhas->FieldByName("QUANTIDADE"));
        ds.FieldByName("Valor").SetValue(linhas->FieldByName("VALOR"));
        ds.FieldByName("TipoBaixa").SetValue(linhas->FieldByName("TIPOBAIXA"));
        ds.FieldByName("SumariaBaixa").SetValue(linhas->FieldByName("SUMARIABAIXA"));
        ds.Post();
    }
}

// The asset on the page is the result of the merge, so it is looked up in CODIGOBEMAGLUTINADO, and
// the rows are the assets that went into it. Searching by CODIGOBEM would answer the opposite
// question: which asset this one was merged into.
void TOvexDPConsultaBen::CarregarAglutinados() {
    auto linhas = Ler(GetContext(),
                      "select P.CODIGOBEM, P.NUMEROBEM, P.ADICAO, P.DESCRISAO, G.DATAAGLUTINACAO, P.QUANTIDADE, "
                      "P.VALOR from PATAGLUTINACAO G join PATBEM P on P.CODIGOBEM = G.CODIGOBEM where "
                      "G.CODIGOBEMAGLUTINADO = :pCodigoBem order by G.CODIGOAGLUTINACAO",
                      ParamInteiro("pCodigoBem"));
    kestro::TnClientDataSet& ds = Lista("cdsAglutinado");
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ds.Append();
        ds.FieldByName("CodigoBem").SetValue(linhas->FieldByName("CODIGOBEM"));
        ds.FieldByName("NumeroBem").SetValue(linhas->FieldByName("NUMEROBEM"));
        ds.FieldByName("Adicao").SetValue(linhas->FieldByName("ADICAO"));
        ds.FieldByName("Descricao")
            .SetAsString(std::string(kestro::CortarUtf8(linhas->FieldByName("DESCRISAO").AsString(), 200)));
        ds.FieldByName("DataAglutinacao").SetValue(linhas->FieldByName("DATAAGLUTINACAO"));
        ds.FieldByName("Quantidade").SetValue(linhas->FieldByName("QUANTIDADE"));
        ds.FieldByName("Valor").SetValue(linhas->FieldByName("VALOR"));
        ds.Post();
    }
}

// The instalments come already worked out from TOvexServicosDACON. The credit rule belongs to the
// asset and not to an instalment, so it is read once before the loop and repeated on each row.
void TOvexDPConsultaBen::CarregarCreditosDACON() {
    const std::int64_t bem = ParamInteiro("pCodigoBem");
    const Value regra = GetContext().Db().PegarValorCampo("PATCFGDACON", "TIPODACONCREDITO", "CODIGOBEM = :CODIGOBEM",
                                                          {{"CODIGOBEM", Value(static_cast<long long>(bem))}});
    kestro::TnClientDataSet& ds = Lista("cdsCreditoDACON");
    for (const pack::TCreditoDacon& c : pack::TOvexServicosDACON::CreditosDaconBem(GetContext(), bem)) {
        ds.Append();
        ds.FieldByName("Parcela").SetAsInteger(c.Parcela);
        ds.FieldByName("TipoDacon").SetValue(regra);
        ds.FieldByName("DataInicial").SetAsDate(c.Periodo);
        // An instalment brings a single date, while the row shows a range, so the end is the last
        // day of the same month: a period starting on 1 February ends on the 28th, or on the 29th
        // in a leap year.
        ds.FieldByName("DataFinal").SetAsDate(kestro::EndOfTheMonth(c.Periodo));
        ds.FieldByName("QuotaMensal").SetAsFloat(c.QuotaMensal);
        ds.FieldByName("CreditoPIS").SetAsFloat(c.ValorPis);
        ds.FieldByName("CreditoCOFINS").SetAsFloat(c.ValorCofins);
        ds.Post();
    }
}

void TOvexDPConsultaBen::CarregarDocumentosFiscais() {
    // A document whose issuer is missing from the people is still the asset's document.
    auto linhas = Ler(GetContext(),
                      "select D.CODIGODOCUMENTOFISCAL, L.TIPODOCUMENTO, D.CODIGOPESSOA, P.NOMEPESSOA, D.NUMERONF, "
                      "D.ESPECIENF, D.SERIENF, D.SUBSERIENF, D.DATALCTO, D.VALORCONTABIL, D.EMITENTENF, D.CDMODELO, "
                      "D.CHAVENFE from PATBEMDOCUMENTOFISCAL L join LCTODOCUMENTOFISCAL D on D.CODIGODOCUMENTOFISCAL = "
                      "L.CODIGODOCUMENTOFISCAL left join PESSOA P on P.CODIGOPESSOA = D.CODIGOPESSOA where L.CODIGOBEM = "
                      ":pCodigoBem",
                      ParamInteiro("pCodigoBem"));
    kestro::TnClientDataSet& ds = Lista("cdsDocumentoFiscal");
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ds.Append();
        // Each name has to exist both in the query and in the list. They differ in case, as with
        // NOMEPESSOA and NomePessoa, so the copy relies on names being matched without regard to
        // it.
        for (const char* c : {"CODIGODOCUMENTOFISCAL", "CODIGOPESSOA", "NOMEPESSOA", "NUMERONF", "ESPECIENF", "SERIENF",
                              "SUBSERIENF", "DATALCTO", "VALORCONTABIL", "EMITENTENF", "CDMODELO", "CHAVENFE"})
            ds.FieldByName(c).SetValue(linhas->FieldByName(c));
        // Left out of the loop above because the field is text of one character while its codes
        // are digits: a stored 0 must arrive as "0" for the caption Compra to match.
        ds.FieldByName("TipoDocumento").SetAsString(linhas->FieldByName("TIPODOCUMENTO").AsString());
        ds.Post();
    }
}

// Reads the values of all the asset's documents in one query. The test with in keeps each value
// single even if a document is linked to the asset more than once, where a join would repeat it. A
// value whose description is missing is kept, with the description empty.
void TOvexDPConsultaBen::CarregarValoresDocumentosFiscais() {
    auto linhas = Ler(GetContext(),
                      "select V.CODIGODOCUMENTOFISCAL, V.CODIGOVALORADICIONAL, A.DESCRICAO, V.VALOR from "
                      "DOCUMENTOVALORADICIONAL V left join VALORADICIONAL A on A.CODIGOVALORADICIONAL = "
                      "V.CODIGOVALORADICIONAL where V.CODIGODOCUMENTOFISCAL in (select L.CODIGODOCUMENTOFISCAL from "
                      "PATBEMDOCUMENTOFISCAL L where L.CODIGOBEM = :pCodigoBem) order by V.CODIGODOCUMENTOFISCAL, "
                      "V.CODIGOVALORADICIONAL",
                      ParamInteiro("pCodigoBem"));
    kestro::TnClientDataSet& ds = Lista("cdsDocumentoValores");
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        ds.Append();
        for (const char* c : {"CODIGODOCUMENTOFISCAL", "CODIGOVALORADICIONAL", "DESCRICAO", "VALOR"})
            ds.FieldByName(c).SetValue(linhas->FieldByName(c));
        ds.Post();
    }
}

// Works from the current row of the merged assets, so it opens one of those and not the asset on
// the page.
void TOvexDPConsultaBen::DGGridDBClick() { AbrirBemDaLinha(GetContext(), Lista("cdsAglutinado")); }

KESTRO_REGISTER_CLASS(TOvexDPConsultaBen, Process)

} // namespace ovex
