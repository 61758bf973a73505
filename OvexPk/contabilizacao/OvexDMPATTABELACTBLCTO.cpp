/*
 * Keeps the entry lines of an accounting table and refuses a line whose value rule cannot be used.
 * The field list and keys go to the base class at construction; the rule validator is made when
 * the module is created and serves each save. A save passes through the base checks, the lot
 * range, the parsing of the rule and last the check of the rule against the entry type. The state
 * of the lot field depends on the installation and is applied again whenever the form is
 * configured.
 */
#include "contabilizacao/OvexDMPATTABELACTBLCTO.h"

#include "contabilizacao/OvexTabelaCtbCampos.h"

#include "pack/config/ConfiguracaoPacote.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Nomes.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

namespace ovex {

namespace {

// The ORDER BY, KeyFields and RecordOrder name the same three columns in the same order, as
// ChavePrimaria does; a change to the key has to reach all of them.
kestro::TnFormDefinition DefinicaoRegistro() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.SEQ,t_t.CODIGOESTAB,t_t.TIPOLANCAMENTO,t_t.NATUREZA,"
                       "t_t.CONTACTBLCTO,t_t.CODIGOHISTCTB,t_t.COMPLHISTCTB,t_t.LOTE,t_t.REGRAVALORLCTOCTB from "
                       "PATTABELACTBLCTO t_t ORDER BY t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.SEQ",
        .TableName = "PATTABELACTBLCTO",
        .KeyFields = "CODIGOEMPRESA;CONTACTB;SEQ",
        .Caption = "Tabela Contábil Patrimonial - Lançamento Contáil",
        .RecordOrder = "CODIGOEMPRESA;CONTACTB;SEQ",
        .Selection = "CODIGOEMPRESA",
        .LookupClass = "TOvexDCPATTABELACTBLCTO",
        .PodeAlterarChave = false,
        .Fields = CamposPatTabelaCtbLcto(),
    };
}

} // namespace

TOvexDMPATTABELACTBLCTO::TOvexDMPATTABELACTBLCTO(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefinicaoRegistro()) {}

void TOvexDMPATTABELACTBLCTO::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                               kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPATTABELACTBLCTO");
    a.Category = "01 Cadastros\\02 Contabilização";
    a.Caption = "Tabela Contábil Patrimonial - Lançamento Contábil";
    a.MenuIndex = 40;
    // The action exists without a menu entry of its own, because the lines are edited as a detail
    // page of their table.
    a.CriarMenu = false;
}

// FValidador has to exist before the first save, since ValidarDado uses it without a test for
// null.
void TOvexDMPATTABELACTBLCTO::DataModuleCreate() {
    FValidador = pack::TFactoryValidador::NovoValidadorRegraCTBPat(GetContext());
    ConfigurarLote();
}

void TOvexDMPATTABELACTBLCTO::DataModuleDestroy() {
    FRegras.reset();
    FValidador.reset();
}

void TOvexDMPATTABELACTBLCTO::ConfigurarLote() {
    // The lot makes the customer's entry keys; elsewhere nobody fills it.
    const bool cliente = pack::EhVantrel(GetContext());
    EdEnabledField("LOTE", cliente);
    EdRequiredField("LOTE", cliente);
    EdVisibleField("LOTE", cliente);
}

void TOvexDMPATTABELACTBLCTO::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The complement is written with its tokens beside the standard history it completes; the rule
    // with the value variables: nobody needs to know a token or a variable by heart.
    form.SetEditorHistorico("COMPLHISTCTB", {.Titulo = "Complemento Histórico",
                                             .Itens = ItensComplemento(),
                                             .GetHistorico = [this] { return GetHistorico(); }});
    form.SetEditorHistorico("REGRAVALORLCTOCTB",
                            {.Titulo = "Regra Valor Lançamento", .Itens = ItensRegraValor(GetContext())});
    ConfigurarLote();
}

// A null sender stands for the whole record. A change of one field cannot alter the lot's state,
// which depends on the installation alone.
void TOvexDMPATTABELACTBLCTO::ConfigurarCampo(kestro::TnField* sender) {
    if (!sender) ConfigurarLote();
}

std::string TOvexDMPATTABELACTBLCTO::GetHistorico() { return DescricaoHistorico(*this, "CODIGOHISTCTB"); }

void TOvexDMPATTABELACTBLCTO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    kestro::TnClientDataSet& ds = nClientDataSet();
    // An empty lot passes here; 0 and 999 are accepted, while -1 and 1000 are refused.
    if (!ds.FieldByName("LOTE").IsNull() &&
        (ds.FieldByName("LOTE").AsInteger() < 0 || ds.FieldByName("LOTE").AsInteger() > 999))
        throw kestro::EnField("LOTE", "O lote deve ter no máximo três dígitos.");
    const std::string regra = ds.FieldByName("REGRAVALORLCTOCTB").AsString();
    // The rule compiler is built at the first save that needs it, not with the module.
    if (!FRegras) {
        FRegras = std::make_unique<pack::TnDMRegraBaseCalculo>(GetContext());
        FRegras->RegistrarPAT();
    }
    const char* const problema = "Problema na fórmula para gerar o valor do lançamento!";
    std::string detalhe;
    // A blank rule is invalid without being parsed, so its message carries no detail.
    const bool valida = !kestro::Trim(regra).empty() && FRegras->ValidarFormulaPAT(regra);
    if (!valida && !kestro::Trim(regra).empty()) {
        // Where the rule breaks, so the user need not guess.
        try {
            // Called just for its exception, whose text tells where the rule breaks; if it throws
            // nothing, the general message goes out alone.
            FRegras->Compilar(regra);
        } catch (const pack::ERegraInvalida& e) {
            detalhe = std::string(" ") + e.what();
        }
    }
    // Released before the throw below, so that a refused rule frees the compiler too. When
    // PodeConfigurarVisual is false it stays for the next save.
    if (PodeConfigurarVisual()) FRegras.reset();
    if (!valida) throw kestro::EnField("REGRAVALORLCTOCTB", problema + detalhe);
    try {
        // Reached only with a rule that parses; what is checked now is whether it fits the line's
        // TIPOLANCAMENTO.
        FValidador->ValidarFormula(regra, ds.FieldByName("TIPOLANCAMENTO").AsString());
    } catch (const pack::ERegraInvalida& e) {
        throw kestro::EnField("REGRAVALORLCTOCTB", e.what());
    }
}

KESTRO_REGISTER_CLASS(TOvexDMPATTABELACTBLCTO, Register)

} // namespace ovex
