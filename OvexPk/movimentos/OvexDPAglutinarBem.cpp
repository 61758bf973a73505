/*
 * Drives the merge of several assets into a new one. The parameter panel describes the new asset,
 * while an in-memory grid on a second tab holds the assets to merge. Running the process only
 * validates the panel and opens the way to the grid; the merge itself happens in actGravarExecute,
 * which hands Info() and Selecionados() to the merge service. Rows enter the grid through
 * IncluirBem or by typing a code, and both ways pass through the same BeforePost check.
 * FValorTotal is derived from the grid and has to be recomputed after each change to its rows.
 */
#include "movimentos/OvexDPAglutinarBem.h"

#include "pack/bens/ServicosBem.h"
#include "pack/config/UtilCFGPat.h"
#include "pack/movimentos/ServicosAglutinacao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// Label and stored code in pairs. The codes do not follow the order of the labels: the second item
// is 8 and the third is 2. Reordering the items is harmless, but changing a number changes the
// meaning of the stored value.
const char* const ItensDacon = "Não utiliza=1;6 meses (Embalagens de bebidas frias)=8;12 meses=2;24 meses=3;48 "
                               "meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6;Amortização=7";

} // namespace

TOvexDPAglutinarBem::TOvexDPAglutinarBem(kestro::app::Context& context) : TnDMPowerParamTab(context) {}

void TOvexDPAglutinarBem::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAglutinarBem");
    a.Category = "01 Movimentos\\06 Aglutinações\\";
    a.Caption = "Aglutinar Bens";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
}

