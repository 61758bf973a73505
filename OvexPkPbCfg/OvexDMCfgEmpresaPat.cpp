/*
 * Maintains one asset configuration row per company, with insertion and deletion disabled in the
 * form. A missing row is started by InserirConfiguracaoEmpresa, which switches the form into
 * insertion mode until the post or cancel handler switches it back. ValidarDado asks for consent
 * to risky changes, then checks the dates and the charge control before saving. If another
 * workstation stored the same company first, the update-error handler marks the case,
 * AvisarGravacaoIgnorada tells the user, and the cancel handler reloads and shows the stored row.
 */
#include "OvexDMCfgEmpresaPat.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/app/Textos.h"
#include "kestro/core/Date.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::Date;
using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnField;
using kestro::Value;

namespace {

constexpr const char* PerguntaCentroCusto =
    "Já existem apurações de encargos por centro de centro. Deseja continuar com está alteração?";
constexpr const char* PerguntaLocalFisico =
    "Já existem apurações de encargos por local físico. Deseja continuar com está alteração?";
constexpr const char* AlteracaoCancelada = "Alteração cancelada pelo usuário!";
constexpr const char* PerguntaDiaInicio = "Data Inicio Exercício Social deve ser dia 01. Deseja alterar?";
constexpr const char* CentroCustoAntesExercicio =
    "Data inicial Centro de Custo não pode ser menor que a data inicial do exercício!";
constexpr const char* LocalFisicoAntesExercicio =
    "Data inicial Local Físico não pode ser menor que a data inicial do exercício!";
constexpr const char* ControleEncargoApurado =
    "É impossível alterar o controle do encargo em períodos apurados!\r\n"
    "Para poder efetuar está operação, limpe todos todos os períodos apurados e tente novamente";

// The default button of the questions: "Não" where going on would leave legacy charges behind.
constexpr int PadraoNao = 1;
// Both constants are positions in the button list {Sim, Nao}, and the answers are compared with
// the same positions: 0 is Sim.
constexpr int PadraoSim = 0;

// Flags are compared on their text; CHAR padding is already trimmed on read.
bool Flag(const Value& v, const char* flag) {
    return kestro::Trim(v.AsString()) == flag;
}

// Blank or non-numeric text becomes 0, which the callers take to mean that there is no company.
int Inteiro(const std::string& text) {
    return int(kestro::StrToIntDef(kestro::Trim(text), 0));
}

} // namespace

TOvexDMCfgEmpresaPat::TOvexDMCfgEmpresaPat(kestro::app::Context& context)
    : TnDMClientDataSet(context, Definicao()) {}

// The active company wins, and gCodigoEmpresa is read only when it is blank. With " 12 " in the
// first the result is 12; with both blank it is 0.
int TOvexDMCfgEmpresaPat::EmpresaAtiva() const {
    const kestro::app::Globals& globals = GetContext().GetGlobals();
    std::string ativa = kestro::Trim(globals.ExternalVar("gCodigoEmpresaAtiva"));
    if (ativa.empty()) ativa = globals.ExternalVar("gCodigoEmpresa");
    return Inteiro(ativa);
}

void TOvexDMCfgEmpresaPat::DataModuleCreate() {
    SetPodeRefresh(true);
    // The people module opens the register for its own company: the code is not shown there.
    EdVisibleField("CODIGOEMPRESA", GetContext().GetGlobals().ModuloAtual() != kestro::app::ModuloPessoas);
    // The suggestions span the current calendar year of the context's clock: in 2024 they are
    // 01/01/2024 and 31/12/2024.
    SetOnEnter("DATAINICIALEXERC", [this](TnField& f) { SugerirData(f, 1, 1); });
    SetOnEnter("DATAFINALEXERC", [this](TnField& f) { SugerirData(f, 12, 31); });
    // The start of the exercise is read when the field is entered, not when the handler is set, so
    // a date just typed there is the one suggested for both usage starts.
    const auto inicioExercicio = [this](TnField& f) {
        if (IsSugerir(f.FieldName())) f.SetValue(nClientDataSet().FieldByName("DATAINICIALEXERC").Value());
    };
    SetOnEnter("INICIOUTILCENTROCUSTO", inicioExercicio);
    SetOnEnter("INICIOUTILLOCALFISICO", inicioExercicio);
}

void TOvexDMCfgEmpresaPat::SugerirData(TnField& field, int mes, int dia) {
    if (!IsSugerir(field.FieldName())) return;
    field.SetAsDate(Date::FromYMD(GetContext().GetClock().Today().Year(), mes, dia));
}

void TOvexDMCfgEmpresaPat::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    HabilitaDesabilitaActions({kestro::TnAcaoCadastro::Inserir, kestro::TnAcaoCadastro::Excluir}, false);
    // Without its row the active company could not go on in the module (the menu refuses it), and
    // this form offers no insertion: start that row through the insertion form.
    if (const int empresa = EmpresaAtiva(); empresa != 0) InserirConfiguracaoEmpresa(empresa);
}

