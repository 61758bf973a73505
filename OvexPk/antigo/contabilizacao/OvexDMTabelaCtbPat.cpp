/*
 * Runs the register form of the posting table: it lays the posting lines out on pages, moves
 * between them, switches the charge lines on or off and checks the accounts before a record is
 * saved. The layout comes from the shared event list, and Colunas turns each event into its
 * account, history and complement columns. Scrolling to a record and configuring a field both end
 * in AplicarEstados, which remembers the last key it handled in FChaveConfig. MudarAba relies on
 * the states set there to find a field it can enter.
 */
#include "OvexPk/antigo/contabilizacao/OvexDMTabelaCtbPat.h"

#include "OvexPk/antigo/contabilizacao/OvexTabelaCtbPatCampos.h"
#include "OvexPk/contabilizacao/OvexTabelaCtbCampos.h"

#include "pack/encargos/ControleContaCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <vector>

namespace ovex {

using E = pack::TnEventoTabelaPat;

namespace {

// CommandText and Fields take the same flag, so the select and the described fields stay in step.
// LookupClass is matched by name with the class registered for the lookup.
kestro::TnFormDefinition DefinicaoRegistro() {
    return {
        .CommandText = SelectTabelaCtbPat(true),
        .TableName = "TABELACTBPAT",
        .KeyFields = "CODIGOEMPRESA;CONTACTB;CODIGOESTAB",
        .Caption = "Contabilização",
        .RecordOrder = "CODIGOEMPRESA;CONTACTB;CODIGOESTAB",
        .Selection = "CODIGOEMPRESA",
        .LookupClass = "TOvexDCTabelaCtbPat",
        .PodeAlterarChave = false,
        .Fields = CamposTabelaCtbPat(true),
    };
}

// The event's enum value is the index into the column table, so the order of the two must agree.
const pack::TnColunasEventoPat& Colunas(E e) { return pack::ColunasTabelaCtbPat()[std::size_t(e)]; }

// The fields of a page in the order it shows them.
std::vector<std::string> CamposDaPagina(const std::string& pagina) {
    // Follows the order of the event list and adds account, history and complement for each event.
    // The last entry is therefore the complement of the page's last event, the field
    // DataModuleCreate hooks to go on to the next page.
    std::vector<std::string> campos;
    for (const TnEventoTabelaCtbPat& e : EventosTabelaCtbPat()) {
        if (pagina != PaginaEvento(e.Evento)) continue;
        const pack::TnColunasEventoPat& c = Colunas(e.Evento);
        campos.insert(campos.end(), {c.Conta, c.Historico, c.Complemento});
    }
    return campos;
}

} // namespace

TOvexDMTabelaCtbPat::TOvexDMTabelaCtbPat(kestro::app::Context& context) : TnDMClientDataSet(context, DefinicaoRegistro()) {}

void TOvexDMTabelaCtbPat::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMTabelaCtbPat");
    a.Category = "Antigo Patrimonial\\01 Cadastros\\02 Contabilização";
    a.Caption = "Contabilização";
    a.MenuIndex = 2;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDMTabelaCtbPat::DataModuleCreate() {
    // A new key (the account or the branch left) sets which charge lines apply.
    for (const char* campo : {"CONTACTB", "CODIGOESTAB"})
        SetOnExit(campo, [this](kestro::TnField& f) { ChecarConfigurarCampo(f); });
    // Leaving a page's last field goes on to the next page.
    for (const char* pagina : PaginasTabelaCtbPat())
        SetOnExit(CamposDaPagina(pagina).back(), [this](kestro::TnField&) { ProximaAba(); });
}

void TOvexDMTabelaCtbPat::AntesConfigurar(kestro::TnFrmCadastro& form) {
    // The pages first, each under its group title, so the fields take their places below it.
    for (const char* pagina : PaginasTabelaCtbPat()) {
        form.AddPage(pagina, pagina);
        form.Add({.FKind = kestro::ui::ControlKind::Separator, .FName = std::string("sep") + TituloPagina(pagina),
                  .FCaption = TituloPagina(pagina), .FPage = pagina});
    }
    form.SetCamposFixos(true);
}

void TOvexDMTabelaCtbPat::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    form.CriarToolButton("Aba Anterior", "Ir para Aba Anterior", 226, {"actAbaAnterior", [this] { AbaAnterior(); }},
                         "Ctrl+Left");
    form.CriarToolButton("Proxima Aba", "Ir para Próxima Aba", 227, {"actProximaAba", [this] { ProximaAba(); }},
                         "Ctrl+Right");
    // Each complement gets its own editor, with the tokens its event allows. The callback holds
    // its own copy of the history field's name because it runs long after this loop, and it reads
    // the text then, so the editor shows the history chosen at that moment.
    for (const TnEventoTabelaCtbPat& e : EventosTabelaCtbPat()) {
        const pack::TnColunasEventoPat& c = Colunas(e.Evento);
        form.SetEditorHistorico(c.Complemento, {.Titulo = e.LabelComplemento,
                                                .Itens = TokensTabelaCtbPat(e.Tokens),
                                                .GetHistorico = [this, h = std::string(c.Historico)] {
                                                    return GetHistorico(h);
                                                }});
    }
    // A page already current is kept; only a form without one starts on the first.
    if (form.PaginaAtual().empty()) form.SetPaginaAtual(PaginasTabelaCtbPat()[0]);
}

