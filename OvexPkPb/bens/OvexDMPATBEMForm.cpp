// The asset register's form: the detail pages it keeps in step with the asset, the status line
// beside the asset code, the toolbar's actions and the settings handed to the web client.
#include "OvexDMPATBEM.h"
#include "OvexServicoDuplicarBem.h"

#include "pack/config/ConfiguracaoPacote.h"
#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/data/SharedSelection.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <cmath>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnField;
using kestro::Value;

namespace {

// Paired by position with FTitulos in DepoisConfigurar, so a class added, removed or moved here
// needs the same change in the titles. The group page is not listed because it depends on a
// setting.
const char* const ClassesDetalhes[] = {"TOvexDMPATBEMCONTACONTABIL", "TOvexDMPATCFGBEM", "TOvexDMPATCFGDACON",
                                       "TOvexDMPatBemDocumentoFiscal"};

// Clears a flag however the scope is left, so a failed preparation lets the next one run.
class Guarda {
public:
    // Sets the flag without testing it: the caller tests first. A second guard on the same flag
    // would clear it when the inner scope ends, while the outer one still counts on it.
    explicit Guarda(bool& flag) : FFlag(flag) { FFlag = true; }
    ~Guarda() { FFlag = false; }
    Guarda(const Guarda&) = delete;
    Guarda& operator=(const Guarda&) = delete;

private:
    // A reference, so the flag must outlive the guard.
    bool& FFlag;
};

// Spelled as JSON literals, so the words go into the text without quotes.
const char* Booleano(bool v) {
    return v ? "true" : "false";
}

} // namespace

