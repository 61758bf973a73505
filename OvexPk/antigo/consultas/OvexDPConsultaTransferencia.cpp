/*
 * Runs a transfer query and shows its chains as a tree, with the row of the selected node below
 * it. ValidarDado stores the company and period, then Executar loads the transfers and climbs from
 * each origin to the start of its chain. FObjeto holds one row per tree node with the path of its
 * parent, and FLista holds the matching grid row under the same code. The tree is built from
 * FObjeto, and its nodes are then relabelled from FLista. FPodeChange silences DoChange while the
 * lists or the whole tree are being changed. Derived classes supply the SQL and the name of the
 * code column.
 */
#include "antigo/consultas/OvexDPConsultaTransferencia.h"

#include "antigo/consultas/ParametrosConsultaAntiga.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/SqlText.h"
#include "kestro/ui/UserInterface.h"

#include <cctype>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

constexpr const char* NomeArvore = "tvTransferencia";
constexpr const char* GradeTransferencia = "dbgTransferencia";
constexpr const char* PaginaTransferencia = "tabTransferencia";
constexpr const char* MsgSemTransferencias = "Não existem transferências no período selecionado.";

std::string Texto(const Value& v) { return v.IsNull() ? std::string() : kestro::Trim(v.AsString()); }

// ArrumarDescricao recovers the code by collecting the digits of this text, so the prefix must not
// contain a digit.
std::string NoTexto(std::int64_t codigo) { return "obj" + std::to_string(codigo); }

} // namespace

std::string TnListaClientDataSet::GetTextByIndex(int i) {
    // The index counts from 0 and record numbers from 1. Each getter moves the cursor of the
    // wrapped dataset, so callers cannot rely on its position afterwards.
    FLista.SetRecNo(i + 1);
    return FLista.FieldByName("Descricao").AsString();
}

std::string TnListaClientDataSet::GetPais(int i) {
    FLista.SetRecNo(i + 1);
    // The parent is given as a whole path, empty for a root. Each step of the path pairs a code
    // with its node text, the same two values that the other two getters return for that node.
    return Texto(FLista.FieldByName("Category").Value());
}

std::int64_t TnListaClientDataSet::GetOrdemIndexByIndex(int i) {
    FLista.SetRecNo(i + 1);
    return FLista.FieldByName("CodigoObjeto").AsInteger();
}

TOvexDPConsultaTransferencia::TOvexDPConsultaTransferencia(kestro::app::Context& context) : TnDMPowerParamConsulta(context) {
    FObjeto.CreateDataSet({{.Name = "CodigoObjeto", .Type = TnFieldType::Integer},
                           {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 30},
                           {.Name = "Category", .Type = TnFieldType::Text, .Size = 200}});
    FObjeto.SetLogChanges(false);
    // FindKey looks codes up through this index, which is how an object already loaded is
    // recognised.
    FObjeto.SetIndexFieldNames("CodigoObjeto");
    FArvore.SetOnChange([this](int no) { DoChange(no); });
    auto& menu = FArvore.Menu();
    menu.push_back({"miExpandir", "Expandir", [this] { FArvore.Expandir(FArvore.Selecionado()); }});
    menu.push_back({"miExpandirTodos", "Expandir Todos", [this] {
                        // Notices are silenced while the whole tree changes, so that the grid is
                        // not narrowed again along the way.
                        FPodeChange = false;
                        FArvore.ExpandirTodos();
                        FPodeChange = true;
                    }});
    menu.push_back({"miSeparador", "-", {}});
    menu.push_back({"miEncolher", "Encolher", [this] { FArvore.Encolher(FArvore.Selecionado()); }});
    menu.push_back({"miEncolherTodos", "Encolher Todos", [this] {
                        FPodeChange = false;
                        FArvore.EncolherTodos();
                        FPodeChange = true;
                    }});
}

