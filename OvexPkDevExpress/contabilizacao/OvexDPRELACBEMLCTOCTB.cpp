/*
 * Loads accounting entries into an in-memory set, lets the asset code of each be edited in a grid,
 * and writes the changed links back in one transaction. ValidarDado fills the parameter fields and
 * Executar loads through Carregar; typing or PesquisarBem then passes through the CodigoBem change
 * handler and AntesDeGravarLinha, which raises the pending flag. CodigoBemAnterior holds the saved
 * code, and comparing it with CodigoBem decides which rows actGravarExecute writes. FManutencao
 * turns those handlers off while the code itself moves through the rows, so whatever raises it
 * must also lower it.
 */
#include "contabilizacao/OvexDPRELACBEMLCTOCTB.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/db/Database.h"
#include "kestro/db/SqlText.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

const char* const PerguntaPendentes = "Existem alterações pendentes. Deseja gravar as mesmas?";

// Callers read the result by the order of the buttons: 0 saves, 1 discards, anything else leaves
// things as they are. With no user interface the answer is 2, so while changes are pending
// FecharForm refuses to close and Executar returns without loading.
int Perguntar(kestro::app::Context& ctx) {
    kestro::ui::UserInterface* ui = ctx.UI();
    if (!ui) return 2;
    return ui->nMessageDlg(PerguntaPendentes, kestro::ui::TipoDlg::Confirmacao,
                           {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao, kestro::ui::Botao::Cancelar});
}

// Null matches only null, so an entry without an asset differs from one with asset 0. With 10
// saved, typing 12 gives false and marks the row; typing 10 again gives true, the mark goes and
// the save skips the row.
bool Iguais(const Value& a, const Value& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    return a.AsInteger() == b.AsInteger();
}

} // namespace

TOvexDPRELACBEMLCTOCTB::TOvexDPRELACBEMLCTOCTB(kestro::app::Context& context) : TnDMPowerParamcxGrid(context) {}

// Without the asset module no action is added. The selection it checks, company and branch, is the
// pair the first two parameters ask for.
void TOvexDPRELACBEMLCTOCTB::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                              kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPRELACBEMLCTOCTB");
    a.Category = "Utilitários\\120 Lançamentos Contábeis";
    a.Caption = "Relacionamento do Bem com o Lançamento Societário";
    a.MenuIndex = 10;
    a.CriarHTTP = true;
    a.VerificaSelecao = "CodigoEmpresa;CodigoEstab";
}

// The aliases must match the names ValidarDado reads. pSubConta is the one optional parameter:
// left empty, it makes SqlLancamentos add no account condition.
void TOvexDPRELACBEMLCTOCTB::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Relacionamento Bem com Lançamento Societário");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true,
                .Order = 0});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Required = true, .Order = 1});
    p.AddParam({.Alias = "pDataInicial", .Caption = "Data Inicial", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 2});
    p.AddParam({.Alias = "pDataFinal", .Caption = "Data Final", .Kind = TnParamKind::Data, .Dictionary = "DICDATA",
                .Required = true, .Order = 3});
    p.AddParam({.Alias = "pSubConta", .Caption = "Sub Conta", .Kind = TnParamKind::Inteiro, .Dictionary = "CONTACTB",
                .Multiple = true, .Order = 4});
}