void TOvexDMCfgEmpresaPat::Posicionar(int empresa) {
    TnClientDataSet& ds = nClientDataSet();
    // The cursor moves only while browsing, so a row being inserted or edited is not left by a
    // change of position.
    if (ds.State() == kestro::TnDataSetState::Browse) ds.Locate("CODIGOEMPRESA", Value(empresa));
}

void TOvexDMCfgEmpresaPat::ConfigurarTabela() {
    TnDMClientDataSet::ConfigurarTabela();
    // A company without a row leaves the register where it is.
    if (const int empresa = Inteiro(GetContext().GetGlobals().ExternalVar("gCodigoEmpresa")); empresa != 0)
        Posicionar(empresa);
}

// The result is true only when an insertion for this company is open at the end, whether started
// now or already under way. It is false for company 0, for a row that exists, and while another
// row is being typed.
bool TOvexDMCfgEmpresaPat::InserirConfiguracaoEmpresa(int empresa) {
    if (empresa == 0) return false;
    if (!Active()) Open();
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != kestro::TnDataSetState::Browse) {
        // A row being typed is neither saved nor dropped from here.
        return ds.State() == kestro::TnDataSetState::Insert && GetFormInsercao() &&
               Inteiro(ds.FieldByName("CODIGOEMPRESA").AsString()) == empresa;
    }
    // Two checks are needed: Locate sees only the rows already read, while the query below asks
    // the database for a row stored since then.
    if (ds.Locate("CODIGOEMPRESA", Value(empresa))) return false;
    if (GetContext().Db().PegarTemRegistro("CFGEMPRESAPAT", "CODIGOEMPRESA", "CODIGOEMPRESA = :CODIGOEMPRESA",
                                           {{"CODIGOEMPRESA", empresa}})) {
        // Saved by another workstation since the register was read.
        Recarregar();
        Posicionar(empresa);
        return false;
    }
    // The mode is set before Append so that whatever runs during the insertion already sees it,
    // and ValidarDado later relies on it. An exception undoes it here; otherwise the post or
    // cancel handler does.
    SetFormInsercao(true);
    try {
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(empresa);
    } catch (...) {
        // Append itself may have failed before the dataset reached the Insert state, and then
        // there is no row to cancel.
        if (ds.State() == kestro::TnDataSetState::Insert) ds.Cancel();
        SetFormInsercao(false);
        throw;
    }
    return true;
}

void TOvexDMCfgEmpresaPat::Preparar(const kestro::app::NameValueList& pairs) {
    TnDMClientDataSet::Preparar(pairs);
    // The name is matched without regard to case. A value that is not a number becomes 0 and is
    // turned away by InserirConfiguracaoEmpresa.
    for (const auto& [name, value] : pairs)
        if (kestro::SameText(name, "CODIGOEMPRESA")) InserirConfiguracaoEmpresa(Inteiro(value.AsString()));
}

void TOvexDMCfgEmpresaPat::nClientDataSetAfterPost(TnClientDataSet& ds) {
    SetFormInsercao(false);
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
}

void TOvexDMCfgEmpresaPat::nClientDataSetAfterCancel(TnClientDataSet& ds) {
    SetFormInsercao(false);
    TnDMClientDataSet::nClientDataSetAfterCancel(ds);
    if (FRecarregarAposIgnorar) {
        // The row was dropped because the company has one already: show the one stored.
        FRecarregarAposIgnorar = false;
        Recarregar();
        Posicionar(FEmpresaIgnorada);
    }
}

bool TOvexDMCfgEmpresaPat::EmpresaTemLinhas(const char* tabela) {
    const Value empresa = nClientDataSet().FieldByName("CODIGOEMPRESA").Value();
    return GetContext().Db().PegarTemRegistro(tabela, "CODIGOEMPRESA", "CODIGOEMPRESA = :CODIGOEMPRESA",
                                              {{"CODIGOEMPRESA", empresa}});
}

// Asks only when the flag goes from 1 to 0 and the table holds rows for the company. A change from
// 0 to 1, an untouched flag or a company without charges passes without a question. Refusal is an
// exception tied to the field, which stops the validation.
void TOvexDMCfgEmpresaPat::ConfirmarDesligamento(const char* campo, const char* tabela,
                                                 const char* pergunta) {
    const TnField& field = nClientDataSet().FieldByName(campo);
    if (!Flag(field.Value(), "0") || !Flag(field.OldValue(), "1") || !EmpresaTemLinhas(tabela)) return;
    kestro::ui::UserInterface* ui = GetContext().UI();
    using kestro::ui::Botao;
    // Only "Sim" is consent; no one to ask counts as a refusal.
    const int resposta =
        ui ? ui->nMessageDlg(pergunta, kestro::ui::TipoDlg::Confirmacao, {Botao::Sim, Botao::Nao}, PadraoNao)
           : 1;
    if (resposta != 0) throw EnField(campo, AlteracaoCancelada);
}

