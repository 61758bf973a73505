// The asset register's numbering, field handlers and field rules.
#include "OvexDMPATBEM.h"

#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnField;
using kestro::Value;

namespace {

// The fields that may change only while the asset has not moved, was not merged and has nothing
// posted after its check date.
const char* const CamposIdentidade[] = {"NUMEROBEM",      "ADICAO",           "VALOR",     "DATAAQUISICAO",
                                        "TIPOPATRIMONIO", "DATAINCORPORACAO", "QUANTIDADE"};

bool Editando(const TnClientDataSet& ds) {
    return ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
}

} // namespace

int TOvexDMPATBEM::Empresa() {
    // The row's own company wins; the selection is used when the field is missing or still null,
    // as it can be on a new row.
    const TnField* f = nClientDataSet().FindField("CODIGOEMPRESA");
    if (f && !f->IsNull()) return int(f->AsInteger());
    return int(ValorSelecao("CODIGOEMPRESA").AsInteger());
}

std::int64_t TOvexDMPATBEM::CodigoBemAtual() {
    TnClientDataSet& ds = nClientDataSet();
    // Zero means there is no stored asset. An inserted row gives zero even if its CODIGOBEM is
    // already filled.
    if (!ds.Active() || ds.State() == TnDataSetState::Insert) return 0;
    const TnField& f = ds.FieldByName("CODIGOBEM");
    return f.IsNull() ? 0 : f.AsInteger();
}

std::int64_t TOvexDMPATBEM::PegarProximoNumeroBem() {
    // The condition restricts the search to one company, so each company has its own run of asset
    // numbers.
    return GetContext().Db().PegarProximoCodigo("PATBEM", "NUMEROBEM", "CODIGOEMPRESA = :CODIGOEMPRESA", 0, 1,
                                                {{"CODIGOEMPRESA", Empresa()}});
}

int TOvexDMPATBEM::PegarNumeroDaAdicao() {
    const Value maior = GetContext().Db().PegarValorCampo(
        "PATBEM", "max(ADICAO)", "CODIGOEMPRESA = :CODIGOEMPRESA and NUMEROBEM = :NUMEROBEM",
        {{"CODIGOEMPRESA", Empresa()}, {"NUMEROBEM", nClientDataSet().FieldByName("NUMEROBEM").Value()}});
    // max() over no rows is null, so the first entry of a number gets addition 0. Additions 0, 1
    // and 4 give 5: gaps are not filled.
    return maior.IsNull() ? 0 : int(maior.AsInteger()) + 1;
}

void TOvexDMPATBEM::VerificaADICAO() {
    // The number must be known first, because the next addition is searched within it.
    if (IsSugerir("ADICAO") && !nClientDataSet().FieldByName("NUMEROBEM").IsNull())
        nClientDataSet().FieldByName("ADICAO").SetValue(PegarNumeroDaAdicao());
}

bool TOvexDMPATBEM::MudouNumeroBem() {
    TnClientDataSet& ds = nClientDataSet();
    // On an inserted row there is no earlier number to differ from, so typing one does not count
    // as a change.
    if (ds.State() != TnDataSetState::Edit) return false;
    const TnField& f = ds.FieldByName("NUMEROBEM");
    return f.Mudou();
}

bool TOvexDMPATBEM::JaExisteAdicaoCadastrada(std::int64_t numero, int adicao) {
    TnClientDataSet& ds = nClientDataSet();
    const Value proprio = ds.FieldByName("CODIGOBEM").Value();
    return GetContext().Db().PegarTemRegistro("PATBEM", "CODIGOBEM",
                                              "CODIGOEMPRESA = :CODIGOEMPRESA and NUMEROBEM = :NUMEROBEM and "
                                              "ADICAO = :ADICAO and CODIGOBEM <> :CODIGOBEM",
                                              {{"CODIGOEMPRESA", Empresa()},
                                               {"NUMEROBEM", Value(static_cast<long long>(numero))},
                                               {"ADICAO", adicao},
                                               {"CODIGOBEM", proprio.IsNull() ? Value(0) : proprio}});
}