void TOvexDPConsultaTransferencia::CriarParametrosVariante(const std::string& caption, kestro::TnParamDef chave) {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption(caption);
    AdicionarEmpresaPeriodo(p);
    AdicionarFilialFornecedor(p);
    // These two settings override whatever the derived class passed: the key takes several values
    // and has a fixed place among the parameters.
    chave.Multiple = true;
    chave.Order = 7;
    p.AddParam(std::move(chave));
}

std::string TOvexDPConsultaTransferencia::SqlPartilhas(const std::string& tabela, const std::string& coluna,
                                                       const std::string& plano, const std::string& descricao,
                                                       bool objeto) {
    // The place code and its origin take the aliases of the item columns, so the loading code
    // treats places and items alike. For CODIGOCENTROCUSTO the origin column is
    // CODIGOCENTROCUSTOORIG. Many shares can lie in one place, hence "first 1" when a single
    // object is wanted. The real item goes out as ITEM, and DATALCTOPAT must stay the seventh
    // column for the later sort.
    std::string sql = std::string("select ") + (objeto ? "first 1 " : "") + "P." + coluna +
                      " as CODIGOPATRIMONIOOBJCTB, P." + coluna + "ORIG as CODIGOPATRIMONIOOBJCTBORI, P." + coluna +
                      ", P.VALORPATRIMONIO, P.QUANTIDADE, pctb.PERCENTENCARGO, P.DATALCTOPAT, pctb.CODIGOESTAB, "
                      "pctb.NUMEROITEM, pctb.NUMEROADICAO, locf." + descricao + " as DESCR, po.DESCRPATRIMONIO, "
                      "pctb.CODIGOPATRIMONIOOBJCTB as ITEM, S.APELIDOESTAB from " + tabela +
                      " P join PATRIMONIOOBJCTB pctb on pctb.CODIGOEMPRESA = P.CODIGOEMPRESA and "
                      "pctb.CODIGOPATRIMONIOOBJCTB = P.CODIGOPATRIMONIOOBJCTB join PATRIMONIOOBJ po on "
                      "po.CODIGOEMPRESA = pctb.CODIGOEMPRESA and po.CODIGOPATRIMONIOOBJ = pctb.CODIGOPATRIMONIOOBJ "
                      "left join " + plano + " locf on locf.CODIGOEMPRESA = P.CODIGOEMPRESA and locf." + coluna +
                      " = P." + coluna + " left join ESTAB S on S.CODIGOEMPRESA = pctb.CODIGOEMPRESA and "
                      "S.CODIGOESTAB = pctb.CODIGOESTAB where P.CODIGOEMPRESA = :pCodigoEmpresa ";
    // This form stops inside the where clause so that filters and an order can follow; the other
    // ends in its own order by and takes no additions. There, if place 20 received shares from 10
    // in March and from 30 in April, the April row wins and 30 becomes its origin, even if a row
    // without origin is dated May.
    if (!objeto)
        return sql + "and P." + coluna + "ORIG is not null and P.DATALCTOPAT between :pDataInicial and :pDataFinal";
    // The place itself, by its own code: what moved into it by then names its origin, the latest
    // such move first; a place nothing moved into is a root.
    return sql + "and P." + coluna + " = :pCodigoObjeto and P.DATALCTOPAT <= :pDataFinal order by case when P." +
           coluna + "ORIG is null then 1 else 0 end, P.DATALCTOPAT desc, P.CODIGOPATRIMONIOOBJCTB";
}