void TOvexDPRELACBEMLCTOCTB::DataModuleCreate() {
    using T = TnFieldType;
    // The descriptions and Alterado have no column in the entry query. Carregar fills the three
    // descriptions, the CodigoBem handler renews the asset's, and OnCalcFields sets Alterado.
    // CodigoBemAnterior is hidden, yet the row colour and the choice of rows to save rest on it.
    FLctos.CreateDataSet({
        {.Name = "CodigoEmpresa", .Type = T::Integer, .DisplayLabel = "Empresa"},
        {.Name = "CodigoEstab", .Type = T::Integer, .DisplayLabel = "Filial"},
        {.Name = "TransCtb", .Type = T::Integer, .DisplayLabel = "Transação"},
        {.Name = "ChaveLctoCtb", .Type = T::Integer, .DisplayLabel = "Lançamento"},
        {.Name = "DataLctoCtb", .Type = T::Date, .DisplayLabel = "Data"},
        {.Name = "ContaCtbDeb", .Type = T::Integer, .DisplayLabel = "Débito"},
        {.Name = "DescricaoDeb", .Type = T::Text, .Calculated = true, .DisplayLabel = "Descrição Débito"},
        {.Name = "ContaCtbCred", .Type = T::Integer, .DisplayLabel = "Crédito"},
        {.Name = "DescricaoCred", .Type = T::Text, .Calculated = true, .DisplayLabel = "Descrição Crédito"},
        {.Name = "CodigoHistCtb", .Type = T::Integer, .DisplayLabel = "Histórico"},
        {.Name = "ComplHist", .Type = T::Text, .Size = 300, .DisplayLabel = "Complemento"},
        {.Name = "ValorLctoCtb", .Type = T::Float, .DisplayLabel = "Valor", .DisplayFormat = "#,##0.00"},
        {.Name = "CodigoBem", .Type = T::Integer, .DisplayLabel = "Bem"},
        {.Name = "DescricaoBem", .Type = T::Text, .Calculated = true, .DisplayLabel = "Descrição do Bem"},
        {.Name = "CodigoBemAnterior", .Type = T::Integer, .Visible = false},
        {.Name = "Alterado", .Type = T::Integer, .Calculated = true, .Visible = false},
    });
    FLctos.SetLogChanges(false);
    FLctos.SetIndexFieldNames("CodigoEmpresa;ChaveLctoCtb");
    FLctos.GridSettings().Totais = {"ValorLctoCtb"};
    // A row whose asset is not the one saved is marked until it is written.
    FLctos.OnCalcFields = [](kestro::TnClientDataSet& ds) {
        ds.FieldByName("Alterado")
            .SetAsInteger(Iguais(ds.FieldByName("CodigoBem").Value(), ds.FieldByName("CodigoBemAnterior").Value()) ? 0 : 1);
    };
    FLctos.BeforePost = [this](kestro::TnClientDataSet& ds) { AntesDeGravarLinha(ds); };
    // Renews the asset's description as soon as the code changes, before the row is posted. A
    // cleared code gives an empty text without a query. While FManutencao is up it does nothing,
    // since Carregar sets the description itself.
    FLctos.FieldByName("CodigoBem").OnChange = [this](kestro::TnField& f) {
        if (FManutencao) return;
        const std::string descricao =
            f.IsNull() ? std::string()
                       : Descricao("PATBEM", "DESCRISAO", "CODIGOEMPRESA = :EMPRESA and CODIGOBEM = :BEM",
                                   {{"EMPRESA", FLctos.FieldByName("CodigoEmpresa").Value()}, {"BEM", f.Value()}});
        FLctos.FieldByName("DescricaoBem").SetAsString(descricao);
    };
    kestro::TnGradeConsulta& grade = CriarGradeCx(FLctos);
    kestro::TnGerenteDBGrid& g = grade.Gerente();
    g.SetReadOnly(false);
    // The grid accepts edits, but only in this column; the entry's own data stays as it was read.
    g.SetColunasEditaveis("CodigoBem");
    g.OpcoesCx().Navegador = true;
    // The column argument is ignored, so the colours cover the whole row. A null Alterado counts
    // as 0 and leaves the row plain.
    g.SetOnDrawDataCell([](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&, kestro::TnEstiloCelula& e) {
        if (linha.Valor("Alterado").AsInteger(0) == 1) {
            e.CorFonte = "#008000";
            e.CorFundo = "#ffffff";
        }
    });
    grade.SetOrdenar(true);
    AddAction("actPesquisarBem", "Pesquisar Bem", "Escolher o bem do lançamento na consulta de bens", "F2",
              [this] { PesquisarBem(); });
    grade.AddMenu("Pesquisar Bem", "actPesquisarBem");
    SetActionGravar(true);
    SetActionCancelar(true);
    // The process opens its own transaction, for the entries' reading and for each save.
    SetNaoCriarTrans(true);
    FManutencao = false;
}