// Builds the panel from top to bottom. Info() and npqPowerParamParamChange find the parameters by
// alias, so an alias must be changed there as well.
void TOvexDPAglutinarBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Aglutinar Bens");
    // The counter gives each parameter its place, so inserting one in the middle shifts the later
    // ones without renumbering by hand.
    int ordem = 0;
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pDataAglutinacao", .Caption = "Data Aglutinação", .Kind = TnParamKind::Data,
                .Dictionary = "DicData", .Required = true, .Order = ordem++});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Estabelecimento", .Kind = TnParamKind::Estab, .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pContaContabil", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Required = true, .Order = ordem++});
    p.AddParam({.Alias = "pCentroCusto", .Caption = "Centro de Custo", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOCENTROCUSTO", .Order = ordem++});
    p.AddParam({.Alias = "pLocalFisico", .Caption = "Local Físico", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOLOCALFISICO", .Order = ordem++});
    p.AddParam({.Alias = "pTipoDaconCredito", .Caption = "DACON", .Kind = TnParamKind::Combo, .Items = ItensDacon,
                .Default = "1", .Required = true,
                .Hint = "Informe a forma como deve ser apropriado esse item nos créditos da DACON.", .Order = ordem++});
    p.AddParam({.Alias = "pNumeroChapeira", .Caption = "Número da Chapeira", .Kind = TnParamKind::Texto,
                .Order = ordem++, .MaxLength = 15});
    p.AddParam({.Alias = "pDataGarantia", .Caption = "Data Garantia", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Order = ordem++});
    p.AddParam({.Alias = "pIdentificacaoBem", .Caption = "Identificação", .Kind = TnParamKind::Combo,
                .Items = "Edificações e Benfeitorias em Imóveis Próprios=1;Edificações e Benfeitorias em Imóveis "
                         "de Terceiros=2;Instalações=3;Máquinas=4;Equipamentos=5;Veículos=6;Outras Situações=99",
                .Order = ordem++});
    p.AddParam({.Alias = "pOrigemBem", .Caption = "Origem", .Kind = TnParamKind::Combo,
                .Items = "Aquisição no Mercado Interno=0;Aquisição no Mercado Externo (Importação)=1",
                .Order = ordem++});
    p.AddParam({.Alias = "pUtilizacaoBem", .Caption = "Utilização", .Kind = TnParamKind::Combo,
                .Items = "Produção de Bens Destinados a Venda=1;Prestação de Serviços=2;Locação a Terceiros=3;Outros=9",
                .Order = ordem++});
    p.AddParam({.Alias = "pCDSITUATRIBUTPIS", .Caption = "Cód. Situação tributária PIS", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOSITUACAOTRIBUTARIA", .Order = ordem++});
    p.AddParam({.Alias = "pCDSITUATRIBUTCOFINS", .Caption = "Cód. Situação tributária COFINS",
                .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOSITUACAOTRIBUTARIA", .Order = ordem++});
    p.AddParam({.Alias = "pDescrisao", .Caption = "Descrição Bem", .Kind = TnParamKind::Memo, .Required = true,
                .Order = ordem++, .MaxLength = 300});
    // This parameter is no part of the new asset and Info() does not read it. It only carries the
    // code that IncluirBem moves into the grid, and so it is not required.
    p.AddParam({.Alias = "pCodigoBemIncluir", .Caption = "Bem a incluir", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOBEM", .LookupClass = "TOvexDCPatBemParaAglutinacao",
                .Hint = std::string("Escolha o bem e clique em \"Incluir Bem\" para acrescentá-lo à seleção. ") +
                        pack::MsgRegraAglutinacao,
                .Order = ordem++});
}

// Prepares the grid, its row checks and its actions. The data set is created in memory, so nothing
// typed here reaches the database before the merge.
void TOvexDPAglutinarBem::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeField("Descricao");
    SetActionGravar(true);
    SetActionCancelar(true);
    SetTemAlteracao(false);
    SetColunasTotal({"Valor"});
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Lançamento"},
        {.Name = "NumeroBem", .Type = TnFieldType::Integer, .DisplayLabel = "Número Bem"},
        {.Name = "Adicao", .Type = TnFieldType::Integer, .DisplayLabel = "Adição"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição"},
        {.Name = "Quantidade", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor do Bem"},
    });
    ds.SetLogChanges(false);
    kestro::ConfigurarGridFields(Gerente());
    // Only the asset code can be typed. The other columns are filled from the database in
    // BeforePost, so the user cannot alter a value that goes into the total.
    for (auto& coluna : Gerente().Colunas()) coluna.Editavel = kestro::SameText(coluna.Campo, "CodigoBem");
    // Each row is checked as it comes: an asset of the lookup, of the branch, once.
    ds.BeforePost = [this](TnClientDataSet& d) {
        // Rows posted while the controls are disabled skip both the checks and the filling below.
        if (d.ControlsDisabled()) return;
        const Value chave = d.FieldByName("CodigoBem").Value();
        if (chave.IsNull()) throw kestro::Exception("Informe o bem a aglutinar!");
        const std::int64_t bem = chave.AsInteger();
        const int empresa = int(ParamInteiro("pCodigoEmpresa"));
        // The service throws if the asset does not fit the company and branch now in the panel,
        // which stops the post before any column is filled.
        pack::TOvexServicosAglutinacao(GetContext()).ValidarBem(empresa, int(ParamInteiro("pCodigoEstab")), bem);
        // When a row is being edited, its own number is left out of the duplicate search. Posting
        // row 3 again with the same asset would otherwise find row 3 and refuse it. In other
        // states the number is 0.
        const int atual = d.State() == kestro::TnDataSetState::Edit ? d.RecNo() : 0;
        // The search walks a clone so that the cursor of the row being posted does not move.
        auto outro = d.CloneCursor();
        for (outro->First(); !outro->Eof(); outro->Next())
            if (outro->RecNo() != atual && !outro->FieldByName("CodigoBem").IsNull() &&
                outro->FieldByName("CodigoBem").AsInteger() == bem)
                throw kestro::Exception("Este bem já está incluído na lista!");
        // The columns are read by position below, 0 for NUMEROBEM up to 4 for VALOR, so the select
        // list and the SetValue lines must keep the same order.
        auto dados = GetContext().Db().ExecutarSQL(
            "select NUMEROBEM, ADICAO, DESCRISAO, QUANTIDADE, VALOR from PATBEM where CODIGOBEM = :B",
            {{"B", Value(static_cast<long long>(bem))}});
        d.FieldByName("CodigoEmpresa").SetValue(empresa);
        d.FieldByName("NumeroBem").SetValue(dados->Field(0));
        d.FieldByName("Adicao").SetValue(dados->Field(1));
        d.FieldByName("Descricao").SetValue(dados->Field(2));
        d.FieldByName("Quantidade").SetValue(dados->Field(3));
        d.FieldByName("Valor").SetValue(dados->Field(4));
    };
    // Covers both new and edited rows; deleting and emptying do not post, so those places call
    // AtualizarTotal themselves.
    ds.AfterPost = [this](TnClientDataSet&) { AtualizarTotal(); };
    // The action is looked up by name and may be absent, in which case only the hint is lost.
    if (kestro::TnProcessAction* gravar = FindAction("actGravar"))
        gravar->Hint = "Aglutina os bens da aba \"Seleção Bens\" no novo bem descrito acima";
    AddAction("actIncluirBem", "Incluir Bem", "Acrescentar à seleção o bem escolhido", "Ctrl+I", [this] { IncluirBem(); });
    // On an empty grid the action does nothing. Otherwise it removes the current row from the
    // selection only; the asset itself is untouched.
    AddAction("actExcluirBem", "Excluir Bem", "Tirar da seleção o bem posicionado", "Shift+Del", [this] {
        TnClientDataSet& d = nClientDataSet();
        if (d.IsEmpty()) return;
        d.Delete();
        AtualizarTotal();
    });
}

// The base class sets up the form first, then the tab is added. The tab finds its data set by the
// text "nClientDataSet".
void TOvexDPAglutinarBem::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Seleção Bens", "nClientDataSet");
}

// Reacts only to the company, since the use of cost centre, location and warranty is configured
// per company. Changes to other parameters return at once.
void TOvexDPAglutinarBem::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (!kestro::SameText(item.Alias(), "pCodigoEmpresa")) return;
    kestro::TnpqPowerParam& p = npqPowerParam();
    pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
    // The company must be set before the three questions that follow, or they would be answered
    // for the company used before.
    cfg.SetCodigoEmpresa(int(ParamInteiro("pCodigoEmpresa")));
    const std::pair<const char*, bool> usos[] = {{"pCentroCusto", cfg.UtilizaCentroCusto()},
                                                 {"pLocalFisico", cfg.UtilizaLocalFisico()},
                                                 {"pDataGarantia", cfg.UsaControleGarantia()}};
    for (const auto& [alias, usa] : usos) {
        p.Param(alias).SetAtivo(usa);
    }
}

// Collects the panel into the structure the merge service takes. It is built anew on each call,
// once to validate and again to save, so a change made in the panel after running still reaches
// the merge.
pack::TAglutinacaoInfo TOvexDPAglutinarBem::Info() {
    pack::TAglutinacaoInfo info;
    kestro::TnpqPowerParam& p = npqPowerParam();
    info.CodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    info.DataAglutinacao = p.Param("pDataAglutinacao").AsDate();
    info.CodigoEstab = int(ParamInteiro("pCodigoEstab"));
    info.ContaContabil = ParamInteiro("pContaContabil");
    pack::TnUtilCFGPat& cfg = pack::ControlePat(GetContext());
    cfg.SetCodigoEmpresa(info.CodigoEmpresa);
    // A code typed before the company stopped using cost centres or locations is not carried.
    if (cfg.UtilizaCentroCusto()) info.CentroCusto = ParamInteiro("pCentroCusto");
    if (cfg.UtilizaLocalFisico()) info.LocalFisico = ParamInteiro("pLocalFisico");
    // A rule read as 0 becomes 1, "Não utiliza", the same as the parameter's default; other codes
    // pass unchanged, so 8 stays 8.
    const std::int64_t regra = ParamInteiro("pTipoDaconCredito");
    info.TipoDaconCredito = regra == 0 ? 1 : int(regra);
    info.NumeroChapeira = kestro::Trim(Param("pNumeroChapeira"));
    info.DataGarantia = p.Param("pDataGarantia").AsDate();
    info.IdentificacaoBem = int(ParamInteiro("pIdentificacaoBem"));
    info.OrigemBem = int(ParamInteiro("pOrigemBem"));
    info.UtilizacaoBem = int(ParamInteiro("pUtilizacaoBem"));
    info.CstPis = int(ParamInteiro("pCDSITUATRIBUTPIS"));
    info.CstCofins = int(ParamInteiro("pCDSITUATRIBUTCOFINS"));
    info.Descricao = kestro::Trim(Param("pDescrisao"));
    return info;
}

// The base class checks the parameters first, then the service judges the data of the new asset as
// a whole. The selected assets are not passed here; they are checked as rows are posted and again
// when saving.
void TOvexDPAglutinarBem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    pack::TOvexServicosAglutinacao(GetContext()).ValidarInformacoes(Info());
}

void TOvexDPAglutinarBem::Executar() {
    TnDMPowerParamTab::Executar();
    // The assets already chosen stay: running checks the new asset's data, it does not start over.
    // "Gravar" checks each of them again against what the panel now says.
    AtualizarTotal();
    // Marks the process as having something to save, although nothing has been written yet.
    SetTemAlteracao(true);
    MsgTree(kestro::ntMsgInformacao, "Inclua na aba \"Seleção Bens\" os bens a aglutinar e clique em \"Gravar\" "
                                     "para aglutiná-los.");
}

// Adds the chosen asset as a new row, leaving the checks and the other columns to BeforePost. A
// code of zero or less is refused before a row is appended.
void TOvexDPAglutinarBem::IncluirBem() {
    const std::int64_t bem = ParamInteiro("pCodigoBemIncluir");
    if (bem <= 0) throw kestro::Exception("Escolha o bem a incluir!");
    TnClientDataSet& ds = nClientDataSet();
    ds.Append();
    ds.FieldByName("CodigoBem").SetValue(Value(static_cast<long long>(bem)));
    // If the post is refused, the appended row is cancelled before the exception goes on, so no
    // unfinished row stays in the grid and the user still sees the reason.
    try {
        ds.Post();
    } catch (...) {
        ds.Cancel();
        throw;
    }
    // Reached only after a successful post. After a refusal the code stays in the parameter, where
    // it can be corrected.
    npqPowerParam().Param("pCodigoBemIncluir").Clear();
    SetTemAlteracao(true);
}

// Returns the asset codes in grid order, read through a clone so that the user's position in the
// grid is kept. Rows without a code are skipped, and an empty grid gives an empty vector, which is
// passed on to the service as it is.
std::vector<std::int64_t> TOvexDPAglutinarBem::Selecionados() {
    std::vector<std::int64_t> bens;
    auto c = nClientDataSet().CloneCursor();
    for (c->First(); !c->Eof(); c->Next())
        if (!c->FieldByName("CodigoBem").IsNull()) bens.push_back(c->FieldByName("CodigoBem").AsInteger());
    return bens;
}

// Adds whole cents and divides once at the end, so that binary fractions do not pile up: 0.10 and
// 0.20 become 10 + 20 = 30 and then 0.30. Null values are skipped, and an empty grid gives 0.
void TOvexDPAglutinarBem::AtualizarTotal() {
    long long centavos = 0;
    auto c = nClientDataSet().CloneCursor();
    for (c->First(); !c->Eof(); c->Next())
        if (!c->FieldByName("Valor").IsNull()) centavos += kestro::EmCentavos(c->FieldByName("Valor").AsFloat());
    FValorTotal = double(centavos) / 100.0;
}

void TOvexDPAglutinarBem::actGravarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    // A row still being typed is posted first, so it takes part in the merge and passes the row
    // checks. If it is refused, the exception ends the save before the question is asked.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    kestro::ui::UserInterface* ui = GetContext().UI();
    // The answer is the index of the button, so 0 is "Sim" and anything else stops the save by
    // exception. Without a user interface there is no question and the merge goes ahead.
    if (ui && ui->nMessageDlg("Tem certeza que deseja aglutinar os bens Selecionados?", kestro::ui::TipoDlg::Confirmacao,
                              {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
        throw kestro::Exception("Cancelado pelo Usuário!");
    // The selection is emptied only after this call returns. If the service throws, the grid and
    // the panel keep what was entered, and the user can correct it and save again.
    const std::int64_t novo = pack::TOvexServicosAglutinacao(GetContext()).Aglutinar(Info(), Selecionados());
    // The open asset and movement windows are refreshed after the merge, as they may still show
    // the state before it.
    GetContext().AtualizarDM("TOvexDMPATBEM", "", 0);
    pack::AtualizarJanelasMovimentoBem(GetContext());
    ds.EmptyDataSet();
    AtualizarTotal();
    MsgTree(kestro::ntMsgConfirmacao, "Aglutinção realizada com Sucesso! Bem criado: " + std::to_string(novo));
    if (ui) ui->nShowMessage("Aglutinção realizada com Sucesso!");
}

// Drops a row in the middle of an edit before emptying the grid, then brings the total back to 0.
// The parameters of the new asset stay as typed.
void TOvexDPAglutinarBem::actCancelarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    ds.EmptyDataSet();
    AtualizarTotal();
}

KESTRO_REGISTER_CLASS(TOvexDPAglutinarBem, Process)

} // namespace ovex