void TOvexDPConsultaTransferencia::DataModuleCreate() {
    SetNaoCriarTrans(true);
    // This list is created here and not in the constructor because GetRotuloCodigo is virtual, and
    // a call from the base constructor would not reach the derived class.
    FLista.CreateDataSet({
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "ApelidoEstab", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Filial"},
        {.Name = "ContaCtb", .Type = TnFieldType::Text, .Size = 80, .DisplayLabel = GetRotuloCodigo()},
        {.Name = "ItemAdicDescr", .Type = TnFieldType::Text, .Size = 60,
         .DisplayLabel = "Nro Lcto - Ítem - Adição - Descrição"},
        {.Name = "DataLctoPat", .Type = TnFieldType::Date, .DisplayLabel = "Data"},
        {.Name = "TaxaEncargo", .Type = TnFieldType::Float, .DisplayLabel = "Taxa Encargo"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor Patrimônio"},
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
        // The item the row is of: what its register opens on.
        {.Name = "CodigoItem", .Type = TnFieldType::Integer, .Visible = false},
    });
    FLista.SetLogChanges(false);
    // FindKey in ArrumarDescricao and SetRange in DoChange both work on this index.
    FLista.SetIndexFieldNames("CodigoPatrimonioObjCtb");
    kestro::ConfigurarGridFields(FGerente);
    FGerente.SetAbrirCadastroLinha([](const kestro::TnLinhaGrade& linha) {
        const Value item = linha.Valor("CodigoItem");
        if (item.IsNull()) return kestro::TnActAbrirCadastro{};
        return kestro::TnActAbrirCadastro{"TOvexDMPatrimonioObjCtb", "CODIGOPATRIMONIOOBJCTB=CodigoItem"};
    });
    AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir o cadastro do item da linha", "Ctrl+Enter",
              [this] { FGerente.AbrirLinhaAtual(GetContext()); });
    // The tree, and below it the row of the node selected.
    kestro::TnAbaConsulta& aba = CriarAba(PaginaTransferencia, "Transferência");
    aba.SetArvore(NomeArvore, FArvore);
    aba.AddGrade(GradeTransferencia, FLista, FGerente).SetOrdenar(false);
}

void TOvexDPConsultaTransferencia::ValidarDado() {
    TnDMPowerParamConsulta::ValidarDado();
    TnPeriodoConsulta periodo;
    periodo.Ler(*this);
    // Executar and the loading queries use these copies and not the parameters, so validation has
    // to run first.
    FCodigoEmpresa = periodo.Empresa;
    FDataInicial = periodo.Inicio;
    FDataFinal = periodo.Fim;
}

std::string TOvexDPConsultaTransferencia::GetFiltroParams() {
    std::string filtro;
    const auto intervalo = [&](const std::string& alias, const std::string& coluna) {
        const std::string texto = kestro::Trim(Param(alias));
        // A blank parameter adds no condition. The filters go into the transfers query alone, so
        // an origin outside the chosen branch or place still appears above its transfer.
        if (!texto.empty()) filtro += "\r\n" + kestro::db::FilterInterval(coluna, texto);
    };
    intervalo("pCodigoEstab", GetColunaEstab());
    intervalo("pCodigoPessoa", "P.CODIGOPESSOA");
    intervalo("p" + GetNomeCampoCodigo(), "P." + kestro::UpperCase(GetNomeCampoCodigo()));
    return filtro;
}

std::unique_ptr<kestro::db::SQLDataSet> TOvexDPConsultaTransferencia::CarregarTransferencias() {
    // In the order the transfers were made; the first of two into one object stands for it.
    return GetContext().Db().ExecutarSQL(GetSqlTransferencia() + GetFiltroParams() + " order by 7, 1",
                                         {{"pCodigoEmpresa", FCodigoEmpresa},
                                          {"pDataInicial", Value(FDataInicial)},
                                          {"pDataFinal", Value(FDataFinal)}});
}

void TOvexDPConsultaTransferencia::LimparDados() {
    for (TnClientDataSet* ds : {&FObjeto, &FLista}) {
        if (!ds->Active()) ds->Open();
        // DoChange leaves the list narrowed to one code, and that range would hide rows of the
        // next run.
        if (ds->IsRanged()) ds->CancelRange();
        ds->EmptyDataSet();
    }
    FArvore.Limpar();
    // A run stopped by an exception can leave codes behind here, and they would be taken for
    // circles in the next one.
    FVisitando.clear();
}