// The close query hands the decision to FecharForm, whose true lets the window close.
void TOvexDPRELACBEMLCTOCTB::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamcxGrid::DepoisConfigurar(form);
    SetTemAlteracao(false);
    form.SetCloseQuery([this](kestro::ui::FormModel&) { return FecharForm(); });
}

// The open row is posted first for two reasons: AntesDeGravarLinha then raises the pending flag
// for a code still being typed, and actGravarExecute finds the set in Browse instead of stopping
// with EAbort. An invalid code throws from that Post, before the question is asked. Answering yes
// closes only when Gravar returns true.
bool TOvexDPRELACBEMLCTOCTB::FecharForm() {
    if (FLctos.Active() && FLctos.State() != kestro::TnDataSetState::Browse) FLctos.Post();
    if (!TemAlteracao()) return true;
    switch (Perguntar(GetContext())) {
    case 0: return Gravar();
    case 1: return true;
    default: return false;
    }
}

// Copies the parameters into fields. Carregar reads these fields also when actCancelarExecute
// reloads, so a cancel repeats the parameters of the last check, whatever the panel holds by then.
// FSubConta must be set before the query is built below.
void TOvexDPRELACBEMLCTOCTB::ValidarDado() {
    TnDMPowerParamcxGrid::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa", 0));
    FCodigoEstab = int(ParamInteiro("pCodigoEstab", 0));
    FDataInicial = ParamData("pDataInicial");
    FDataFinal = ParamData("pDataFinal");
    FSubConta = kestro::Trim(Param("pSubConta"));
    // An interval text that is not one is refused here, before anything is read.
    (void)SqlLancamentos();
}

// The left join keeps entries that have no link yet; their CODIGOBEM comes back null. Carregar
// reads the columns by position, 0 to 10, so their order here is binding. The two account
// conditions stand in parentheses because AND binds tighter than OR: without them, a match on the
// credit account would bring in entries of other companies and dates.
std::string TOvexDPRELACBEMLCTOCTB::SqlLancamentos() const {
    std::string sql =
        "select L.CODIGOEMPRESA, L.CODIGOESTAB, L.TRANSCTB, L.CHAVELCTOCTB, L.DATALCTOCTB, L.CONTACTBDEB, "
        "L.CONTACTBCRED, L.CODIGOHISTCTB, L.COMPLHIST, L.VALORLCTOCTB, P.CODIGOBEM from LCTOCTB L left join "
        "PATRELACBEMLCTOCTB P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CHAVELCTOCTB = L.CHAVELCTOCTB where "
        "L.CODIGOEMPRESA = :CODIGOEMPRESA and L.CODIGOESTAB = :CODIGOESTAB and L.DATALCTOCTB between :DATAINICIAL "
        "and :DATAFINAL and L.TIPOLANCAMENTO = 'LS'";
    // An entry is listed when either of its accounts falls in the selection.
    if (!FSubConta.empty())
        sql += " and (" +
               kestro::db::FilterInterval("L.CONTACTBDEB", FSubConta, kestro::db::FilterKind::Numerico,
                                          kestro::db::FilterMode::Isolado) +
               " or " +
               kestro::db::FilterInterval("L.CONTACTBCRED", FSubConta, kestro::db::FilterKind::Numerico,
                                          kestro::db::FilterMode::Isolado) +
               ")";
    return sql + " order by L.DATALCTOCTB, L.TRANSCTB, L.CHAVELCTOCTB";
}