void TOvexDMPATBEM::DataModuleCreate() {
    const bool cloud = GetContext().GetGlobals().EhCloud();
    if (cloud) SetAutoInsert(false);
    // The desktop titles carry the shortcut digits 2 to 5, and the group title below carries 6;
    // the cloud titles leave them out.
    FTitulos = cloud ? std::vector<std::string>{"Conta Contabil", "Configuração", "Crédito Pis/Cofins",
                                                "Documentos Fiscais"}
                     : std::vector<std::string>{"Conta Contabil (&2)", "Configuração (&3)",
                                                "Crédito Pis/Cofins (&4)", "Documentos Fiscais (&5)"};
    FTituloGrupo = cloud ? "Detalhes do Grupo/Família" : "Detalhes do Grupo/Família (&6)";

    SetOnEnter("NUMEROBEM", [this](TnField& f) {
        if (IsSugerir(f.FieldName())) f.SetValue(Value(static_cast<long long>(PegarProximoNumeroBem())));
    });
    SetOnExit("NUMEROBEM", [this](TnField& f) {
        TnClientDataSet& ds = nClientDataSet();
        // Only addition 0 may change its number. Moving 120 to 130 on addition 2 puts 120 back,
        // while on addition 0 the 130 stays. Without a user interface the number is still
        // restored, just with no message.
        if (MudouNumeroBem() && ds.FieldByName("ADICAO").OldValue().AsInteger() != 0) {
            if (kestro::ui::UserInterface* ui = GetContext().UI())
                ui->nShowMessage("O Número do Bem só pode ser modificado na adição 0 (zero).");
            f.SetValue(f.OldValue());
        }
        // Runs after the possible restore, so that the addition is suggested for the number that
        // remains.
        VerificaADICAO();
    });
    SetOnExit("ADICAO", [this](TnField& f) {
        TnClientDataSet& ds = nClientDataSet();
        if (!Editando(ds) || f.IsNull() || ds.FieldByName("NUMEROBEM").IsNull()) return;
        // An inserted row is checked on each exit, an edited one only if the addition differs,
        // which saves a query. A duplicate brings up a message and the typed value stays.
        const bool mudou =
            ds.State() == TnDataSetState::Insert || f.Mudou();
        if (!mudou) return;
        if (JaExisteAdicaoCadastrada(ds.FieldByName("NUMEROBEM").AsInteger(), int(f.AsInteger())))
            if (kestro::ui::UserInterface* ui = GetContext().UI())
                ui->nMessageDlg("Já existe um bem cadastrado com o mesmo número de Adição!",
                                kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::OK});
    });
    SetOnEnter("NUMEROCHAPEIRA", [this](TnField& f) {
        TnClientDataSet& ds = nClientDataSet();
        if (!IsSugerir(f.FieldName()) || ds.FieldByName("NUMEROBEM").IsNull()) return;
        // The two texts are joined without a separator: number 120 with addition 1 suggests 1201.
        f.SetValue(ds.FieldByName("NUMEROBEM").AsString() + ds.FieldByName("ADICAO").AsString());
    });
    SetOnChange("TIPOPATRIMONIO", [this](TnField&) { HabilitarDesabilitarDataIncorporacao(); });
}

void TOvexDMPATBEM::DataModuleDestroy() {
    FDetalhes.clear(); // the pages go with the register's detail list
}

bool TOvexDMPATBEM::PodeAlterarIdentidade(std::int64_t codigoBem, const Value& aquisicao) {
    if (codigoBem == 0) return true; // a row not written yet has nothing depending on it
    kestro::Date data;
    // A null or unreadable date is passed on as an empty optional, not as a made-up date.
    const bool temData = !aquisicao.IsNull() && aquisicao.TryAsDate(data);
    // Asked on every row the register moves to: one statement answers movement, merge and postings.
    return Servicos().PodeAlterarIdentidade(Empresa(), codigoBem,
                                            temData ? std::optional<kestro::Date>(data) : std::nullopt);
}

void TOvexDMPATBEM::HabilitarDesabilitarCamposBemMovimentacao() {
    TnClientDataSet& ds = nClientDataSet();
    const std::int64_t codigo =
        ds.FieldByName("CODIGOBEM").IsNull() ? 0 : ds.FieldByName("CODIGOBEM").AsInteger();
    // While editing, the stored date is used, so typing a new acquisition date cannot alter the
    // answer on whether it may be changed.
    const Value aquisicao = ds.State() == TnDataSetState::Edit ? ds.FieldByName("DATAAQUISICAO").OldValue()
                                                               : ds.FieldByName("DATAAQUISICAO").Value();
    // An insert is allowed without asking the database, since the second test is then not
    // evaluated.
    const bool pode = ds.State() == TnDataSetState::Insert || PodeAlterarIdentidade(codigo, aquisicao);
    for (const char* campo : CamposIdentidade)
        EdEnabledField(campo, pode);
}