std::string TOvexDMTabelaCtbPat::GetHistorico(const std::string& campoHistorico) {
    return DescricaoHistorico(*this, campoHistorico);
}

// Without a form there is nothing to move. A current page that is not in the list counts as the
// first.
void TOvexDMTabelaCtbPat::MudarAba(int passo) {
    kestro::TnFrmCadastro* form = Form();
    if (!form) return;
    const auto& paginas = PaginasTabelaCtbPat();
    int atual = 0;
    for (int i = 0; i < int(paginas.size()); ++i)
        if (form->PaginaAtual() == paginas[std::size_t(i)]) atual = i;
    const int n = int(paginas.size());
    // The remainder of a negative number is negative in C++, hence the added n: with three pages,
    // going back from page 0 gives (-1 % 3 + 3) % 3 = 2, the last one.
    const std::string pagina = paginas[std::size_t(((atual + passo) % n + n) % n)];
    // Stays empty when the page has no enabled field; the page is still changed.
    std::string campo;
    for (const std::string& f : CamposDaPagina(pagina))
        if (EstadoCampo(f).Enabled) {
            campo = f;
            break;
        }
    form->Navegar(pagina, campo);
}

void TOvexDMTabelaCtbPat::nClientDataSetAfterScroll(kestro::TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    AplicarEstados(false);
}

void TOvexDMTabelaCtbPat::ConfigurarCampo(kestro::TnField* sender) {
    TnDMClientDataSet::ConfigurarCampo(sender);
    AplicarEstados(false);
}

// Does the work once per key: a call with the key already in FChaveConfig returns at once unless
// forced, which spares the account query on repeated calls for one record.
void TOvexDMTabelaCtbPat::AplicarEstados(bool forcar) {
    kestro::TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    const std::string chave = ds.FieldByName("CODIGOEMPRESA").AsString() + ds.FieldByName("CONTACTB").AsString() +
                              ds.FieldByName("CODIGOESTAB").AsString();
    if (!forcar && chave == FChaveConfig) return;
    FChaveConfig = chave;
    // An empty account counts as having no charges, and the null test comes first so that the
    // settings are not asked about it. Otherwise the account's "TipoEncargo" must be above 1.
    const bool encargos =
        !ds.FieldByName("CONTACTB").IsNull() &&
        pack::ControleContaCtb(GetContext())
                .AsInteger(int(ds.FieldByName("CODIGOEMPRESA").AsInteger()), ds.FieldByName("CONTACTB").AsInteger(),
                           "TipoEncargo") > 1;
    std::vector<std::string> campos;
    for (E e : {E::DebEnc, E::CredEnc, E::BaixaEnc}) {
        const pack::TnColunasEventoPat& c = Colunas(e);
        campos.insert(campos.end(), {c.Conta, c.Historico, c.Complemento});
    }
    // Of the charge transfer line only the history and the complement follow the account's
    // charges; its account field is not touched here.
    campos.insert(campos.end(), {Colunas(E::TransfEnc).Historico, Colunas(E::TransfEnc).Complemento});
    for (const std::string& campo : campos) {
        // Enabled and required go together, so a field that is switched off can't hold the record
        // back for being empty.
        EdEnabledField(campo, encargos);
        EdRequiredField(campo, encargos);
    }
}

void TOvexDMTabelaCtbPat::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    const int empresa = int(ds.FieldByName("CODIGOEMPRESA").AsInteger());
    // Checked on a new record only, since the key can't be changed afterwards. An account missing
    // from the company's chart gives null and is refused like one whose CONTAIMOB is 0.
    if (ds.State() == kestro::TnDataSetState::Insert) {
        const kestro::Value imob = GetContext().Db().PegarValorCampo(
            "PLANOESPEC", "CONTAIMOB", "CODIGOEMPRESA = :E and CONTACTB = :C",
            {{"E", empresa}, {"C", ds.FieldByName("CONTACTB").Value()}});
        if (imob.IsNull() || imob.AsInteger() == 0)
            throw kestro::EnField("CONTACTB", "A conta contábil deve ser uma conta patrimonial!");
    }
    // The PIS and COFINS credits too: every account a posting can reach.
    for (const char* campo :
         {"CONTACTB", "CONTACTBBAIXAENC", "CONTACTBCREDENC", "CONTACTBDEBENC", "CONTACTBDEBITOCOFINS",
          "CONTACTBDEBITOPIS", "CONTACTBPERDACUSTO", "CONTACTBREAVCUSTO", "CONTACTBVENDACUSTO",
          "CONTACTBTRANSFCUSTOFILIAIS", "CONTACTBTRANSFENCFILIAIS", "CONTACTBCREDITOPIS", "CONTACTBCREDITOCOFINS"}) {
        const kestro::TnField& f = ds.FieldByName(campo);
        // Empty accounts pass here; this loop judges only what was filled in.
        if (f.IsNull()) continue;
        const kestro::Value tipo = GetContext().Db().PegarValorCampo(
            "PLANOESPEC", "TIPOCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C", {{"E", empresa}, {"C", f.Value()}});
        // Null means that the company's chart has no such account, and type 1 is refused as not
        // analytic. The error carries the field's name, and the first bad field ends the check.
        if (tipo.IsNull() || tipo.AsInteger() == 1)
            throw kestro::EnField(campo, "Conta contábil inválida! A conta contábil informada deve ser do tipo analítica!");
    }
}

KESTRO_REGISTER_CLASS(TOvexDMTabelaCtbPat, Register)

} // namespace ovex