// Queries a description once per key and then serves it from FDescricoes. The key is the table and
// the parameter values, "PATBEM|1|25|" for company 1 and asset 25. Column and condition are not
// part of it, so calls for one table must keep the same column, condition and parameter order.
// Carregar empties the cache, which lets a reload pick up descriptions changed in the database.
std::string TOvexDPRELACBEMLCTOCTB::Descricao(const char* tabela, const char* coluna, const std::string& onde,
                                              kestro::db::NamedParams params) {
    std::string chave = std::string(tabela) + "|";
    for (const auto& p : params) chave += p.Val.AsString() + "|";
    auto [it, novo] = FDescricoes.try_emplace(chave);
    if (novo) it->second = GetContext().Db().PegarValorCampo(tabela, coluna, onde, params).AsString();
    return it->second;
}

// While changes are pending, each answer ends the call, so the load at the end is reached only
// when nothing is waiting to be saved.
void TOvexDPRELACBEMLCTOCTB::Executar() {
    // A new run drops what was typed: it asks first.
    if (TemAlteracao()) {
        switch (Perguntar(GetContext())) {
        case 0: Gravar(); return;
        case 1: Cancelar(); return;
        default: return;
        }
    }
    TnDMPowerParamcxGrid::Executar();
    Carregar();
}

// Replaces the rows of the set with those of the query, for a new run and for a cancel.
// FManutencao goes up before the first row, so the posts below skip the asset check, which would
// cost a query for each linked row.
void TOvexDPRELACBEMLCTOCTB::Carregar() {
    FManutencao = true;
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    // The clean-up sits in a destructor so that it also runs when the query or a row throws.
    // Otherwise the controls would stay disabled and FManutencao would leave later edits
    // unchecked. The pending flag falls as well, because the rows it spoke of have been emptied.
    struct Fim {
        TOvexDPRELACBEMLCTOCTB& P;
        ~Fim() {
            P.FLctos.EnableControls();
            P.GetProgresso().Ocultar();
            P.SetTemAlteracao(false);
            P.FManutencao = false;
        }
    } fim{*this};
    FLctos.EmptyDataSet();
    FLctos.DisableControls();
    FDescricoes.clear();
    kestro::db::Database& db = GetContext().Db();
    db.StartTransaction(1);
    try {
        auto rs = db.ExecutarSQL(SqlLancamentos(), {{"CODIGOEMPRESA", FCodigoEmpresa},
                                                    {"CODIGOESTAB", FCodigoEstab},
                                                    {"DATAINICIAL", FDataInicial},
                                                    {"DATAFINAL", FDataFinal}});
        progresso.ConfigurarProgressoTotal(rs->RecordCount());
        progresso.SetTextoTotal("Carregando Lançamentos...");
        for (rs->First(); !rs->Eof(); rs->Next()) {
            FLctos.Append();
            const char* campos[] = {"CodigoEmpresa", "CodigoEstab", "TransCtb", "ChaveLctoCtb", "DataLctoCtb",
                                    "ContaCtbDeb", "ContaCtbCred", "CodigoHistCtb", "ComplHist", "ValorLctoCtb",
                                    "CodigoBem"};
            // The names follow the columns of the query, not the fields of the set: position 6 is
            // ContaCtbCred, although the set has DescricaoDeb between the two accounts. A column
            // added to the select needs its name at the same place in this list.
            for (std::size_t i = 0; i < std::size(campos); ++i) FLctos.FieldByName(campos[i]).SetValue(rs->Field(i));
            // Both codes start out equal, null included, so a freshly loaded row has Alterado 0.
            FLctos.FieldByName("CodigoBemAnterior").SetValue(rs->Field(10));
            const Value empresa = rs->Field(0);
            // A null or zero account gets an empty description without a query. Others are looked
            // up within the entry's company, since the same account number may exist in several.
            const auto conta = [&](const Value& c) {
                if (c.IsNull() || c.AsInteger() == 0) return std::string();
                kestro::db::NamedParams p;
                p.push_back({"EMPRESA", empresa});
                p.push_back({"CONTA", c});
                return Descricao("PLANOESPEC", "DESCRCONTA", "CODIGOEMPRESA = :EMPRESA and CONTACTB = :CONTA", p);
            };
            FLctos.FieldByName("DescricaoDeb").SetAsString(conta(rs->Field(5)));
            FLctos.FieldByName("DescricaoCred").SetAsString(conta(rs->Field(6)));
            if (!rs->Field(10).IsNull())
                FLctos.FieldByName("DescricaoBem")
                    .SetAsString(Descricao("PATBEM", "DESCRISAO", "CODIGOEMPRESA = :EMPRESA and CODIGOBEM = :BEM",
                                           {{"EMPRESA", empresa}, {"BEM", rs->Field(10)}}));
            FLctos.Post();
            progresso.IncProgressoTotal();
        }
        db.Commit(1);
    } catch (...) {
        db.RollBack(1);
        throw;
    }
    FLctos.First();
}