void TOvexDPConsultaTransferencia::Executar() {
    TnDMPowerParamConsulta::Executar();
    // Without this, a tree notice during loading could narrow the list to one row while rows are
    // still being added and looked up.
    FPodeChange = false;
    kestro::TnControlesDesligados desligados(FLista);
    LimparDados();
    std::unique_ptr<kestro::db::SQLDataSet> transferencias = CarregarTransferencias();
    if (transferencias->IsEmpty()) {
        FPodeChange = true;
        if (kestro::ui::UserInterface* ui = GetContext().UI(); ui && TemForm())
            ui->nMessageDlg(MsgSemTransferencias, kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::OK});
        else
            MsgTree(kestro::ntMsgInformacao, MsgSemTransferencias);
        return;
    }
    try {
        // The order matters: the tree is built from the objects, and the relabelling needs both
        // the nodes and the list rows.
        GerarLista(*transferencias);
        GerarArvore();
        ArrumarDescricao();
    } catch (...) {
        FPodeChange = true;
        throw;
    }
    FPodeChange = true;
    // Notices are allowed again before this selection, so that DoChange narrows the grid to the
    // first node's row.
    FArvore.Selecionar(FArvore.Primeiro());
}

void TOvexDPConsultaTransferencia::GerarLista(kestro::db::SQLDataSet& transferencias) {
    for (transferencias.First(); !transferencias.Eof(); transferencias.Next()) {
        const Value& origem = transferencias.FieldByName("CODIGOPATRIMONIOOBJCTBORI");
        const std::string caminho = origem.IsNull() ? std::string() : CarregarObjeto(origem.AsInteger());
        const std::int64_t codigo = transferencias.FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger();
        // The test comes after the origin is loaded because climbing that chain can add this very
        // object, either as an ancestor or through a circle. An object already present keeps its
        // first row and place in the tree.
        if (FObjeto.FindKey({Value(codigo)})) continue;
        AdicionarObjeto(codigo, caminho, transferencias);
    }
}

// The object's node path ("5 obj5\7 obj7"), loading it and the chain above it first.
std::string TOvexDPConsultaTransferencia::CarregarObjeto(std::int64_t codigo) {
    // Appends the object's own step to its parent's path: code 7 under "5 obj5" gives "5 obj5\7
    // obj7". For a root the leading backslash is cut off.
    const auto proprio = [codigo](std::string caminho) {
        caminho += "\\" + std::to_string(codigo) + " " + NoTexto(codigo);
        return caminho.front() == '\\' ? caminho.substr(1) : caminho;
    };
    // The stored Category is the parent's path, so the object's own step is added before
    // returning.
    if (FObjeto.FindKey({Value(codigo)})) return proprio(Texto(FObjeto.FieldByName("Category").Value()));
    // An origin met again on the way up is a circle of transfers: the chain starts here.
    if (FVisitando.contains(codigo)) return {};
    // The code stays marked while its ancestors are loaded. If 5 came from 7 and 7 from 5, a call
    // for 5 asks for 7, which asks for 5 again and gets an empty path; 7 becomes the root and 5
    // its child.
    FVisitando.insert(codigo);
    std::string caminho;
    auto linha = GetContext().Db().ExecutarSQL(GetSqlCarregarObjeto(), {{"pCodigoEmpresa", FCodigoEmpresa},
                                                                        {"pCodigoObjeto", Value(codigo)},
                                                                        {"pDataFinal", Value(FDataFinal)}});
    // If the query finds no row, nothing is added and the path stays empty, which makes the object
    // that asked for this origin a root.
    for (linha->First(); !linha->Eof(); linha->Next()) {
        const Value& origem = linha->FieldByName("CODIGOPATRIMONIOOBJCTBORI");
        // An object that names itself as origin is treated as a root.
        caminho = origem.IsNull() || origem.AsInteger() == codigo ? std::string() : CarregarObjeto(origem.AsInteger());
        // Should the query return more than one row, the first adds the object and later ones
        // reuse its stored path, which keeps one node per code.
        if (FObjeto.FindKey({Value(codigo)})) caminho = Texto(FObjeto.FieldByName("Category").Value());
        else AdicionarObjeto(codigo, caminho, *linha);
        caminho = proprio(caminho);
    }
    FVisitando.erase(codigo);
    return caminho;
}

