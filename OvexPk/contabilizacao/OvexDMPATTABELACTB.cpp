/*
 * Maintains the accounting tables, with their posting lines as a detail. Two tool buttons act on
 * the current table: one opens the process that copies another table's configuration, the other
 * checks the value rule of each line. Saving a new table can also lead to the copy, for which the
 * before-post and after-post events share FInserindo.
 */
#include "contabilizacao/OvexDMPATTABELACTB.h"

#include "contabilizacao/OvexTabelaCtbCampos.h"

#include "pack/contabilizacao/RegraBaseCalculo.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Field.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/Progresso.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

namespace {

// The query, key and order match those of the lookup named in LookupClass. CamposPatTabelaCtb
// supplies the fields to both, so a column added there must be added to both queries.
kestro::TnFormDefinition DefinicaoRegistro() {
    return {
        .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CONTACTB,t_t.DESCRISAO from PATTABELACTB t_t "
                       "ORDER BY t_t.CODIGOEMPRESA,t_t.CONTACTB",
        .TableName = "PATTABELACTB",
        .KeyFields = "CODIGOEMPRESA;CONTACTB",
        .Caption = "Tabela Contábil Patrimonial",
        .RecordOrder = "CODIGOEMPRESA;CONTACTB",
        .Selection = "CODIGOEMPRESA",
        .LookupClass = "TOvexDCPATTABELACTB",
        .PodeAlterarChave = false,
        .Fields = CamposPatTabelaCtb(),
    };
}

} // namespace

TOvexDMPATTABELACTB::TOvexDMPATTABELACTB(kestro::app::Context& context) : TnDMClientDataSet(context, DefinicaoRegistro()) {}

void TOvexDMPATTABELACTB::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                           kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMPATTABELACTB");
    a.Category = "01 Cadastros\\02 Contabilização";
    a.Caption = "Tabela Contábil Patrimonial";
    a.MenuIndex = 40;
    a.VerificaSelecao = "CODIGOEMPRESA";
}

void TOvexDMPATTABELACTB::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    // The detail is tied to the master by company and table code, the full key of PATTABELACTB, so
    // it holds the lines of the current table only.
    CriarDetalhe("TOvexDMPATTABELACTBLCTO", "CodigoEmpresa;ContaCTB", "Lançamentos");
    // Both button actions capture this, so they must not run after the data module is destroyed.
    form.CriarToolButton("Duplicar Configurações", "Copiar as configurações de outra tabela contábil", 45,
                         {"actDuplicarConfiguracoes", [this] { DuplicarConfiguracoes(); }}, "Ctrl+Shift+D");
    form.CriarToolButton("Validar Regras Contábeis", "Validar as Regras Contábeis da Tabela", 196,
                         {"actValidarRegrasContabeis", [this] { ValidarRegrasContabeis(); }}, "Ctrl+Shift+V");
}

void TOvexDMPATTABELACTB::DuplicarConfiguracoes() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    // With no current row there is no table to hand to the process.
    if (!ds.Active() || ds.IsEmpty()) return;
    kestro::app::Context& ctx = GetContext();
    kestro::TnDataModule& dm = ctx.CriarDM("TOvexDPPatTabelaCtb");
    // The current table's key is passed as text before the process is shown. If the created module
    // is not a TnDMPowerParam, it is still shown, but without these parameters.
    if (auto* processo = dynamic_cast<kestro::TnDMPowerParam*>(&dm)) {
        processo->SetParam("pCodigoEmpresa", ds.FieldByName("CODIGOEMPRESA").AsString());
        processo->SetParam("pCodigoContaCtb", ds.FieldByName("CONTACTB").AsString());
    }
    ctx.Apresentar(dm, true);
    // The reload does not depend on any result from the process, so it also happens when nothing
    // was copied.
    Recarregar();
}

// Checks the rules as stored in the database, so an edit not yet written there is not seen. The
// result is an empty text when there is no current table, which differs from the message for a
// table without problems. A table with no lines gives that message too.
std::string TOvexDMPATTABELACTB::ValidarRegrasContabeis() {
    kestro::TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.IsEmpty()) return "";
    kestro::TnFraProgresso progresso;
    progresso.MostrarInfinito();
    auto linhas = GetContext().Db().ExecutarSQL(
        "select SEQ, TIPOLANCAMENTO, REGRAVALORLCTOCTB from PATTABELACTBLCTO where CODIGOEMPRESA = :E and "
        "CONTACTB = :C order by SEQ, TIPOLANCAMENTO",
        {{"E", ds.FieldByName("CODIGOEMPRESA").Value()}, {"C", ds.FieldByName("CONTACTB").Value()}});
    auto validador = pack::TFactoryValidador::NovoValidadorRegraCTBPat(GetContext());
    std::string problemas;
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        // The try sits inside the loop so that one invalid rule is noted and the remaining lines
        // are still checked. Only ERegraInvalida counts as a finding; an exception of another type
        // ends the check.
        try {
            validador->ValidarFormula(linhas->FieldByName("REGRAVALORLCTOCTB").AsString(),
                                      linhas->FieldByName("TIPOLANCAMENTO").AsString());
        } catch (const pack::ERegraInvalida& e) {
            problemas += fmt::format("\n  Sequência: {:03} - {}", linhas->FieldByName("SEQ").AsInteger(), e.what());
        }
    }
    progresso.Ocultar();
    const std::string texto = problemas.empty() ? "Nenhum problema Encontrado" : "Problemas encontrados: \n" + problemas;
    // Without a user interface nothing is shown, but the caller still gets the text.
    if (kestro::ui::UserInterface* ui = GetContext().UI()) ui->nShowMessage(texto);
    return texto;
}

void TOvexDMPATTABELACTB::nClientDataSetBeforePost(kestro::TnClientDataSet& ds) {
    // The state is noted before the post because the after-post event has to know whether the row
    // was new. If a post fails the flag may remain set, but the next before-post overwrites it.
    FInserindo = ds.State() == kestro::TnDataSetState::Insert;
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

void TOvexDMPATTABELACTB::nClientDataSetAfterPost(kestro::TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    // The flag is copied and cleared before the early return and the dialog, so it cannot carry
    // over to a later post.
    const bool inserido = FInserindo;
    FInserindo = false;
    // The offer is made only for a new table, with visual configuration allowed and outside the
    // cloud. Changing an existing table ends here.
    if (!inserido || !PodeConfigurarVisual() || GetContext().GetGlobals().EhCloud()) return;
    kestro::ui::UserInterface* ui = GetContext().UI();
    // A result of 0 counts as yes. The new table has already been posted by then, so its key is
    // the one passed on by DuplicarConfiguracoes.
    if (ui && ui->nMessageDlg("Deseja duplicar os lançamentos de outra tabela já cadastrada?",
                              kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) == 0)
        DuplicarConfiguracoes();
}

KESTRO_REGISTER_CLASS(TOvexDMPATTABELACTB, Register)

} // namespace ovex