// Checks the asset before a row is posted and raises the pending flag. A null code passes without
// a query, because it stands for removing the link. The flag goes up only after the check, so a
// refused code does not raise it.
void TOvexDPRELACBEMLCTOCTB::AntesDeGravarLinha(kestro::TnClientDataSet& ds) {
    if (FManutencao) return;
    // Posting a row whose code did not change costs no query and leaves the pending flag as it
    // was.
    if (!ds.FieldByName("CodigoBem").Mudou()) return;
    const kestro::TnField& bem = ds.FieldByName("CodigoBem");
    // The asset must be one of the entry's own company.
    kestro::db::NamedParams p;
    p.push_back({"EMPRESA", ds.FieldByName("CodigoEmpresa").Value()});
    p.push_back({"BEM", bem.Value()});
    if (!bem.IsNull() &&
        !GetContext().Db().PegarTemRegistro("PATBEM", "CODIGOBEM", "CODIGOEMPRESA = :EMPRESA and CODIGOBEM = :BEM", p))
        throw kestro::EnField("CodigoBem",
                              "Código do Bem inválido! Informe um código válido ou selecione um através da consulta");
    SetTemAlteracao(true);
}

// Gives the picked asset to the current entry by the same path as typing: setting the value renews
// the description and Post runs the asset check. The lookup is limited to the entry's company.
// Leaving it without a choice changes nothing, and of several values only the first is used.
void TOvexDPRELACBEMLCTOCTB::PesquisarBem() {
    if (!FLctos.Active() || FLctos.IsEmpty()) return;
    const std::optional<std::vector<Value>> escolhidos = kestro::SelecionarLookup(
        GetContext(), {.Classe = "TOvexDCPATBEM",
                       .Coluna = "CODIGOBEM",
                       .Empresa = FLctos.FieldByName("CodigoEmpresa").AsInteger(),
                       .Igual = {{"CODIGOEMPRESA", FLctos.FieldByName("CodigoEmpresa").Value()}}});
    if (!escolhidos || escolhidos->empty()) return;
    FLctos.Edit();
    try {
        FLctos.FieldByName("CodigoBem").SetValue(escolhidos->front());
        FLctos.Post();
    } catch (...) {
        // A refused code would leave the row in edit, so its old values are restored before the
        // error goes on.
        FLctos.Cancel();
        throw;
    }
}