void TOvexDMCfgEmpresaPat::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // An insertion has no earlier setting to switch off, and without a visual form the questions
    // are not asked.
    if (PodeConfigurarVisual() && !GetFormInsercao()) {
        ConfirmarDesligamento("UTILCENTROCUSTO", "PATRIMONIOENCCCUSTO", PerguntaCentroCusto);
        ConfirmarDesligamento("UTILLOCALFISICO", "PATRIMONIOENCLFISICO", PerguntaLocalFisico);
    }

    TnDMClientDataSet::ValidarDado();

    TnField& inicio = ds.FieldByName("DATAINICIALEXERC");
    // On consent 15/03/2024 becomes 01/03/2024; on refusal the date stays as typed and the
    // validation goes on. This comes before the comparisons below, which therefore use the
    // corrected date. An import is not asked, and a null date is left to the next check.
    if (!Importacao() && !inicio.IsNull() && inicio.AsDate().Day() != 1) {
        kestro::ui::UserInterface* ui = GetContext().UI();
        using kestro::ui::Botao;
        if (ui && ui->nMessageDlg(PerguntaDiaInicio, kestro::ui::TipoDlg::Confirmacao,
                                  {Botao::Sim, Botao::Nao}, PadraoSim) == 0) {
            const Date d = inicio.AsDate();
            inicio.SetAsDate(Date::FromYMD(d.Year(), d.Month(), 1));
        }
    }

    const TnField& fim = ds.FieldByName("DATAFINALEXERC");
    // Both dates are required and the end must be strictly later, so an exercise that starts and
    // ends on the same day is refused.
    if (inicio.IsNull() || fim.IsNull() || !(inicio.AsDate() < fim.AsDate()))
        throw EnField("DATAFINALEXERC", kestro::OvexSValidarData);

    if (Flag(ds.FieldByName("UTILCENTROCUSTO").Value(), "1")) {
        const TnField& cc = ds.FieldByName("INICIOUTILCENTROCUSTO");
        // An empty usage start is accepted, and so is one equal to the start of the exercise. With
        // an exercise from 01/01/2024, 31/12/2023 is refused.
        if (!cc.IsNull() && cc.AsDate() < inicio.AsDate())
            throw EnField("INICIOUTILCENTROCUSTO", CentroCustoAntesExercicio);
    }
    // Management apportionment depends on cost centres, so switching them off forces it to 0
    // whatever was typed.
    if (Flag(ds.FieldByName("UTILCENTROCUSTO").Value(), "0"))
        ds.FieldByName("UTILIZARATEIOGERENCIAL").SetAsString("0");
    if (Flag(ds.FieldByName("UTILLOCALFISICO").Value(), "1")) {
        const TnField& lf = ds.FieldByName("INICIOUTILLOCALFISICO");
        if (!lf.IsNull() && lf.AsDate() < inicio.AsDate())
            throw EnField("INICIOUTILLOCALFISICO", LocalFisicoAntesExercicio);
    }

    const TnField& controle = ds.FieldByName("CONTROLEENCARGO");
    // A new row counts as changed, since it has no stored value to compare with. For an existing
    // row the texts are trimmed first, so padding alone is not a change.
    const bool mudou =
        ds.State() == kestro::TnDataSetState::Insert ||
        kestro::Trim(controle.Value().AsString()) != kestro::Trim(controle.OldValue().AsString());
    // The database is asked only after a change, so the other fields can still be saved when the
    // company has calculated periods.
    if (mudou && EmpresaTemLinhas("PERIODOAPURADOPAT"))
        throw EnField("CONTROLEENCARGO", ControleEncargoApurado);
}

void TOvexDMCfgEmpresaPat::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // The form's delete action is already disabled; this also stops a delete that reaches the
    // dataset by another way.
    kestro::Abort(); // a configuration row is never deleted
}

void TOvexDMCfgEmpresaPat::nDataSetProviderUpdateError(const std::exception& error, kestro::TnDelta& delta,
                                                       kestro::TnRespostaErro& response) {
    TnDMClientDataSet::nDataSetProviderUpdateError(error, delta, response);
    if (!PodeConfigurarVisual() || ErroBanco(error) != 1) return;
    // The company got its row from another workstation meanwhile: drop this one, and say so.
    response = kestro::TnRespostaErro::Ignorar;
    // The code is taken from the delta now because both the message and the reposition after the
    // reload need it once the typed row is gone. The reload itself waits for
    // nClientDataSetAfterCancel.
    FEmpresaIgnorada = int(delta.FieldValue("CODIGOEMPRESA").AsInteger());
    FRecarregarAposIgnorar = true;
}

void TOvexDMCfgEmpresaPat::AvisarGravacaoIgnorada(const std::exception& error) {
    // The flag tells this case from other ignored saves, which keep the base message. The cancel
    // handler clears it, so this has to run before that handler. Without a user interface nothing
    // is reported here.
    if (!FRecarregarAposIgnorar) {
        TnDMClientDataSet::AvisarGravacaoIgnorada(error);
        return;
    }
    if (kestro::ui::UserInterface* ui = GetContext().UI())
        ui->nShowMessage(fmt::format(
            "A empresa {} já possui configuração do patrimônio, gravada por outra estação. Os dados "
            "digitados não foram gravados; a configuração gravada é mostrada para alteração.",
            FEmpresaIgnorada));
}

KESTRO_REGISTER_CLASS(TOvexDMCfgEmpresaPat, Register)

} // namespace ovex
