/*
 * Edits the pieces of an asset as rows of one in-memory dataset and hands them to the splitting
 * service on save. ValidarDado stores the company and asset codes that loading and saving use, so
 * it has to run before both. Executar loads the asset as row 1 and keeps its value in
 * FValorOriginal, from which the amount still to distribute is worked out in whole cents. Loading
 * and adding rows in code happen with controls disabled, which the post handlers take as the sign
 * to stay out. Saving and cancelling both end in Executar, which reloads from the database.
 */
#include "movimentos/OvexDPDesmembrarBem.h"

#include "pack/bens/ServicosBem.h"
#include "pack/movimentos/ServicosDesmembramento.h"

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

#include <cmath>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

TOvexDPDesmembrarBem::TOvexDPDesmembrarBem(kestro::app::Context& context) : TnDMPowerParamTab(context) {}

void TOvexDPDesmembrarBem::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            kestro::app::Context&) {
    // Without the asset module the action is not added to the list.
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPDesmembrarBem");
    a.Category = "Utilitários\\108 Desmembramento";
    a.Caption = "Pela Quantidade";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPDesmembrarBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Desmembramento de Bem");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    // The filter only narrows what the lookup offers; a null SITUACAO counts as 0 and so passes.
    // ValidarDado still puts the chosen code through the service's own check.
    p.AddParam({.Alias = "pCodigoBem", .Caption = "Bem", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOBEM",
                .LookupFilter = "coalesce(SITUACAO, 0) not in (1, 2, 3, 7) and BEMAGLUTINADO = '0'", .Required = true,
                .Order = 1});
    // A text parameter because it shows a formatted amount. Executar fills it and disables it.
    p.AddParam({.Alias = "pValorOriginal", .Caption = "Valor do Bem Original", .Kind = TnParamKind::Texto,
                .Hint = "O total dos bens na grade deve ser igual a este valor", .Order = 2});
}

void TOvexDPDesmembrarBem::DataModuleCreate() {
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetAutoSizeScrollParam(false);
    SetAutoSizeField("Descricao");
    SetActionGravar(true);
    SetActionCancelar(true);
    SetTemAlteracao(false);
    SetColunasTotal({"Valor"});
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({
        {.Name = "CodigoBem", .Type = TnFieldType::Integer, .DisplayLabel = "Chave do Lançamento"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição"},
        {.Name = "Quantidade", .Type = TnFieldType::Float, .DisplayLabel = "Quantidade"},
        {.Name = "Valor", .Type = TnFieldType::Float, .DisplayLabel = "Valor"},
    });
    ds.SetLogChanges(false);
    kestro::ConfigurarGridFields(Gerente());
    // The code is not typed: row 1 carries the asset's own and new pieces have none.
    for (auto& coluna : Gerente().Colunas()) coluna.Editavel = !kestro::SameText(coluna.Campo, "CodigoBem");
    // A row is tested as it is posted, so the grid never holds a piece the save would refuse.
    ds.BeforePost = [](TnClientDataSet& d) {
        // Rows placed by Executar and IncluirPeca are posted with controls disabled and are not
        // tested here. The test comes when the person edits and posts them.
        if (d.ControlsDisabled()) return;
        // Empty cells are passed as an empty text or 0.0, so the service decides about them
        // instead of the conversion.
        pack::TOvexServicosDesmembramento::ValidarPeca(
            {d.FieldByName("Descricao").IsNull() ? std::string() : d.FieldByName("Descricao").AsString(),
             d.FieldByName("Quantidade").IsNull() ? 0.0 : d.FieldByName("Quantidade").AsFloat(),
             d.FieldByName("Valor").IsNull() ? 0.0 : d.FieldByName("Valor").AsFloat()});
    };
    // Loading the asset must not count as a change, hence the same condition. IncluirPeca also
    // posts with controls disabled and therefore sets the flag itself.
    ds.AfterPost = [this](TnClientDataSet& d) {
        if (!d.ControlsDisabled()) SetTemAlteracao(true);
    };
    AddAction("actIncluirBem", "Incluir Bem", "Acrescentar um bem novo com o valor que falta distribuir", "Ctrl+I",
              [this] { IncluirPeca(); });
    AddAction("actLimparValor", "Excluir Bem", "Excluir Bem", "Shift+Del", [this] { ExcluirPeca(); });
}

void TOvexDPDesmembrarBem::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    CriarTab("Desmembramento", "nClientDataSet");
}

// Saving uses these two fields and not the parameters.
void TOvexDPDesmembrarBem::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoBem = ParamInteiro("pCodigoBem");
    pack::TOvexServicosDesmembramento(GetContext()).ValidarBem(FCodigoEmpresa, FCodigoBem);
}

void TOvexDPDesmembrarBem::Executar() {
    TnDMPowerParamTab::Executar();
    auto bem = GetContext().Db().ExecutarSQL("select DESCRISAO, QUANTIDADE, VALOR from PATBEM where CODIGOBEM = :B",
                                             {{"B", Value(static_cast<long long>(FCodigoBem))}});
    TnClientDataSet& ds = nClientDataSet();
    // Besides quieting the grid, this makes both post handlers skip the loaded row.
    ds.DisableControls();
    ds.EmptyDataSet();
    ds.Append();
    ds.FieldByName("CodigoBem").SetValue(Value(static_cast<long long>(FCodigoBem)));
    ds.FieldByName("Descricao").SetValue(bem->Field(0));
    // The quantity is shown whole, with halves rounded away from zero: 2.5 becomes 3 and 2.4
    // becomes 2.
    ds.FieldByName("Quantidade").SetValue(std::round(bem->Field(1).AsFloat()));
    ds.FieldByName("Valor").SetValue(bem->Field(2));
    ds.Post();
    ds.EnableControls();
    FValorOriginal = bem->Field(2).AsFloat();
    // Shown beside the grid's total, which must come to it; not typed.
    npqPowerParam().Param("pValorOriginal").SetValue(kestro::FormatarValorBr(FValorOriginal, 2));
    npqPowerParam().Param("pValorOriginal").SetEnabled(false);
    // Comes last because a freshly loaded asset has nothing to save.
    SetTemAlteracao(false);
}