// Writes the rows whose Alterado is 1, all in one transaction, and afterwards brings their saved
// codes up to date. The walk moves the current row, so the position is bookmarked and the controls
// are off until it is restored.
void TOvexDPRELACBEMLCTOCTB::actGravarExecute() {
    // A row being typed is only posted: the save writes on the next "Gravar".
    if (FLctos.State() != kestro::TnDataSetState::Browse) {
        FLctos.Post();
        throw kestro::EAbort();
    }
    FManutencao = true;
    const kestro::TnBookmark marca = FLctos.GetBookmark();
    kestro::TnFraProgresso& progresso = GetProgresso();
    progresso.MostrarSimples();
    progresso.MostrarTexto("Gravando...");
    FLctos.DisableControls();
    // Declared after marca, fim is destroyed before it, so the reference it holds is still valid.
    // The position is restored before the controls come back, and FManutencao falls last, after
    // those moves.
    struct Fim {
        TOvexDPRELACBEMLCTOCTB& P;
        const kestro::TnBookmark& Marca;
        ~Fim() {
            if (P.FLctos.BookmarkValid(Marca)) P.FLctos.GotoBookmark(Marca);
            P.FLctos.EnableControls();
            P.GetProgresso().Ocultar();
            P.FManutencao = false;
        }
    } fim{*this, marca};
    kestro::db::Database& db = GetContext().Db();
    std::vector<kestro::TnBookmark> gravadas;
    db.StartTransaction(1);
    try {
        for (FLctos.First(); !FLctos.Eof(); FLctos.Next()) {
            if (FLctos.FieldByName("Alterado").AsInteger() != 1) continue;
            const kestro::db::NamedParams chave{{"PCODIGOEMPRESA", FLctos.FieldByName("CodigoEmpresa").Value()},
                                                {"PCHAVELCTOCTB", FLctos.FieldByName("ChaveLctoCtb").Value()}};
            // Deleting first lets one path serve new, changed and cleared links. If entry 501 goes
            // from asset 10 to 12, its old link is deleted and 501 with 12 inserted; if its code
            // is cleared, only the delete runs.
            db.ExecutarSQLDireto("DELETE FROM PATRELACBEMLCTOCTB WHERE CODIGOEMPRESA = :PCODIGOEMPRESA AND "
                                 "CHAVELCTOCTB = :PCHAVELCTOCTB ",
                                 chave);
            if (!FLctos.FieldByName("CodigoBem").IsNull()) {
                kestro::db::NamedParams valores = chave;
                valores.push_back({"PCODIGOBEM", FLctos.FieldByName("CodigoBem").Value()});
                db.ExecutarSQLDireto("INSERT INTO PATRELACBEMLCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOBEM) VALUES "
                                     "(:PCODIGOEMPRESA, :PCHAVELCTOCTB, :PCODIGOBEM)",
                                     valores);
            }
            // Rows are only noted here and updated after the commit. Setting CodigoBemAnterior
            // inside this loop would remove marks that a later rollback could not bring back.
            gravadas.push_back(FLctos.GetBookmark());
        }
        db.Commit(1);
    } catch (const kestro::Exception& e) {
        db.RollBack(1);
        // Nothing was written: every mark stays, so the save can be repeated.
        throw kestro::Exception("Ocorreu um erro ao tentar gravar as alterações no banco de dados: \r\n" + e.Message());
    } catch (...) {
        // Errors of other types are also rolled back, but go on unchanged, without the message
        // added above.
        db.RollBack(1);
        throw;
    }
    // Written: each row's saved asset is now the one it shows.
    for (const kestro::TnBookmark& b : gravadas) {
        FLctos.GotoBookmark(b);
        FLctos.Edit();
        // With both codes equal, OnCalcFields sets Alterado back to 0 and the green goes.
        // FManutencao is still up, so this Post does not pass through the asset check again.
        FLctos.FieldByName("CodigoBemAnterior").SetValue(FLctos.FieldByName("CodigoBem").Value());
        FLctos.Post();
    }
}

// A row still in edit is cancelled first. It has not been through AntesDeGravarLinha, so if it was
// the only change the pending flag is down and no reload is needed.
void TOvexDPRELACBEMLCTOCTB::actCancelarExecute() {
    if (FLctos.Active() && FLctos.State() != kestro::TnDataSetState::Browse) FLctos.Cancel();
    // What was typed goes: the entries as saved.
    if (TemAlteracao()) Carregar();
}

KESTRO_REGISTER_CLASS(TOvexDPRELACBEMLCTOCTB, Process)

} // namespace ovex