void TOvexDMPATBEM::HabilitarDesabilitarDataIncorporacao() {
    // The incorporation date is open only for type 3, and only while NUMEROBEM is enabled, which
    // stands for the identity check. This must run after
    // HabilitarDesabilitarCamposBemMovimentacao, which sets that state and also enables
    // DATAINCORPORACAO whatever the type.
    const bool incorporacao = nClientDataSet().FieldByName("TIPOPATRIMONIO").AsInteger() == 3;
    EdEnabledField("DATAINCORPORACAO", incorporacao && EstadoCampo("NUMEROBEM").Enabled);
}

void TOvexDMPATBEM::ConfigurarCamposEmpresa() {
    pack::TnUtilCFGPat& controle = pack::ControlePat(GetContext());
    const int empresa = Empresa();
    // The control object is obtained from the context and keeps its company, so it is switched
    // only when the register's company differs.
    if (controle.GetCodigoEmpresa() != empresa) controle.SetCodigoEmpresa(empresa);
    const struct {
        const char* Campo;
        bool Ligado;
    } regras[] = {{"NUMEROCHAPEIRA", controle.UsaControleChapeira()},
                  {"DATAGARANTIA", controle.UsaControleGarantia()},
                  {"CODIGOGRUPO", controle.UsaControleGrupo()}};
    // Enabled and required move together, so a field that the company does not use is never
    // demanded while it is closed to typing.
    for (const auto& r : regras) {
        EdEnabledField(r.Campo, r.Ligado);
        EdRequiredField(r.Campo, r.Ligado);
    }
}

void TOvexDMPATBEM::ConfigurarCampo(kestro::TnField* sender) {
    // A call for a single field ends here; the whole set of rules is applied only when no sender
    // is given.
    if (sender) return;
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    ConfigurarCamposEmpresa();
    // An inserted row is left out because AfterInsert has already opened its fields, and an empty
    // dataset has no asset to ask about.
    if (ds.State() != TnDataSetState::Insert && !ds.IsEmpty()) HabilitarDesabilitarCamposBemMovimentacao();
    HabilitarDesabilitarDataIncorporacao();
    ConfigurarStatusIten();
}

void TOvexDMPATBEM::nClientDataSetBeforeInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    // The selection is read directly because the new row does not exist yet; Empresa() would
    // answer with the company of the row being left.
    pack::ExigirConfiguracaoPat(GetContext(), int(ValorSelecao("CODIGOEMPRESA").AsInteger()));
}

void TOvexDMPATBEM::nClientDataSetAfterInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    // The key is closed while inserting; AfterCancel opens it again.
    EdEnabledField("CODIGOBEM", false);
    HabilitarDesabilitarCamposBemMovimentacao();
    HabilitarDesabilitarDataIncorporacao();
    // An import stops before the suggestions, so they do not replace imported numbers, but the
    // field states above are still set.
    if (Importacao()) return;
    if (IsSugerir("NUMEROBEM"))
        ds.FieldByName("NUMEROBEM").SetValue(Value(static_cast<long long>(PegarProximoNumeroBem())));
    // The number has to be suggested first, as the addition depends on it. Outside the cloud, the
    // addition is suggested on leaving NUMEROBEM.
    if (GetContext().GetGlobals().EhCloud()) VerificaADICAO();
}

void TOvexDMPATBEM::nClientDataSetAfterCancel(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterCancel(ds);
    EdEnabledField("CODIGOBEM", true);
}

void TOvexDMPATBEM::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // The detail pages depend on the current row, so they are prepared again after each move.
    PrepararDetalhes();
}

void TOvexDMPATBEM::Refresh(std::int64_t key) {
    TnDMClientDataSet::Refresh(key);
    // Without a form there are no pages to prepare, and the control settings are not refreshed
    // either.
    if (!Form()) return;
    PrepararDetalhes();
    pack::ControlePat(GetContext()).Atualizar();
}

} // namespace ovex