// Each value is turned into cents before it is added, so binary fractions do not pile up: 33.33,
// 33.33 and 33.34 give 3333 + 3333 + 3334 = 10000. Null values count as zero. The cloned cursor
// walks the rows without moving the grid's current one.
long long TOvexDPDesmembrarBem::TotalCentavos() {
    long long total = 0;
    auto c = nClientDataSet().CloneCursor();
    for (c->First(); !c->Eof(); c->Next())
        if (!c->FieldByName("Valor").IsNull()) total += kestro::EmCentavos(c->FieldByName("Valor").AsFloat());
    return total;
}

// With an original of 100.00 and rows of 60.00 and 25.00, 10000 - 8500 = 1500 cents, returned as
// 15.0. The result is negative when the rows exceed the original.
double TOvexDPDesmembrarBem::GetValorRestante() {
    return double(kestro::EmCentavos(FValorOriginal) - TotalCentavos()) / 100.0;
}

void TOvexDPDesmembrarBem::IncluirPeca() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.IsEmpty()) throw kestro::Exception("Execute o processo para escolher o bem a desmembrar!");
    // A pending edit is posted first so that its value counts in the total. Controls are still
    // enabled, so a row the service refuses stops the method before a piece is added.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    auto primeiro = ds.CloneCursor();
    primeiro->First();
    const Value descricao = primeiro->FieldByName("Descricao").Value();
    // Worked out before the new row exists. If row 1 was lowered from 100.00 to 70.00, the piece
    // starts at 30.00; if it was not lowered, at 0.00.
    const double restante = GetValorRestante();
    // Placed with what is left; the person then types the piece's figures.
    ds.DisableControls();
    ds.Append();
    ds.FieldByName("Descricao").SetValue(descricao);
    ds.FieldByName("Quantidade").SetValue(1.0);
    ds.FieldByName("Valor").SetValue(restante);
    ds.Post();
    ds.EnableControls();
    // The post above ran with controls disabled, so AfterPost did not set this.
    SetTemAlteracao(true);
}

void TOvexDPDesmembrarBem::ExcluirPeca() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.IsEmpty() || ds.RecNo() == 1) return; // the asset itself stays
    // During an edit the first call only abandons what was being typed; the row itself is deleted
    // by a later call.
    if (ds.State() != kestro::TnDataSetState::Browse) {
        ds.Cancel();
        return;
    }
    ds.Delete();
    SetTemAlteracao(true);
}

// Asks, posts, collects the rows and saves, in that order. The windows are refreshed only after
// the service has returned, so a failed split leaves the rows in the grid for correction.
void TOvexDPDesmembrarBem::actGravarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    kestro::ui::UserInterface* ui = GetContext().UI();
    // The answer is the position in the button list, so 0 is Sim; any other answer ends the save
    // with an exception. Without a user interface nothing is asked.
    if (ui && ui->nMessageDlg("Tem certeza que deseja desmembrar o Bem? Lembre-se que o processo é irreversivel sem "
                              "um Backup da base.",
                              kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0)
        throw kestro::Exception("Cancelado pelo Usuário!");
    // Brings the cell still being edited into the saved rows and runs the row test on it.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    // Row 1 alone is the undivided asset, so there is nothing to split.
    if (ds.RecordCount() < 2) return;
    std::vector<pack::TPecaDesmembramento> pecas;
    // The pieces carry no code, so position matters: the first is the asset itself and the
    // following ones are the added pieces.
    auto c = ds.CloneCursor();
    for (c->First(); !c->Eof(); c->Next())
        pecas.push_back({c->FieldByName("Descricao").IsNull() ? std::string() : c->FieldByName("Descricao").AsString(),
                         c->FieldByName("Quantidade").IsNull() ? 0.0 : c->FieldByName("Quantidade").AsFloat(),
                         c->FieldByName("Valor").IsNull() ? 0.0 : c->FieldByName("Valor").AsFloat()});
    const auto novos = pack::TOvexServicosDesmembramento(GetContext()).Desmembrar(FCodigoEmpresa, FCodigoBem, pecas);
    GetContext().AtualizarDM("TOvexDMPATBEM", "", 0);
    pack::AtualizarJanelasMovimentoBem(GetContext());
    MsgTree(kestro::ntMsgConfirmacao, "Desmembramento realizado com sucesso! Bens criados: " +
                                          std::to_string(novos.size()));
    if (ui) ui->nShowMessage("Desmembramento realizado com sucesso!");
    // Reloads the asset as it is now stored, which leaves one row and clears the change flag.
    Executar();
}

// Reloading drops the pieces added or edited since the last load. A pending edit is cancelled
// first so that it is not posted and tested on the way.
void TOvexDPDesmembrarBem::actCancelarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    Executar();
}

KESTRO_REGISTER_CLASS(TOvexDPDesmembrarBem, Process)

} // namespace ovex
