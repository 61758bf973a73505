/*
 * Lets a person compose a query from registers and their fields, test it, and store it as a menu
 * action. Ticking a row of FTabelas fires AfterPost, which ranks the registers, rebuilds FCampos
 * and lists the links. Definicao turns the two grids into one definition, and Construir makes the
 * SQL from it for the preview, the test run and the check before saving. FCodigo holds the stored
 * query being edited, or 0 for a new one, and FAtualizando mutes AfterPost while code itself
 * writes to FTabelas.
 */
#include "kestro/process/DPConfiguradorConsultaPersonalizada.h"

#include "kestro/app/Action.h"
#include "kestro/app/ActionPowerInfo.h"
#include "kestro/app/ClassRegistry.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <map>

namespace kestro {

namespace {

// Row limit of the test run in Executar. Showing the SQL and saving build the query without it.
const int LimiteTeste = 1000;

// The name is the key by which a query's action is found again: code 12 gives
// "actConsultaPersonalizada12". Creating, replacing and removing the action must all use this
// function.
std::string NomeAcao(int codigo) { return "actConsultaPersonalizada" + std::to_string(codigo); }

// Shared by the start-up list and by a fresh save, so a query gets the same action either way. Its
// code travels in Tag.
void PreencherAcao(app::TnAction& a, app::Context& context, int codigo, const std::string& titulo) {
    a.Name = NomeAcao(codigo);
    a.Category = TnDPConfiguradorConsultaPersonalizada::CategoriaConsultas;
    a.Caption = titulo;
    a.ClassName = app::GetActionPowerInfo(context, app::ActionKindConsultaPersonalizada);
    a.Tag = codigo;
}

} // namespace

TnDPConfiguradorConsultaPersonalizada::TnDPConfiguradorConsultaPersonalizada(app::Context& context)
    : TnDMPowerParamConsulta(context) {}

void TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(app::ActionList& list, const app::ModuleSet&,
                                                              app::Context& context) {
    // With no class known for this kind of action there would be nothing for the menu entries to
    // open, so none are made.
    if (!context.Database() || app::GetActionPowerInfo(context, app::ActionKindConsultaPersonalizada).empty()) return;
    std::unique_ptr<db::SQLDataSet> rs;
    try {
        rs = context.Db().ExecutarSQL("select CODIGOCONSULTA, TITULO from CONSULTAPERSONALIZADA where TIPOACTION = "
                                      ":TIPO order by TITULO, CODIGOCONSULTA",
                                      {{"TIPO", app::ActionKindConsultaPersonalizada}});
    } catch (const Exception&) {
        return; // a database not converted yet has none
    }
    // Fields are read by position: 0 is the code and 1 the title, as the select lists them.
    for (rs->First(); !rs->Eof(); rs->Next())
        PreencherAcao(list.AddEmpty(), context, int(rs->Field(0).AsInteger()), rs->Field(1).AsString());
}

void TnDPConfiguradorConsultaPersonalizada::SetConstrutor(FabricaConstrutor fabrica) {
    FFabrica = std::move(fabrica);
    // Dropping the current builder makes the next Construtor call use the new factory; the
    // registers asked for so far are kept in FPedidos and given to it again. References to the old
    // builder end here.
    FConstrutor.reset();
}

TnConstrutorConsultaPersonalizada& TnDPConfiguradorConsultaPersonalizada::Construtor() {
    // Built on first use, so SetConstrutor and AddTabela can be called beforehand in any order.
    // Without a factory the standard builder is used.
    if (!FConstrutor) {
        FConstrutor = FFabrica ? FFabrica(GetContext()) : std::make_unique<TnConstrutorConsultaPersonalizada>(GetContext());
        for (const auto& p : FPedidos) FConstrutor->AddTabela(p[0], p[1], p[2], p[3]);
    }
    return *FConstrutor;
}

void TnDPConfiguradorConsultaPersonalizada::AddTabela(const std::string& classe, const std::string& grupo,
                                                      const std::string& tipo, const std::string& tabela) {
    // Recorded even when a builder exists, because one made later is filled from this list. The
    // existing builder has to be told directly, as the list is replayed just once, at creation.
    FPedidos.push_back({classe, grupo, tipo, tabela});
    if (FConstrutor) FConstrutor->AddTabela(classe, grupo, tipo, tabela);
}

void TnDPConfiguradorConsultaPersonalizada::CriarParametros() {
    TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Gerador de Consultas");
    // Choosing a code here loads the stored query through npqPowerParamParamChange;
    // AtualizarListaConsultas supplies the choices.
    p.AddParam({.Alias = "pCodigoConsulta", .Caption = "Consulta", .Kind = TnParamKind::Inteiro,
                .Hint = "Escolha uma consulta gravada para alterá-la; vazio para montar uma nova", .Order = 0});
    p.AddParam({.Alias = "pTitulo", .Caption = "Título", .Kind = TnParamKind::Texto,
                .Hint = "O título da consulta, como ela aparece no menu", .Order = 1, .MaxLength = 100});
}

void TnDPConfiguradorConsultaPersonalizada::DataModuleCreate() {
    using T = TnFieldType;
    // The links and the result have no rows until registers are ticked or the query runs, yet
    // their tabs should stay in view.
    SetOcultarAbasVazias(false);
    // Classe is the hidden key that the other methods match rows by. Ordem is written by code:
    // Null while Usar is off, otherwise the register's rank, where 1 is the main one.
    FTabelas.CreateDataSet({{.Name = "Grupo", .Type = T::Text, .Size = 50, .DisplayLabel = "Grupo"},
                            {.Name = "Classe", .Type = T::Text, .Size = 100, .Visible = false},
                            {.Name = "Cadastro", .Type = T::Text, .Size = 100, .DisplayLabel = "Cadastro"},
                            {.Name = "Usar", .Type = T::Boolean, .DisplayLabel = "Usar"},
                            {.Name = "Ordem", .Type = T::Integer, .DisplayLabel = "Ordem"}});
    FTabelas.SetLogChanges(false);
    // One row per field of the registers in use. Classe and Campo are hidden and together identify
    // the row, while Descricao is what the person reads.
    FCampos.CreateDataSet({{.Name = "Classe", .Type = T::Text, .Size = 100, .Visible = false},
                           {.Name = "Cadastro", .Type = T::Text, .Size = 100, .DisplayLabel = "Cadastro"},
                           {.Name = "Campo", .Type = T::Text, .Size = 100, .Visible = false},
                           {.Name = "Descricao", .Type = T::Text, .Size = 100, .DisplayLabel = "Campo"},
                           {.Name = "Mostrar", .Type = T::Boolean, .DisplayLabel = "Mostrar"},
                           {.Name = "Titulo", .Type = T::Text, .Size = 100, .DisplayLabel = "Título"},
                           {.Name = "Ordenar", .Type = T::Boolean, .DisplayLabel = "Ordenar"},
                           {.Name = "Operador", .Type = T::Text, .Size = 20, .DisplayLabel = "Filtro"},
                           {.Name = "Valor", .Type = T::Text, .Size = 100, .DisplayLabel = "Valor do Filtro"}});
    FCampos.SetLogChanges(false);
    FLigacoes.CreateDataSet({{.Name = "Ligacao", .Type = T::Text, .Size = 300, .DisplayLabel = "Ligação"}});
    FLigacoes.SetLogChanges(false);
    ConfigurarGridFields(FGerenteTabelas);
    FGerenteTabelas.SetReadOnly(false);
    FGerenteTabelas.SetColunasEditaveis("Usar");
    // The registers by their group: the designer's bar of registers.
    FGerenteTabelas.SetAgrupamento({"Grupo"});
    ConfigurarGridFields(FGerenteCampos);
    FGerenteCampos.SetReadOnly(false);
    FGerenteCampos.SetColunasEditaveis("Mostrar;Titulo;Ordenar;Operador;Valor");
    FGerenteCampos.SetLegendas("Operador", OperadoresConsulta);
    FGerenteCampos.SetAgrupamento({"Cadastro"});
    ConfigurarGridFields(FGerenteLigacoes);
    TnOpcoesCxGrid cx;
    // Only options are set for the result grid here. Its columns are configured in Executar, since
    // FResultado has no structure before a query has run.
    cx.Personalizar = cx.Filtrar = cx.Exportar = cx.Agrupar = true;
    FGerenteResultado.SetOpcoesCx(cx);
    CriarAba("TabSheetCadastros", "Cadastros").AddGrade("dbgTabelas", FTabelas, FGerenteTabelas).SetOrdenar(false);
    CriarAba("TabSheetCampos", "Campos").AddGrade("dbgCampos", FCampos, FGerenteCampos).SetOrdenar(false);
    CriarAba("TabSheetLigacoes", "Ligações").AddGrade("dbgLigacoes", FLigacoes, FGerenteLigacoes);
    CriarAba("TabSheetResultado", "Resultado").AddGrade("dbgResultado", FResultado, FGerenteResultado);
    // AtualizarCampos posts to this same data set, so without the flag test it would call itself
    // again through this event. The links come second because they are built from the ranks that
    // AtualizarCampos assigns.
    FTabelas.AfterPost = [this](TnClientDataSet&) {
        if (FAtualizando) return;
        AtualizarCampos();
        AtualizarLigacoes();
    };
    AddAction("actMostrarSQL", "Mostrar SQL", "Mostrar o comando que a consulta executa", "", [this] { ActMostrarSQLExecute(); });
    // Saving and deleting throw on bad input or a database error, hence the protected run;
    // ActMostrarSQLExecute handles the builder's errors on its own.
    AddAction("actGravarConsulta", "Gravar Consulta", "Gravar a consulta e colocá-la no menu", "Ctrl+G",
              [this] { ExecutarProtegido([this] { GravarConsulta(); }); });
    AddAction("actExcluirConsulta", "Excluir Consulta", "Excluir a consulta gravada e tirá-la do menu", "",
              [this] { ExecutarProtegido([this] { ExcluirConsulta(); }); });
    AddAction("actNovaConsulta", "Nova Consulta", "Começar uma consulta nova", "", [this] { NovaConsulta(); });
    AtualizarListaConsultas();
}

void TnDPConfiguradorConsultaPersonalizada::RebuildNavBar() {
    // Ticks and ranks are kept by class name, ignoring case, because the rows are about to be
    // thrown away. Ordem is held as a Value so that Null comes back as Null and not as 0.
    std::map<std::string, std::pair<bool, Value>, NoCaseLess> marcas;
    for (FTabelas.First(); !FTabelas.Eof(); FTabelas.Next())
        marcas[FTabelas.FieldByName("Classe").AsString()] = {FTabelas.FieldByName("Usar").AsBoolean(),
                                                              FTabelas.FieldByName("Ordem").Value()};
    FAtualizando = true;
    struct Fim {
        bool& F;
        // The destructor lowers the flag on every way out, including an exception; left raised, it
        // would make later ticks do nothing.
        ~Fim() { F = false; }
    } fim{FAtualizando};
    TnControlesDesligados desligados{FTabelas};
    FTabelas.EmptyDataSet();
    for (const TnTabelaConsulta& t : Construtor().Tabelas()) {
        FTabelas.Append();
        FTabelas.FieldByName("Grupo").SetAsString(t.Grupo);
        FTabelas.FieldByName("Classe").SetAsString(t.Classe);
        FTabelas.FieldByName("Cadastro").SetAsString(t.Caption);
        // A register seen for the first time comes in unticked and without a rank, and one the
        // builder no longer offers loses its mark. FCampos is not touched here.
        const auto it = marcas.find(t.Classe);
        FTabelas.FieldByName("Usar").SetAsBoolean(it != marcas.end() && it->second.first);
        if (it != marcas.end()) FTabelas.FieldByName("Ordem").SetValue(it->second.second);
        FTabelas.Post();
    }
    FTabelas.First();
}

// Brings ranks and field rows in line with the ticks. With A ranked 1 and B 2, ticking C gives it
// 3; unticking A then clears its rank, and the second pass renumbers B to 1 and C to 2.
void TnDPConfiguradorConsultaPersonalizada::AtualizarCampos() {
    // The order a register was marked in: the first is the main one, the others join it.
    std::vector<std::pair<int, std::string>> usadas;
    int maior = 0;
    {
        // The highest rank is taken before any row changes, so a newly ticked register lands
        // behind those already ranked. The clone leaves the current row alone.
        std::unique_ptr<TnClientDataSet> c = FTabelas.CloneCursor(true);
        for (c->First(); !c->Eof(); c->Next()) maior = std::max<int>(maior, int(c->FieldByName("Ordem").AsInteger()));
    }
    FAtualizando = true;
    struct Fim {
        bool& F;
        ~Fim() { F = false; }
    } fim{FAtualizando};
    // The loops below move the cursor, so the person's row is remembered and restored after the
    // renumbering.
    const TnBookmark atual = FTabelas.GetBookmark();
    for (FTabelas.First(); !FTabelas.Eof(); FTabelas.Next()) {
        const bool usar = FTabelas.FieldByName("Usar").AsBoolean();
        const bool temOrdem = !FTabelas.FieldByName("Ordem").IsNull();
        // A tick without a rank is newly set, and a rank without a tick was just removed. Rows
        // where the two agree are not edited in this pass.
        if (usar != temOrdem) {
            FTabelas.Edit();
            if (usar) FTabelas.FieldByName("Ordem").SetAsInteger(++maior);
            else FTabelas.FieldByName("Ordem").Clear();
            FTabelas.Post();
        }
        if (usar) usadas.emplace_back(int(FTabelas.FieldByName("Ordem").AsInteger()), FTabelas.FieldByName("Classe").AsString());
    }
    // Pairs sort by rank first and by class name where ranks are equal.
    std::sort(usadas.begin(), usadas.end());
    // Numbered again 1, 2, 3... without gaps.
    for (std::size_t i = 0; i < usadas.size(); ++i)
        if (FTabelas.Locate("Classe", Value(usadas[i].second))) {
            FTabelas.Edit();
            FTabelas.FieldByName("Ordem").SetAsInteger(int(i) + 1);
            FTabelas.Post();
        }
    if (FTabelas.BookmarkValid(atual)) FTabelas.GotoBookmark(atual);
    // The choices made for the fields of registers still used stay.
    struct Escolha {
        bool Mostrar = false, Ordenar = false;
        std::string Titulo, Operador, Valor;
    };
    std::map<std::string, Escolha> escolhas;
    // Must run before FCampos is emptied, and the upper-case "CLASSE|CAMPO" key must be formed
    // just as in the lookup below. Rows of an unticked register are read too but not written back,
    // so ticking it again later starts with blank choices.
    for (FCampos.First(); !FCampos.Eof(); FCampos.Next())
        escolhas[UpperCase(FCampos.FieldByName("Classe").AsString() + "|" + FCampos.FieldByName("Campo").AsString())] = {
            FCampos.FieldByName("Mostrar").AsBoolean(), FCampos.FieldByName("Ordenar").AsBoolean(),
            FCampos.FieldByName("Titulo").AsString(), FCampos.FieldByName("Operador").AsString(),
            FCampos.FieldByName("Valor").AsString()};
    TnControlesDesligados desligados{FCampos};
    FCampos.EmptyDataSet();
    for (const auto& [ordem, classe] : usadas) {
        const TnTabelaConsulta* t = Construtor().FindDM(classe, "");
        // A class the builder does not know adds no fields, though its row in FTabelas stays
        // ticked.
        if (!t) continue;
        for (const TnCampoConsulta& c : t->Campos) {
            FCampos.Append();
            FCampos.FieldByName("Classe").SetAsString(t->Classe);
            FCampos.FieldByName("Cadastro").SetAsString(std::to_string(ordem) + " - " + t->Caption);
            FCampos.FieldByName("Campo").SetAsString(c.Nome);
            // Cut to the size of the Descricao field declared in DataModuleCreate, without
            // splitting a UTF-8 character.
            FCampos.FieldByName("Descricao").SetAsString(std::string(CortarUtf8(c.Caption, 100)));
            const auto it = escolhas.find(UpperCase(t->Classe + "|" + c.Nome));
            const Escolha e = it == escolhas.end() ? Escolha{} : it->second;
            FCampos.FieldByName("Mostrar").SetAsBoolean(e.Mostrar);
            FCampos.FieldByName("Ordenar").SetAsBoolean(e.Ordenar);
            // Empty texts are not written, so the field stays as Append left it.
            if (!e.Titulo.empty()) FCampos.FieldByName("Titulo").SetAsString(e.Titulo);
            if (!e.Operador.empty()) FCampos.FieldByName("Operador").SetAsString(e.Operador);
            if (!e.Valor.empty()) FCampos.FieldByName("Valor").SetAsString(e.Valor);
            FCampos.Post();
        }
    }
    FCampos.First();
}

void TnDPConfiguradorConsultaPersonalizada::AtualizarLigacoes() {
    TnControlesDesligados desligados{FLigacoes};
    FLigacoes.EmptyDataSet();
    const TnDefinicaoConsulta def = Definicao();
    // A link needs two registers; with fewer the list stays empty.
    if (def.Tabelas.size() < 2) return;
    // Works on a copy without the chosen fields, so an unfinished filter in FCampos has no bearing
    // on the links shown.
    TnDefinicaoConsulta so = def;
    // The links alone: any field shown makes the query buildable.
    so.Campos.clear();
    const TnTabelaConsulta* primeira = Construtor().FindDM(def.Tabelas.front(), "");
    if (!primeira || primeira->Campos.empty()) return;
    // Borrows the main register's first field, whatever it is; the SQL built with it is discarded
    // and just its links are read.
    so.Campos.push_back({.Tabela = primeira->Classe, .Campo = primeira->Campos.front().Nome, .Mostrar = true});
    try {
        for (const std::string& l : Construtor().Construir(so).Ligacoes) {
            FLigacoes.Append();
            FLigacoes.FieldByName("Ligacao").SetAsString(std::string(CortarUtf8(l, 300)));
            FLigacoes.Post();
        }
    } catch (const Exception& e) {
        // The builder's message takes the place of the links, so the person sees why the registers
        // cannot be joined while ticking them, and AfterPost does not fail.
        FLigacoes.Append();
        FLigacoes.FieldByName("Ligacao").SetAsString(std::string(CortarUtf8(e.Message(), 300)));
        FLigacoes.Post();
    }
    FLigacoes.First();
}

TnDefinicaoConsulta TnDPConfiguradorConsultaPersonalizada::Definicao() {
    TnDefinicaoConsulta def;
    def.Titulo = Trim(npqPowerParam().Param("pTitulo").AsString());
    std::vector<std::pair<int, std::string>> usadas;
    // Both grids are read through clones, because this also runs while the person is on a row that
    // should stay current.
    std::unique_ptr<TnClientDataSet> t = FTabelas.CloneCursor(true);
    for (t->First(); !t->Eof(); t->Next())
        if (t->FieldByName("Usar").AsBoolean())
            usadas.emplace_back(int(t->FieldByName("Ordem").AsInteger()), t->FieldByName("Classe").AsString());
    // The rows follow the builder's order, so the ranks are needed to restore the order of
    // ticking. The first entry of def.Tabelas becomes the main register.
    std::sort(usadas.begin(), usadas.end());
    for (const auto& [ordem, classe] : usadas) def.Tabelas.push_back(classe);
    std::unique_ptr<TnClientDataSet> c = FCampos.CloneCursor(true);
    for (c->First(); !c->Eof(); c->Next()) {
        TnDefinicaoConsulta::Campo campo{.Tabela = c->FieldByName("Classe").AsString(),
                                         .Campo = c->FieldByName("Campo").AsString(),
                                         .Titulo = c->FieldByName("Titulo").AsString(),
                                         .Mostrar = c->FieldByName("Mostrar").AsBoolean(),
                                         .Ordenar = c->FieldByName("Ordenar").AsBoolean(),
                                         .Operador = c->FieldByName("Operador").AsString(),
                                         .Valor = c->FieldByName("Valor").AsString()};
        // A field counts when it is shown, sorted by or filtered. A title or a filter value alone,
        // with no operator, does not bring it into the query.
        if (campo.Mostrar || campo.Ordenar || !Trim(campo.Operador).empty()) def.Campos.push_back(std::move(campo));
    }
    return def;
}

// Puts a definition back into the grids: registers first, then their field rows, then the choices
// in those rows. An empty definition unticks everything, which is how NovaConsulta clears the
// screen.
void TnDPConfiguradorConsultaPersonalizada::CarregarDefinicao(const TnDefinicaoConsulta& def) {
    if (FTabelas.IsEmpty()) RebuildNavBar();
    // Posting row by row would otherwise rebuild the fields and links for each register, from
    // ranks that are half written.
    FAtualizando = true;
    for (FTabelas.First(); !FTabelas.Eof(); FTabelas.Next()) {
        FTabelas.Edit();
        FTabelas.FieldByName("Usar").SetAsBoolean(false);
        FTabelas.FieldByName("Ordem").Clear();
        // The position in the definition becomes the rank. For {B, X, A} with X no longer offered,
        // B gets 1 and A gets 3, and AtualizarCampos then closes the gap so that A has 2.
        for (std::size_t i = 0; i < def.Tabelas.size(); ++i)
            if (app::SameClassName(def.Tabelas[i], FTabelas.FieldByName("Classe").AsString())) {
                FTabelas.FieldByName("Usar").SetAsBoolean(true);
                FTabelas.FieldByName("Ordem").SetAsInteger(int(i) + 1);
            }
        FTabelas.Post();
    }
    FAtualizando = false;
    // Emptied first, or AtualizarCampos would carry the choices of the previous query over to
    // registers both have in common.
    FCampos.EmptyDataSet();
    AtualizarCampos();
    // A saved field that its register no longer has finds no row and is skipped.
    for (const TnDefinicaoConsulta::Campo& c : def.Campos)
        if (FCampos.Locate("Classe;Campo", {Value(c.Tabela), Value(UpperCase(c.Campo))}, {.CaseInsensitive = true})) {
            FCampos.Edit();
            FCampos.FieldByName("Mostrar").SetAsBoolean(c.Mostrar);
            FCampos.FieldByName("Ordenar").SetAsBoolean(c.Ordenar);
            FCampos.FieldByName("Titulo").SetAsString(c.Titulo);
            FCampos.FieldByName("Operador").SetAsString(c.Operador);
            FCampos.FieldByName("Valor").SetAsString(c.Valor);
            FCampos.Post();
        }
    FCampos.First();
    FTabelas.First();
    AtualizarLigacoes();
}

// Gives the SQL text, or the builder's message when the definition is incomplete. A parameter P1
// with value 5 adds the line ":P1 = 5" below the command. The text is returned as well, so it can
// be had without a user interface.
std::string TnDPConfiguradorConsultaPersonalizada::ActMostrarSQLExecute() {
    std::string texto;
    try {
        const TnSqlConsulta sql = Construtor().Construir(Definicao());
        texto = sql.Sql;
        if (!sql.Params.empty()) {
            texto += "\n\nValores:";
            for (const auto& p : sql.Params) texto += "\n:" + p.Name + " = " + p.Val.AsString();
        }
    } catch (const Exception& e) {
        texto = e.Message();
    }
    if (ui::UserInterface* ui = GetContext().UI()) ui->nMessageDlg(texto, ui::TipoDlg::Informacao, {ui::Botao::OK});
    return texto;
}

void TnDPConfiguradorConsultaPersonalizada::Executar() {
    TnDMPowerParamConsulta::Executar();
    // The register list may not have been filled yet when the process is run.
    if (FTabelas.IsEmpty()) RebuildNavBar();
    const TnSqlConsulta sql = Construtor().Construir(Definicao(), LimiteTeste);
    PreencherResultado(GetContext(), sql, FResultado);
    // Has to follow PreencherResultado, which creates the fields the columns are made from.
    ConfigurarGridFields(FGerenteResultado);
    AtualizarLigacoes();
    const int linhas = FResultado.RecordCount();
    // A count equal to the limit cannot be told from a result that was cut, so 1000 rows are
    // reported as the first ones and 999 as the whole.
    MsgTree(ntMsgInformacao, linhas >= LimiteTeste
                                 ? fmt::format("As primeiras {} linhas da consulta (a consulta gravada lê todas).", linhas)
                                 : fmt::format("{} linha(s) na consulta.", linhas));
}

// Copies the rows of a built query into a data set shaped after its columns. Values are matched by
// position, so sql.Colunas must list the columns in the order the SQL selects them.
void TnDPConfiguradorConsultaPersonalizada::PreencherResultado(app::Context& context, const TnSqlConsulta& sql,
                                                               TnClientDataSet& resultado) {
    auto rs = context.Db().ExecutarSQL(sql.Sql, sql.Params);
    TnFieldDefs defs;
    for (const TnSqlConsulta::Coluna& c : sql.Colunas)
        defs.push_back({.Name = c.Alias, .Type = c.Tipo, .DisplayLabel = c.Titulo,
                        .DisplayFormat = c.Tipo == TnFieldType::Float ? "#,##0.00" : ""});
    // The columns differ from one query to the next, so the previous structure is dropped before
    // the new one is created.
    resultado.ClearStructure();
    resultado.CreateDataSet(defs);
    resultado.SetLogChanges(false);
    TnControlesDesligados desligados{resultado};
    for (rs->First(); !rs->Eof(); rs->Next()) {
        resultado.Append();
        for (std::size_t i = 0; i < sql.Colunas.size(); ++i) {
            const Value& v = rs->Field(i);
            // A column whose values do not fit the field's type keeps its text.
            try {
                resultado.Fields(int(i)).SetValue(v);
            } catch (const Exception&) {
                // If the text is refused too, the exception leaves the method and ends the copy.
                resultado.Fields(int(i)).SetValue(Value(v.AsString()));
            }
        }
        resultado.Post();
    }
    resultado.First();
}

TnDefinicaoConsulta TnDPConfiguradorConsultaPersonalizada::LerConsulta(app::Context& context, int codigo) {
    const Value v = context.Db().PegarValorCampo("CONSULTAPERSONALIZADA", "DEFINICAO", "CODIGOCONSULTA = :CODIGO",
                                                 {{"CODIGO", codigo}});
    // Null is taken to mean that the row is gone, for instance when a menu entry outlives its
    // query.
    if (v.IsNull()) throw Exception(fmt::format("A consulta {} não existe (foi excluída?)", codigo));
    return TnDefinicaoConsulta::DeTexto(v.AsString());
}

void TnDPConfiguradorConsultaPersonalizada::npqPowerParamParamChange(TnpqParamItem& item) {
    // A cleared code is ignored, so when NovaConsulta empties the parameter no stored query is
    // loaded.
    if (!SameText(item.Alias(), "pCodigoConsulta") || item.IsEmpty()) return;
    const int codigo = int(item.AsInteger());
    // Read before anything is changed: if the query no longer exists, the exception leaves FCodigo
    // and the grids as they were.
    const TnDefinicaoConsulta def = LerConsulta(GetContext(), codigo);
    FCodigo = codigo;
    npqPowerParam().Param("pTitulo").SetValue(def.Titulo);
    CarregarDefinicao(def);
}

void TnDPConfiguradorConsultaPersonalizada::NovaConsulta() {
    // With 0 here the next save inserts a new row instead of updating the last query loaded.
    FCodigo = 0;
    npqPowerParam().Param("pCodigoConsulta").Clear();
    npqPowerParam().Param("pTitulo").Clear();
    CarregarDefinicao({});
    FResultado.ClearStructure();
}

int TnDPConfiguradorConsultaPersonalizada::GravarConsulta() {
    if (FTabelas.IsEmpty()) RebuildNavBar();
    TnDefinicaoConsulta def = Definicao();
    // Raised with the parameter's name, so the error is tied to pTitulo.
    if (def.Titulo.empty()) throw EnParam("pTitulo", "Informe o título da consulta, que é o nome dela no menu.");
    // Only what the builder accepts is kept.
    (void)Construtor().Construir(def);
    const std::string texto = def.Texto();
    // The size counts bytes, so an accented letter in UTF-8 weighs more than a plain one. It is
    // tested before the transaction starts.
    if (texto.size() > 8000) throw Exception("A consulta tem campos demais para ser gravada: desmarque alguns.");
    db::Database& db = GetContext().Db();
    db.StartTransaction(1);
    try {
        // Values common to the update and the insert; each branch adds the code to its own copy.
        const db::NamedParams valores{{"TITULO", def.Titulo},
                                      {"DEFINICAO", texto},
                                      {"USUARIO", Value(static_cast<long long>(GetContext().GetGlobals().CodigoUsuario()))},
                                      {"AGORA", GetContext().GetClock().Now()},
                                      {"TIPO", FTipoAction}};
        // A loaded query that someone else has deleted meanwhile fails the row test and is
        // inserted again under a new code.
        if (FCodigo > 0 && db.PegarTemRegistro("CONSULTAPERSONALIZADA", "CODIGOCONSULTA", "CODIGOCONSULTA = :CODIGO",
                                               {{"CODIGO", FCodigo}})) {
            db::NamedParams p = valores;
            p.push_back({"CODIGO", FCodigo});
            db.ExecutarSQLDireto("update CONSULTAPERSONALIZADA set TITULO = :TITULO, DEFINICAO = :DEFINICAO, "
                                 "CODIGOUSUARIO = :USUARIO, DATAHORAUSUARIO = :AGORA, TIPOACTION = :TIPO where "
                                 "CODIGOCONSULTA = :CODIGO",
                                 p);
        } else {
            // If the insert fails, FCodigo keeps this unused code, and the row test above sends
            // the next attempt to the insert again.
            FCodigo = int(db.PegarProximaSequence("GEN_CODIGOCONSULTAPERSONALIZADA"));
            db::NamedParams p = valores;
            p.push_back({"CODIGO", FCodigo});
            db.ExecutarSQLDireto("insert into CONSULTAPERSONALIZADA (CODIGOCONSULTA, TIPOACTION, TITULO, DEFINICAO, "
                                 "CODIGOUSUARIO, DATAHORAUSUARIO) values (:CODIGO, :TIPO, :TITULO, :DEFINICAO, :USUARIO, "
                                 ":AGORA)",
                                 p);
        }
        db.Commit(1);
    } catch (...) {
        // Undoes the write and passes the error on, so the menu and the list below are not touched
        // for a query that was not stored.
        db.RollBack(1);
        throw;
    }
    // Done after the commit, so the menu never offers a query that was rolled back.
    AdicionarAcaoMenu(FCodigo, def.Titulo);
    AtualizarListaConsultas();
    MsgTree(ntMsgConfirmacao, fmt::format("Consulta \"{}\" gravada; ela está no menu em Consultas > Consultas "
                                          "Personalizadas.",
                                          def.Titulo));
    return FCodigo;
}

void TnDPConfiguradorConsultaPersonalizada::ExcluirConsulta() {
    if (FCodigo <= 0) throw Exception("Escolha a consulta gravada que será excluída.");
    // Without a user interface the deletion goes ahead unasked. With one, any answer but the first
    // button, Sim, leaves the query alone.
    if (ui::UserInterface* ui = GetContext().UI())
        if (ui->nMessageDlg("Excluir a consulta e tirá-la do menu?", ui::TipoDlg::Confirmacao,
                            {ui::Botao::Sim, ui::Botao::Nao}, 1) != 0)
            return;
    db::Database& db = GetContext().Db();
    db.StartTransaction(1);
    try {
        db.ExecutarSQLDireto("delete from CONSULTAPERSONALIZADA where CODIGOCONSULTA = :CODIGO", {{"CODIGO", FCodigo}});
        db.Commit(1);
    } catch (...) {
        db.RollBack(1);
        throw;
    }
    // Comes before NovaConsulta, which sets FCodigo to 0 and with it loses the name of the action
    // to remove.
    GetContext().Actions().Remove(NomeAcao(FCodigo));
    NovaConsulta();
    AtualizarListaConsultas();
}

void TnDPConfiguradorConsultaPersonalizada::AdicionarAcaoMenu(int codigo, const std::string& titulo) {
    app::ActionList& acoes = GetContext().Actions();
    // An action for this code is removed and a new one added below, so saving the same query twice
    // leaves one menu entry.
    if (app::TnAction* a = acoes.FindByName(NomeAcao(codigo))) {
        a->Caption = titulo;
        // The menu is drawn again: a new caption needs a new version.
        acoes.Remove(NomeAcao(codigo));
    }
    PreencherAcao(acoes.AddEmpty(), GetContext(), codigo, titulo);
    // Count() - 1 relies on AddEmpty having put the new action at the end of the list. It is
    // marked with the library of this class, if the class is registered.
    if (const app::ClassInfo* info = GetContext().Classes().Find(ClassName()))
        acoes.MarkBiblioteca(acoes.Count() - 1, info->Biblioteca);
}

// Refreshes the choices of pCodigoConsulta when the module is created and after a save or a
// deletion. If the table cannot be read, the choices already there are kept.
void TnDPConfiguradorConsultaPersonalizada::AtualizarListaConsultas() {
    if (!GetContext().Database()) return;
    std::vector<TnParamOpcao> opcoes;
    try {
        auto rs = GetContext().Db().ExecutarSQL("select CODIGOCONSULTA, TITULO from CONSULTAPERSONALIZADA where "
                                                "TIPOACTION = :TIPO order by TITULO, CODIGOCONSULTA",
                                                {{"TIPO", FTipoAction}});
        // The pair is turned round from the select: the title comes first and the code second.
        for (rs->First(); !rs->Eof(); rs->Next()) opcoes.push_back({rs->Field(1).AsString(), rs->Field(0).AsString()});
    } catch (const Exception&) {
        return;
    }
    npqPowerParam().Param("pCodigoConsulta").SetOpcoesDicionario(std::move(opcoes));
}

} // namespace kestro