void TOvexDPConsultaTransferencia::AdicionarObjeto(std::int64_t codigo, const std::string& caminho,
                                                   const kestro::db::SQLDataSet& linha) {
    FObjeto.Append();
    // Both lists receive the same code, the link by which a node later finds its grid row.
    FObjeto.FieldByName("CodigoObjeto").SetValue(Value(codigo));
    FObjeto.FieldByName("Descricao").SetValue(NoTexto(codigo));
    FObjeto.FieldByName("Category").SetValue(caminho);
    FObjeto.Post();
    const auto c = [&](const char* nome) -> const Value& { return linha.FieldByName(nome); };
    FLista.Append();
    FLista.FieldByName("CodigoPatrimonioObjCtb").SetValue(Value(codigo));
    FLista.FieldByName("ApelidoEstab").SetValue(Texto(c("APELIDOESTAB")));
    FLista.FieldByName("ContaCtb").SetValue(std::string(
        kestro::CortarUtf8(Texto(c(kestro::UpperCase(GetNomeCampoCodigo()).c_str())) + "-" + Texto(c("DESCR")), 80)));
    // Code 7, item 3, addition 0 and description TORNO give "7 - 3 - 0 - TORNO". Null parts become
    // empty but keep their separators, and the text is cut to the field's 60.
    FLista.FieldByName("ItemAdicDescr")
        .SetValue(std::string(kestro::CortarUtf8(std::to_string(codigo) + " - " + Texto(c("NUMEROITEM")) + " - " +
                                                     Texto(c("NUMEROADICAO")) + " - " + Texto(c("DESCRPATRIMONIO")),
                                                 60)));
    FLista.FieldByName("DataLctoPat").SetValue(c("DATALCTOPAT"));
    FLista.FieldByName("TaxaEncargo").SetValue(c("PERCENTENCARGO"));
    FLista.FieldByName("ValorPatrimonio").SetValue(c("VALORPATRIMONIO"));
    FLista.FieldByName("Quantidade").SetValue(c("QUANTIDADE"));
    // In the place variants the object code is a cost centre or location, so the item is kept
    // apart for opening its register.
    FLista.FieldByName("CodigoItem").SetValue(c("ITEM"));
    FLista.Post();
}

void TOvexDPConsultaTransferencia::GerarArvore() {
    TnListaClientDataSet lista(FObjeto);
    kestro::TnGerenteArvore(lista, FArvore).Gerar();
}

void TOvexDPConsultaTransferencia::ArrumarDescricao() {
    FArvore.BeginUpdate();
    for (int no : FArvore.EmOrdem()) {
        kestro::TnNoTree& n = FArvore.No(no);
        std::string digitos;
        // "obj12" yields 12. This holds only for fresh nodes, since the new text carries digits of
        // its own, so the step must run once after each build.
        for (char ch : n.Texto)
            if (std::isdigit(static_cast<unsigned char>(ch))) digitos += ch;
        const std::int64_t codigo = kestro::StrToIntDef(digitos, 0);
        if (!FLista.FindKey({Value(codigo)})) continue;
        n.Texto = FLista.FieldByName("ItemAdicDescr").AsString();
        // DoChange reads the code from here, as the text no longer gives it.
        n.TemDado = true;
        n.Dado = codigo;
    }
    // The chains open, so the person sees them at once.
    for (int no = 0; no < FArvore.Count(); ++no) FArvore.SetExpandido(no, true);
    FArvore.Ordenar();
    FArvore.EndUpdate();
}

void TOvexDPConsultaTransferencia::DoChange(int no) {
    if (!FPodeChange || !FLista.Active()) return;
    // With no node selected, or one without data, the range is set on code 0 instead of keeping
    // the previous row's range.
    const Value codigo(no >= 0 && FArvore.No(no).TemDado ? FArvore.No(no).Dado : std::int64_t(0));
    kestro::TnControlesDesligados desligados(FLista);
    FLista.SetRange({codigo}, {codigo});
    FLista.First();
}

} // namespace ovex