// Desktop and web share the first steps and part at two points: the toolbar is skipped on the web,
// and the method returns before the pages are created. The pages have to exist before
// PrepararDetalhes, which walks the list that CriarDetalhePagina fills.
void TOvexDMPATBEM::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    FTextoStatus = PegarDescrisaoStatusIten();
    // The status line follows the row on screen.
    form.SetInformacao("CODIGOBEM", [this] { return PegarDescrisaoStatusIten(); });
    const bool cloud = GetContext().GetGlobals().EhCloud();
    if (!cloud) CriarBotoes(form);
    SetAutoInsert(false);
    // The company has to be in the settings before UsaControleGrupo is asked further down. A
    // missing or non-numeric variable gives company 0.
    pack::ControlePat(GetContext())
        .SetCodigoEmpresa(
            int(kestro::StrToIntDef(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa"), 0)));
    // Zero means that no renumbering of additions is waiting to be announced after a post.
    FCodigoBem = 0;
    if (cloud) return; // the web client builds the pages itself
    for (std::size_t i = 0; i < std::size(ClassesDetalhes); ++i)
        CriarDetalhePagina(ClassesDetalhes[i], FTitulos[i]);
    if (pack::ControlePat(GetContext()).UsaControleGrupo())
        CriarDetalhePagina("TOvexDMPatBemGrupoDetalhe", FTituloGrupo);
    PrepararDetalhes();
}

// Creates a page tied to the asset by CODIGOBEM. FDetalhes keeps plain pointers and frees nothing.
void TOvexDMPATBEM::CriarDetalhePagina(const std::string& className, const std::string& titulo) {
    kestro::TnDetalhe& page = CriarDetalhe(className, "CODIGOBEM", titulo);
    // A page whose register is of another type still shows on the form, but PrepararDetalhes never
    // hands it the asset's values.
    if (auto* detalhe = dynamic_cast<pack::TOvexDMPatBemDetalhe*>(page.Cadastro()))
        FDetalhes.push_back(detalhe);
}

void TOvexDMPATBEM::PrepararDetalhes() {
    // An import prepares no pages, and a call that arrives while the pages are being prepared
    // returns at once.
    if (Importacao() || FEmManutencao) return;
    // Preparing a page scrolls data sets, which would prepare the pages again.
    Guarda guarda(FEmManutencao);
    for (pack::TOvexDMPatBemDetalhe* page : FDetalhes)
        PrepararDetalhe(*page);
}

// Hands one page the asset's header values, then has it recalculate and reload. The setters come
// first because the last three calls work on what the page holds by then. With no asset code the
// page is left as it was.
void TOvexDMPATBEM::PrepararDetalhe(pack::TOvexDMPatBemDetalhe& page) {
    const std::int64_t codigo = CodigoBemAtual();
    if (codigo == 0) return;
    TnClientDataSet& ds = nClientDataSet();
    GetContext().Singleton<kestro::TnSelecaoCompartilhada>().Set("CODIGOBEM",
                                                                 Value(static_cast<long long>(codigo)));
    page.SetCodigoBem(codigo);
    page.SetAdicao(int(ds.FieldByName("ADICAO").AsInteger()));
    page.SetNumeroBem(ds.FieldByName("NUMEROBEM").AsInteger());
    kestro::Date aquisicao;
    const Value v = ds.FieldByName("DATAAQUISICAO").Value();
    // A null or unreadable date becomes the empty Date, which the configuration page tests for as
    // "no acquisition date".
    page.SetDataAquisicao(!v.IsNull() && v.TryAsDate(aquisicao) ? aquisicao : kestro::Date());
    // Rounded to the nearest whole number, since a quantity held as 2.9999999 would become 2 with
    // a plain cast and becomes 3 here.
    page.SetQuantidade(int(std::llround(ds.FieldByName("QUANTIDADE").AsFloat())));
    page.SetValor(ds.FieldByName("VALOR").AsFloat());
    page.AtualizarParametro();
    page.CarregarInfoLancamentoBem();
    page.Refresh(0);
}

// Turns SITUACAO into the status text. With a closed or empty data set there is no row to read, so
// the text is empty.
std::string TOvexDMPATBEM::PegarDescrisaoStatusIten() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return {};
    const TnField& data = ds.FieldByName("DATASITUACAO");
    // Null is tested before the date is read and formatted.
    const std::string quando = data.IsNull() ? std::string() : data.AsDate().FormatBr();
    switch (ds.FieldByName("SITUACAO").AsInteger()) {
    case 1:
        return "Perdido Totalmente em " + quando;
    case 2:
        return "Vendido Totalmente em " + quando;
    case 3:
        return "Aglutinado em " + quando;
    case 4:
        return "Totalmente depreciado Fiscalmente em " + quando;
    case 5:
        return "Totalmente depreciado Societariamente em " + quando;
    case 6:
        return "Totalmente depreciado em " + quando;
    case 7:
        return "Devolvido Totalmente em " + quando;
    // Any other situation shows no status.
    default:
        return {};
    }
}

void TOvexDMPATBEM::ConfigurarStatusIten() {
    // Without a form there is no status line to feed, so the stored text is left alone.
    if (Form()) FTextoStatus = PegarDescrisaoStatusIten();
}

// The handlers capture this module, so the buttons must not be pressed after it is gone. Shortcuts
// have to stay distinct within the toolbar: the movements add Shift to keep clear of the
// consultations, as in Ctrl+B for the write-offs list and Ctrl+Shift+B for writing off.
void TOvexDMPATBEM::CriarBotoes(kestro::TnFrmCadastro& form) {
    form.CriarToolButton("Duplicar Bem", "Criar novos bens baseados no bem atual", 120,
                         {"actDuplicarBem", [this] { actDuplicarBem(); }}, "Ctrl+N");
    form.CriarToolButton(
        "Encargos do Bem", "Consulta dos Encargos do bem", 201,
        {"actExibirConsultaEncargos", [this] { ExibirConsulta("TOvexDPConsultaEncargosBem"); }}, "Ctrl+E");
    form.CriarToolButton("Baixas do Bem", "Consulta das Baixas do bem", 71,
                         {"actExibirConsultaBaixas", [this] { ExibirConsulta("TOvexDPConsultaBaixasBem"); }},
                         "Ctrl+B");
    form.CriarToolButton(
        "Transferências do Bem", "Consulta das Transferências do bem", 21,
        {"actExibirConsultaTransferencias", [this] { ExibirConsulta("TOvexDPConsultaTransferenciasBem"); }},
        "Ctrl+R");
    if (pack::EhVantrel(GetContext()) || GetContext().GetGlobals().EhUsoInterno())
        form.CriarToolButton("Duplicar Adição", "Criar adições baseadas na adição atual", 10,
                             {"actDuplicarAdicao", [this] { actDuplicarAdicao(); }}, "Ctrl+A");
    // The movements of the asset on screen, after the buttons every installation has.
    form.CriarToolButton("Baixar Bem", "Baixa do bem por perda, venda ou devolução", 72,
                         {"actBaixarBem", [this] { AbrirMovimento("TOvexDPBaixarPatBem"); }}, "Ctrl+Shift+B");
    form.CriarToolButton("Cancelar Baixa", "Cancela uma baixa do bem", 73,
                         {"actCancelarBaixa", [this] { AbrirMovimento("TOvexDPCancelarBaixaPatBem"); }},
                         "Ctrl+Shift+X");
    form.CriarToolButton("Transferir Bem", "Transferência do bem de filial, conta, centro de custo ou local",
                         22, {"actTransferirBem", [this] { AbrirMovimento("TOvexDPTransferirPatBem"); }},
                         "Ctrl+Shift+T");
    form.CriarToolButton(
        "Cancelar Transferência", "Cancela uma transferência do bem", 23,
        {"actCancelarTransferencia", [this] { AbrirMovimento("TOvexDPCancelarTransferenciaPatBem"); }},
        "Ctrl+Shift+Y");
}

// The result is a reference, so the case without a form needs a lasting empty list, which the
// member FSemBotoes provides.
const kestro::app::ActionList& TOvexDMPATBEM::AcoesBem() const {
    return Form() ? Form()->ToolButtons() : FSemBotoes;
}

// Narrows the document search to the asset's acquisition date. A filter F becomes "F and
// DATALCTOFIS = date", so F must already hold a condition. Without a date F returns unchanged.
std::string TOvexDMPATBEM::DoDepoisCriarFiltro(const std::string& filtro) {
    const Value aquisicao = nClientDataSet().FieldByName("DATAAQUISICAO").Value();
    if (aquisicao.IsNull()) return filtro;
    return filtro + " and DATALCTOFIS = " + kestro::db::Database::ValorParaSQL(aquisicao);
}

// The base class builds the filter for every field, and the date is added just for the purchase
// document key.
std::string TOvexDMPATBEM::DepoisCriarFiltro(std::string_view field, const std::string& filtro) {
    const std::string base = TnDMClientDataSet::DepoisCriarFiltro(field, filtro);
    return kestro::SameText(field, "CHAVELCTOFISENT") ? DoDepoisCriarFiltro(base) : base;
}

// Gathers the answers the web client needs to lock or show its fields. An asset without a code has
// no movements and is not merged, so those two services are not asked.
std::string TOvexDMPATBEM::PegarJsonConfigExtra() {
    TnClientDataSet& ds = nClientDataSet();
    pack::TOvexServicosBem servicos = Servicos();
    const std::int64_t codigo = CodigoBemAtual();
    kestro::Date aquisicao;
    const Value v = ds.Active() && !ds.IsEmpty() ? ds.FieldByName("DATAAQUISICAO").Value() : Value();
    const bool temAquisicao = !v.IsNull() && v.TryAsDate(aquisicao);
    // For a stored asset the service picks the date to check from. For one not saved yet it is the
    // acquisition date, and the posting check then runs with code 0.
    const kestro::Date verificacao =
        codigo != 0
            ? servicos.DataParaVerificacaoDaContabilizacao(codigo, temAquisicao ? aquisicao : kestro::Date())
            : (temAquisicao ? aquisicao : kestro::Date());
    // Without a date the posting check is skipped and the answer is false.
    const bool contabilizado = verificacao != kestro::Date() &&
                               servicos.PossuiContabilizacaoAposData(Empresa(), codigo, verificacao);
    const pack::TnUtilCFGPat& controle = pack::ControlePat(GetContext());
    // Doubled braces print as single ones. The values fill the placeholders by position, so a new
    // key needs its argument at the same place.
    return fmt::format(
        "{{\"PossuiMovimentoAposData\":{},\"BemAglutinado\":{},\"PossuiContabilizacaoAposData\":{},"
        "\"UtilizaControleChapeira\":{},\"UtilizaControleDeGarantia\":{},\"UtilizaControleGrupo\":{}}}",
        Booleano(codigo != 0 &&
                 servicos.PossuiMovimentoAposData(codigo, temAquisicao ? aquisicao : kestro::Date())),
        Booleano(codigo != 0 && servicos.BemAglutinado(codigo)), Booleano(contabilizado),
        Booleano(controle.UsaControleChapeira()), Booleano(controle.UsaControleGarantia()),
        Booleano(controle.UsaControleGrupo()));
}

// --- toolbar actions

void TOvexDMPATBEM::actDuplicarBem() {
    // The refusals run from the cheapest to the dearest: the situation on the row, then a query,
    // then a question to the user. Situations 4 to 6, the fully depreciated ones, pass.
    TnClientDataSet& ds = nClientDataSet();
    const std::int64_t situacao = ds.FieldByName("SITUACAO").AsInteger();
    if (situacao == 3)
        throw kestro::Exception("Não é possível duplicar bens aglutinados, cancele a aglutinação!");
    // A returned asset may be copied: the copies carry none of its operations.
    if (situacao == 1 || situacao == 2)
        throw kestro::Exception("Não é possível duplicar bens baixados, cancele a baixa!");
    const std::int64_t codigo = ds.FieldByName("CODIGOBEM").AsInteger();
    // Transfers hang on the asset's account rows, not on the asset itself, hence the join. One row
    // is enough to refuse.
    auto transferencias = GetContext().Db().ExecutarSQL(
        "select first 1 T.CODIGOTRANSFBEMCONTACONTABIL from PATTRANSFBEMCONTACONTABIL T join "
        "PATBEMCONTACONTABIL A "
        "on A.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where A.CODIGOBEM = :CODIGOBEM",
        {{"CODIGOBEM", Value(static_cast<long long>(codigo))}});
    if (transferencias->RecordCount() > 0)
        throw kestro::Exception("Não é possível duplicar bens transferidos, cancele a transferência!");
    // A "no" to its question raises an exception, so the copy below is not reached.
    VerificaPeriodoContabilizado();
    DuplicarBem(codigo);
}

void TOvexDMPATBEM::DuplicarBem(std::int64_t codigoBem) {
    TOvexServicoDuplicarBem(GetContext()).DuplicarBem(codigoBem);
}

void TOvexDMPATBEM::actDuplicarAdicao() {
    TnClientDataSet& ds = nClientDataSet();
    // Addition 0 is the main asset, which the other button duplicates.
    if (ds.FieldByName("ADICAO").AsInteger() == 0)
        throw kestro::Exception("Não é permitido duplicação para Adição = 0");
    kestro::TnPtr<kestro::TnDMPowerParam> processo = kestro::CriarProcessoNovo(GetContext(), "TOvexDPDuplicarAdicao");
    // Its window closes once the duplication ran.
    processo->SetFecharDepoisExecutar(true);
    processo->SetParam("pCodigoEmpresa", std::to_string(Empresa()));
    processo->SetParam("pNumeroBemOrigem", ds.FieldByName("NUMEROBEM").AsString());
    processo->SetParam("pAdicaoOrigem", ds.FieldByName("ADICAO").AsString());
    // The process's own window, modal, with its run button and message tree.
    if (!GetContext().Apresentar(*processo, true)) return;
    // Reloads the register so that the additions just created appear.
    Refresh(Empresa());
}

// The consultation comes from CriarDM by reference and is not released here, unlike the processes
// held in a TnPtr by the other actions.
void TOvexDMPATBEM::ExibirConsulta(const std::string& className) {
    auto* consulta =
        dynamic_cast<kestro::TnDMPowerParam*>(&GetContext().CriarDM(className, nullptr, "Consulta"));
    if (!consulta) throw kestro::Exception(fmt::format("A consulta {} não é um processo", className));
    // The form is created before the run because the branch below closes it through Form() without
    // a null test.
    if (!consulta->TemForm()) consulta->CriarForm();
    consulta->SetParam("pCodigobem", nClientDataSet().FieldByName("CODIGOBEM").AsString());
    // Run first: an asset with nothing to show gets the consultation's message and no window (the
    // window of an earlier asset goes, so it never passes for this one's).
    if (consulta->ExecutarPeloFramework() && consulta->NadaAMostrar()) {
        consulta->Form()->Fechar();
        return;
    }
    // Also reached when the run returns false, as the test above stops before NadaAMostrar. This
    // window is not modal, so the register stays usable.
    GetContext().Apresentar(*consulta, false);
}

// One route for the four movements, which differ just in the process class. The process belongs to
// this call and goes when the method ends, after the modal window has closed.
void TOvexDMPATBEM::AbrirMovimento(const std::string& className) {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) throw kestro::Exception("Selecione o bem a movimentar.");
    kestro::TnPtr<kestro::TnDMPowerParam> processo = kestro::CriarProcessoNovo(GetContext(), className);
    processo->SetParam("pCodigoEmpresa", std::to_string(Empresa()));
    processo->SetParam("pCodigoBem", ds.FieldByName("CODIGOBEM").AsString());
    // The process's own window, modal: the person fills the rest and runs it, maybe more than once.
    if (!GetContext().Apresentar(*processo, true)) return;
    // Reloaded before the status is worked out: a write-off or its cancellation can change
    // SITUACAO, and the old row would give the old text.
    Refresh(Empresa());
    ConfigurarStatusIten();
}

} // namespace ovex
