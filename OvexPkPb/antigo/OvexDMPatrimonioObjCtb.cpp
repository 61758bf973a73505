/*
 * Maintains the items of PATRIMONIOOBJCTB together with their header in PATRIMONIOOBJ, which one
 * or several items may share. Field handlers suggest values while a row is typed,
 * ConfigurarAutoValor fills what is derived, and ValidarDado checks amounts, account, numbering
 * and whether the change is still allowed. The provider events then write the header: before the
 * item on insert and update, after it on delete. ValidarAlteracao leaves FMostrarDMAux for
 * nClientDataSetAfterPost, which uses it to decide whether to open the share registers. The
 * toolbar opens those registers too, as well as the processes that write off or transfer the
 * current item.
 */
#include "OvexDMPatrimonioObjCtb.h"

#include "pack/config/UtilCFGPat.h"

#include "pack/encargos/ControleContaCtb.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/config/DMControleEstab.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/antigo/OvexDMObjetoCabecalho.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

#include <array>

namespace ovex {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnDelta;
using kestro::TnField;
using kestro::TnUpdateKind;
using kestro::Value;

namespace {

// Five of the columns (TIPOPATRIMONIO, DACONCREDITO, NUMEROCHAP, DATAGARANTIA and DESCRPATRIMONIO)
// are read from the header PO, while TableName names the item table alone. Changes to them reach
// the database through InserirObjetoPat and AlterarObjetoPat.
kestro::TnFormDefinition DefPatrimonioObjCtb() {
    return {
        .CommandText =
            "select POC.CODIGOEMPRESA, POC.CODIGOPATRIMONIOOBJCTB, POC.CODIGOPATRIMONIOOBJ, POC.CODIGOESTAB, "
            "POC.CONTACTB, POC.NUMEROITEM, POC.NUMEROADICAO, POC.DATALCTOPAT, POC.CODIGOPESSOA, POC.NUMERONF, "
            "POC.QUANTIDADE, POC.VALORPATRIMONIO, POC.PERCENTENCARGO, POC.VALORENCARGOACUM, POC.CONTACTBENCARGO, "
            "POC.BAIXADO, POC.CODIGOUSUARIO, POC.DATAHORAUSUARIO, POC.ORIGEMDADO, POC.CODIGOPATRIMONIOOBJCTBORI, "
            "PO.TIPOPATRIMONIO, PO.DACONCREDITO, POC.DATAINICIALCRED, POC.DATAFINALCRED, POC.DACONBASECALCULO, "
            "PO.NUMEROCHAP, PO.DATAGARANTIA, PO.DESCRPATRIMONIO, POC.TIPOENTRADA from PATRIMONIOOBJCTB POC "
            "join PATRIMONIOOBJ PO on POC.CODIGOEMPRESA = PO.CODIGOEMPRESA and "
            "POC.CODIGOPATRIMONIOOBJ = PO.CODIGOPATRIMONIOOBJ order by POC.CODIGOEMPRESA,POC.CODIGOPATRIMONIOOBJCTB",
        .TableName = "PATRIMONIOOBJCTB",
        .KeyFields = "CODIGOEMPRESA;CODIGOPATRIMONIOOBJCTB",
        .Caption = "Item",
        .RecordOrder = "CodigoEmpresa,CodigoPatrimonioObjCtb",
        .Selection = "CodigoEmpresa",
        .LibrarySuffix = "Pb",
        .LookupClass = "OvexDCPatrimonioObjCtb",
        .PodeAlterarChave = false,
        .Fields = CamposPatrimonioObjCtb(),
    };
}

const char* const MsgPeriodoApurado =
    "Não é possível inserir, excluir ou alterar itens em períodos apurados! Para realizar está operação é "
    "necessário limpar a apuração dos períodos já apurados!";
const char* const MsgOrigem =
    "Não é possível alterar itens que deram origem a outros itens (transferência ou aglutinação)!";

// What charges, postings and write-offs are computed from.
constexpr std::array CamposProtegidos{"CODIGOESTAB",      "CONTACTB",        "DATALCTOPAT",
                                      "QUANTIDADE",       "VALORPATRIMONIO", "PERCENTENCARGO",
                                      "VALORENCARGOACUM", "CONTACTBENCARGO"};
// What the share registers show of the item above their rows.
constexpr std::array CamposCabecalho{"CODIGOESTAB",  "CONTACTB",     "CONTACTBENCARGO", "DESCRPATRIMONIO",
                                     "NUMEROITEM",   "NUMEROADICAO", "QUANTIDADE",      "VALORPATRIMONIO"};

// The header's columns, fixed here: the statements never depend on what the table happens to hold.
constexpr std::array ColunasObjeto{"CODIGOEMPRESA",   "CODIGOPATRIMONIOOBJ", "TIPOPATRIMONIO",  "DATALCTOPAT",
                                   "QUANTIDADE",      "VALORPATRIMONIO",     "DACONCREDITO",    "DACONBASECALCULO",
                                   "NUMEROCHAP",      "DATAGARANTIA",        "DESCRPATRIMONIO", "DATAINICIALCRED",
                                   "DATAFINALCRED"};
// What a header shared by several items takes from whichever of them is saved: the object's own
// description. Its date, quantity, value and credit terms stay as the object was registered.
constexpr std::array ColunasObjetoCompartilhado{"TIPOPATRIMONIO", "DACONCREDITO", "NUMEROCHAP", "DATAGARANTIA",
                                                "DESCRPATRIMONIO"};

// A template because the column lists differ in length; the size is part of the type of
// std::array.
template <std::size_t N> bool Contem(const std::array<const char*, N>& lista, std::string_view nome) {
    for (const char* n : lista)
        if (kestro::SameText(n, nome)) return true;
    return false;
}

bool Alterado(const TnField& f) {
    return f.Mudou();
}

// Several handlers assign fields and use this test to leave a row that is merely being browsed
// untouched.
bool Editando(const TnClientDataSet& ds) {
    return ds.State() == TnDataSetState::Insert || ds.State() == TnDataSetState::Edit;
}

// Empty texts and dates are stored as null in the header.
Value ValorObjeto(const TnDelta& delta, std::string_view coluna) {
    Value v = delta.FieldValue(coluna);
    if (v.IsNull()) return v;
    // A NUMEROCHAP made only of blanks is written as null. The trimming serves the test alone: a
    // filled value is passed on as it was typed.
    if (kestro::SameText(coluna, "NUMEROCHAP") && kestro::Trim(v.AsString()).empty()) return Value();
    return v;
}

// Runs a header update whose SET list was built from the same array. The two must match, since
// each column in the statement needs its parameter here.
template <std::size_t N>
void ExecutarObjeto(kestro::db::Database& db, const std::string& sql, const TnDelta& delta,
                    const std::array<const char*, N>& colunas, std::int64_t codigo) {
    kestro::db::NamedParams params;
    // The two key columns are skipped and added once after the loop: they appear in the where
    // clause, not among the assignments.
    for (const char* c : colunas)
        if (!kestro::SameText(c, "CODIGOEMPRESA") && !kestro::SameText(c, "CODIGOPATRIMONIOOBJ"))
            params.push_back({c, ValorObjeto(delta, c)});
    params.push_back({"CODIGOEMPRESA", delta.FieldValue("CODIGOEMPRESA")});
    params.push_back({"CODIGOPATRIMONIOOBJ", Value(static_cast<long long>(codigo))});
    db.ExecutarSQLDireto(sql, params);
}

} // namespace

TOvexDMPatrimonioObjCtb::TOvexDMPatrimonioObjCtb(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefPatrimonioObjCtb()) {}

void TOvexDMPatrimonioObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                               kestro::app::Context&) {
    if (modules.Contains(kestro::app::ModuloPatrimonio)) {
        kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObjCtb");
        a.Category = "999 Antigo Patrimonial\\02 Movimentos\\01 Item";
        a.Caption = "Item";
        a.MenuIndex = 1;
        a.ImageIndex = 232;
        a.VerificaSelecao = "CodigoEmpresa";
    }
    if (modules.Contains(kestro::app::ModuloFiscal)) {
        kestro::app::TnAction& a = list.Add("TOvexDMPatrimonioObjCtb");
        a.Category = "02 Movimentos\\01 Item";
        a.Caption = "Item";
        a.MenuIndex = 1;
        a.CriarMenu = false;
        a.VerificaSelecao = "CodigoEmpresa";
    }
}

// --- context of the row

int TOvexDMPatrimonioObjCtb::Empresa() const {
    // The const_cast is needed because nClientDataSet() is not const; the field is only read.
    const TnField& f = const_cast<TOvexDMPatrimonioObjCtb*>(this)->nClientDataSet().FieldByName("CODIGOEMPRESA");
    // A row without a company yet, such as one just begun, uses the company of the current
    // selection.
    return f.IsNull() ? int(ValorSelecao("CODIGOEMPRESA").AsInteger()) : int(f.AsInteger());
}

// Returns 0 while no branch is chosen, which the suggestions take as a reason to do nothing.
int TOvexDMPatrimonioObjCtb::Estab() const {
    const TnField& f = const_cast<TOvexDMPatrimonioObjCtb*>(this)->nClientDataSet().FieldByName("CODIGOESTAB");
    return f.IsNull() ? 0 : int(f.AsInteger());
}

std::int64_t TOvexDMPatrimonioObjCtb::Conta() const {
    const TnField& f = const_cast<TOvexDMPatrimonioObjCtb*>(this)->nClientDataSet().FieldByName("CONTACTB");
    return f.IsNull() ? 0 : f.AsInteger();
}

// An account not chosen yet counts as one without charge, and the first test spares the account
// lookup in that case.
bool TOvexDMPatrimonioObjCtb::ContaComEncargo() {
    return Conta() != 0 && pack::ControleContaCtb(GetContext()).AsInteger(Empresa(), Conta(), "TipoEncargo") > 1;
}

kestro::Date TOvexDMPatrimonioObjCtb::InicioExercicio() const {
    // The item's own branch decides, not the first branch of the company.
    return pack::ControleEstab(GetContext()).AsDateTime(Empresa(), Estab(), "DataInicialExerc");
}

bool TOvexDMPatrimonioObjCtb::UsaGarantia() const {
    return pack::ControleEstab(GetContext()).AsBoolean(Empresa(), Estab(), "UsaControleGarantia");
}

// Asks for both kinds of calculation that ProcurarApuracao tells apart by its last argument;
// finding either one closes the date for the item.
bool TOvexDMPatrimonioObjCtb::Apurado(kestro::Date data) const {
    const pack::TOvexDMControleApuracao& apuracao = pack::ControleApuracao(GetContext());
    return apuracao.ProcurarApuracao(Empresa(), data, true) || apuracao.ProcurarApuracao(Empresa(), data, false);
}

// The answer is cached per company because ConfigurarCampo asks for it again on every field change
// that triggers it. LimparChaveConfig forces a new reading.
bool TOvexDMPatrimonioObjCtb::GetContabilizaPorItem() {
    const std::string chave = std::to_string(Empresa());
    if (chave != FChaveContabilizaItem) {
        const Value tipo = GetContext().Db().PegarValorCampo("CFGEMPRESAPAT", "TIPOCONTABILIZACAO",
                                                             "CODIGOEMPRESA = :CODIGOEMPRESA",
                                                             {{"CODIGOEMPRESA", Empresa()}});
        // A missing or null setting reads as 1 and so means not by item; only 2 turns the option
        // on.
        FContabilizaPorItem = tipo.AsInteger(1) == 2;
        // Set after the query, so that a failed reading is tried again rather than remembered.
        FChaveContabilizaItem = chave;
    }
    return FContabilizaPorItem;
}

// --- building

void TOvexDMPatrimonioObjCtb::DataModuleCreate() {
    TnClientDataSet& ds = nClientDataSet();
    // Entering a field remembers it for "Recalcular Campo".
    auto lembrar = [this](const char* nome, std::function<void(TnField&)> sugestao) {
        SetOnEnter(nome, [this, nome, sugestao](TnField& f) {
            // Recorded before the suggestion runs, so a field whose suggestion declines still
            // becomes the one to recalculate.
            FUltimoCampo = nome;
            sugestao(f);
        });
    };
    lembrar("NUMEROITEM", [this, &ds](TnField& f) {
        // Numbers run separately for each company, branch and account, so nothing can be suggested
        // until branch and account are known. A number already typed is kept.
        if (ds.State() != TnDataSetState::Insert || !f.IsNull() || Estab() == 0 || Conta() == 0) return;
        const std::string automatica =
            kestro::Trim(pack::ControleEstab(GetContext()).AsString(Empresa(), Estab(), "UsaNumeracaoAuto"));
        if (automatica != "1") return;
        f.SetValue(Value(static_cast<long long>(GetContext().Db().PegarProximoCodigo(
            "PATRIMONIOOBJCTB", "NUMEROITEM",
            "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB and CONTACTB = :CONTACTB", 0, 1,
            {{"CODIGOEMPRESA", Empresa()}, {"CODIGOESTAB", Estab()}, {"CONTACTB", Value(static_cast<long long>(Conta()))}}))));
    });
    // Suggests the addition number within one item number. It needs the item number filled first,
    // as that is part of the search.
    lembrar("NUMEROADICAO", [this, &ds](TnField& f) {
        const TnField& item = ds.FieldByName("NUMEROITEM");
        if (ds.State() != TnDataSetState::Insert || !f.IsNull() || Estab() == 0 || Conta() == 0 || item.IsNull())
            return;
        const kestro::db::NamedParams params{{"CODIGOEMPRESA", Empresa()},
                                             {"CODIGOESTAB", Estab()},
                                             {"CONTACTB", Value(static_cast<long long>(Conta()))},
                                             {"NUMEROITEM", item.Value()}};
        const std::string where = "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB and "
                                  "CONTACTB = :CONTACTB and NUMEROITEM = :NUMEROITEM";
        kestro::db::Database& db = GetContext().Db();
        const bool existe = db.PegarTemRegistro("PATRIMONIOOBJCTB", "NUMEROADICAO", where, params);
        // The first row of an item number gets addition 0; once any row exists, the next free code
        // is requested instead. An item number used for the first time therefore starts at 0, not
        // 1.
        f.SetValue(existe ? Value(static_cast<long long>(
                                db.PegarProximoCodigo("PATRIMONIOOBJCTB", "NUMEROADICAO", where, 0, 1, params)))
                          : Value(0));
    });
    lembrar("PERCENTENCARGO", [this](TnField& f) {
        // The account's own rate is offered, so the account has to be filled before this field is
        // entered.
        if (IsSugerir(f.FieldName()) && Conta() != 0)
            f.SetValue(pack::ControleContaCtb(GetContext()).AsFloat(Empresa(), Conta(), "TaxaEncargo"));
    });
    lembrar("VALORENCARGOACUM", [this](TnField& f) { SugerirEncargoAcumulado(f); });
    lembrar("DACONBASECALCULO", [this, &ds](TnField& f) {
        if (!Editando(ds)) return;
        // Credit rule 1 takes no calculation base: the field is zeroed and disabled on entry, and
        // ConfigurarAutoValor zeroes it again before saving.
        if (ds.FieldByName("DACONCREDITO").AsInteger() == 1) {
            f.SetValue(0.0);
            EdEnabledField("DACONBASECALCULO", false);
            return;
        }
        // On a new row zero counts as not filled and is replaced by the item's value. On an edited
        // row only null is, so a stored zero survives passing through the field.
        const bool vazio = f.IsNull() || (ds.State() == TnDataSetState::Insert && f.AsFloat() == 0);
        if (vazio) f.SetValue(ds.FieldByName("VALORPATRIMONIO").Value());
    });
    // The credit starts on the acquisition date unless another date was typed.
    lembrar("DATAINICIALCRED", [&ds](TnField& f) {
        if (Editando(ds) && f.IsNull()) f.SetValue(ds.FieldByName("DATALCTOPAT").Value());
    });
    lembrar("DATAFINALCRED", [&ds](TnField& f) {
        const TnField& inicio = ds.FieldByName("DATAINICIALCRED");
        // The end is computed from the start date, so it waits until that is known, and an end
        // already typed is not overwritten.
        if (!Editando(ds) || !f.IsNull() || inicio.IsNull()) return;
        const kestro::Date fim =
            pack::SugerirDataFinalCredito(int(ds.FieldByName("DACONCREDITO").AsInteger()), inicio.AsDate(),
                                          ds.FieldByName("PERCENTENCARGO").AsFloat());
        // An empty result means there is no end to suggest, and the field stays null for the
        // person to fill.
        if (fim != kestro::Date()) f.SetValue(Value(fim));
    });

    // An early warning only, given on leaving the field of a new row. The save is refused later by
    // ValidarNumeracao, which also covers edits and rows entered without a window.
    SetOnExit("NUMEROADICAO", [this, &ds](TnField& f) {
        const TnField& item = ds.FieldByName("NUMEROITEM");
        if (ds.State() != TnDataSetState::Insert || f.IsNull() || item.IsNull() || Estab() == 0 || Conta() == 0)
            return;
        const bool existe = GetContext().Db().PegarTemRegistro(
            "PATRIMONIOOBJCTB", "NUMEROADICAO",
            "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB and CONTACTB = :CONTACTB and "
            "NUMEROITEM = :NUMEROITEM and NUMEROADICAO = :NUMEROADICAO",
            {{"CODIGOEMPRESA", Empresa()},
             {"CODIGOESTAB", Estab()},
             {"CONTACTB", Value(static_cast<long long>(Conta()))},
             {"NUMEROITEM", item.Value()},
             {"NUMEROADICAO", f.Value()}});
        if (existe)
            if (kestro::ui::UserInterface* ui = GetContext().UI())
                ui->nMessageDlg("Já existe um item cadastrado com o mesmo número de Adição!",
                                kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::OK});
    });
    // An item acquired in the current exercise has no earlier charges. With an exercise starting
    // on 1 January, a date of 1 January or later zeroes the accumulated charge, while 31 December
    // of the year before leaves it as typed.
    SetOnExit("DATALCTOPAT", [this, &ds](TnField& f) {
        if (!Editando(ds) || f.IsNull()) return;
        const kestro::Date inicio = InicioExercicio();
        if (inicio != kestro::Date() && !(f.AsDate() < inicio)) ds.FieldByName("VALORENCARGOACUM").SetValue(0.0);
    });
    // These fields decide which others are enabled or required, so a change in any of them applies
    // the rules of ConfigurarCampo again.
    for (const char* nome : {"CONTACTB", "DATALCTOPAT", "BAIXADO", "DACONCREDITO", "CODIGOESTAB"})
        SetOnChange(nome, [this](TnField& f) { ChecarConfigurarCampo(f); });
}

void TOvexDMPatrimonioObjCtb::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    form.CriarToolButton("Recalcular Campo", "Recalcular valor do campo atual", 220,
                         {"actRecalcularCampo", [this] { actRecalcularCampo(); }}, "Ctrl+Return");
    form.CriarToolButton("CentroCusto", "Exibir centros de custo do item", 121,
                         {"actExibirDMCentroCusto", [this] { ExibirDMAuxiliar("TOvexDMPatrimonioObjCCusto"); }},
                         "Ctrl+F7");
    form.CriarToolButton("LocalFisico", "Exibir locais físicos do item", 122,
                         {"actExibirDMLocalFisico", [this] { ExibirDMAuxiliar("TOvexDMPatrimonioObjLFisico"); }},
                         "Ctrl+F8");
    // The action is kept in a member because actBaixarItem takes no argument and has to pass it on
    // to the process.
    FAcaoBaixar = &form.CriarToolButton("Baixar Item", "Baixar o item atual", 71,
                                        {"actBaixarItem", [this] { actBaixarItem(); }}, "");
    // The movements of the main plug-in, by name: without it their buttons say so.
    const auto movimento = [this, &form](const char* caption, const char* hint, int image, const char* acao,
                                         const char* classe) {
        // The button is created without a handler and given one on the next line: the handler
        // needs the address of its own action, which exists only after the creation.
        kestro::app::TnAction* propria = &form.CriarToolButton(caption, hint, image, {acao, nullptr}, "");
        // The name and the action are captured by value because the handler runs long after this
        // method, and its locals, are gone.
        propria->OnExecute = [this, classe, propria](kestro::app::TnAction&) { AbrirProcessoDoItem(classe, propria); };
    };
    movimento("Transferir Item", "Transferir o item atual para outra conta contábil ou filial", 72, "actTransferirItem",
              "TOvexDPTransfPatObjCtb");
    movimento("Cancelar Baixa", "Cancelar a baixa do item atual", 73, "actCancelarBaixaItem",
              "TOvexDPCancBaixarPatObjCtb");
    movimento("Cancelar Transferência", "Cancelar a transferência do item atual entre contas contábeis", 74,
              "actCancelarTransfItem", "TOvexDPCancTransfPatObjCtb");
}

void TOvexDMPatrimonioObjCtb::actBaixarItem() {
    // Opened with the button's action, as a person's run: the panel offers a sale or a loss.
    AbrirProcessoDoItem("TOvexDPBaixarPatObjCtb", FAcaoBaixar);
}

// Common path for write-off, transfer and their cancellations: settle the current row, create the
// process by class name, give it company and item, then show it.
void TOvexDMPatrimonioObjCtb::AbrirProcessoDoItem(const char* classe, kestro::app::TnAction* acao) {
    TnClientDataSet& ds = nClientDataSet();
    // A row still being inserted is not in the database yet, so there is no stored item for a
    // process to work on.
    if (!ds.Active() || ds.IsEmpty() || ds.State() == TnDataSetState::Insert)
        throw kestro::Exception("Selecione o item.");
    // Pending edits are saved before the process is created, so that it works on what the person
    // sees. If the post throws, nothing is opened.
    if (Editando(ds)) ds.Post();
    kestro::TnDataModulePtr dm = GetContext().CriarDMNovo(classe, acao);
    auto* processo = dynamic_cast<kestro::TnDMPowerParam*>(dm.get());
    // The cast also gives null when no module was created, so an unknown class and one of the
    // wrong kind end in the same message.
    if (!processo) throw kestro::Exception("Movimentação de itens indisponível.");
    // The parameters are set before the window is presented, so it opens with the item already in
    // place.
    processo->SetFecharDepoisExecutar(true);
    processo->SetParam("pCodigoEmpresa", std::to_string(Empresa()));
    processo->SetParam("pCodigoPatrimonioObjCtb", ds.FieldByName("CODIGOPATRIMONIOOBJCTB").AsString());
    // The process's own window, modal; it refreshes this register after its run.
    GetContext().Apresentar(*processo, true);
}

std::string TOvexDMPatrimonioObjCtb::DepoisCriarFiltro(std::string_view field, const std::string& filtro) {
    const std::string base = TnDMClientDataSet::DepoisCriarFiltro(field, filtro);
    // The account list is narrowed to accounts with a nonzero CONTAIMOB, null counting as zero.
    // ValidarConta applies the same rule to an account typed by hand, so the two must stay in
    // agreement.
    return kestro::SameText(field, "CONTACTB") ? base + " and coalesce(CONTAIMOB, 0) <> 0" : base;
}

void TOvexDMPatrimonioObjCtb::actRecalcularCampo() {
    TnClientDataSet& ds = nClientDataSet();
    if (FUltimoCampo.empty() || !Editando(ds)) return;
    // A copy, because the handler started by CampoEnter assigns FUltimoCampo while the name is
    // still in use.
    const std::string campo = FUltimoCampo;
    // Most suggestions fill only an empty field, so without clearing it first the old value would
    // be kept and nothing recalculated.
    ds.FieldByName(campo).Clear();
    CampoEnter(campo);
}

void TOvexDMPatrimonioObjCtb::nClientDataSetBeforeInsert(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    // Stops the insertion before a row exists when the company's configuration is not in place;
    // the company comes from the selection, as there is no new row to read it from.
    pack::ExigirConfiguracaoPat(GetContext(), int(ValorSelecao("CODIGOEMPRESA").AsInteger()));
}

// --- field rules

void TOvexDMPatrimonioObjCtb::ConfigurarCampo(kestro::TnField*) {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return;
    // The rate can be typed only when the account carries a charge.
    const bool encargo = ContaComEncargo();
    EdEnabledField("PERCENTENCARGO", encargo);
    const kestro::Date inicio = InicioExercicio();
    const TnField& data = ds.FieldByName("DATALCTOPAT");
    // Accumulated charges make sense only for an item acquired before the exercise began. The null
    // test comes first, so that an empty date is not compared.
    EdEnabledField("VALORENCARGOACUM", encargo && !data.IsNull() && data.AsDate() < inicio);
    EdEnabledField("DATAGARANTIA", UsaGarantia());
    const std::int64_t dacon = ds.FieldByName("DACONCREDITO").AsInteger();
    // Rules 2 to 5 take a calculation base, whereas the credit dates below apply to 2 to 6. Rule 6
    // therefore requires dates but has its base kept at zero.
    EdEnabledField("DACONBASECALCULO", dacon >= 2 && dacon <= 5);
    const bool porItem = GetContabilizaPorItem();
    // The charge account is enabled and required under the same condition: a required field that
    // could not be edited would block the save.
    EdEnabledField("CONTACTBENCARGO", porItem);
    EdRequiredField("CONTACTBENCARGO", porItem);
    const bool credito = dacon >= 2 && dacon <= 6;
    for (const char* nome : {"DATAINICIALCRED", "DATAFINALCRED"}) {
        EdEnabledField(nome, credito);
        EdRequiredField(nome, credito);
    }
}

void TOvexDMPatrimonioObjCtb::ConfigurarAutoValor() {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || !Editando(ds)) return;
    const bool inserindo = ds.State() == TnDataSetState::Insert;
    // Opening a row for edit without changing it leaves the user and time of the last real change.
    if (inserindo || ds.Modified()) {
        ds.FieldByName("CODIGOUSUARIO").SetValue(Value(static_cast<long long>(GetContext().GetGlobals().CodigoUsuario())));
        ds.FieldByName("DATAHORAUSUARIO").SetValue(Value(GetContext().GetClock().Now()));
    }
    // How a row came to be is set once: an edit never turns a process's item into a typed one.
    if (inserindo) {
        // 3 marks an imported row and 2 one typed in the register.
        ds.FieldByName("ORIGEMDADO").SetValue(Importacao() ? 3 : 2);
        // An import keeps its TIPOENTRADA as it came, even empty; a typed row without one receives
        // 1.
        if (!Importacao() && ds.FieldByName("TIPOENTRADA").IsNull()) ds.FieldByName("TIPOENTRADA").SetValue(1);
    }
    const std::int64_t dacon = ds.FieldByName("DACONCREDITO").AsInteger();
    // Rules 1 and 6 have no base of their own, so an amount left over from an earlier choice of
    // rule is removed. The comparison with zero avoids marking an already correct row as changed.
    if ((dacon == 1 || dacon == 6) && ds.FieldByName("DACONBASECALCULO").AsFloat() != 0)
        ds.FieldByName("DACONBASECALCULO").SetValue(0.0);
    TnField& descricao = ds.FieldByName("DESCRPATRIMONIO");
    // An imported row without a description gets a visible placeholder.
    if (Importacao() && kestro::Trim(descricao.AsString()).empty()) descricao.SetValue("*** Importacao ***");
    // The remaining defaults are for typed rows; imported ones are left with the values they
    // brought.
    if (Importacao()) return;
    // Both fields must be empty for the zeros to go in: if either was filled, neither is touched.
    // An account with a charge is left out, so that a missing rate is not silently taken as zero
    // here.
    if (Conta() != 0 && !ContaComEncargo() && ds.FieldByName("PERCENTENCARGO").IsNull() &&
        ds.FieldByName("VALORENCARGOACUM").IsNull()) {
        ds.FieldByName("PERCENTENCARGO").SetValue(0.0);
        ds.FieldByName("VALORENCARGOACUM").SetValue(0.0);
    }
    // A branch that does not control warranties should not keep a date from before the branch was
    // changed. With no branch chosen the setting is unknown, and the date stays.
    if (Estab() != 0 && !UsaGarantia() && !ds.FieldByName("DATAGARANTIA").IsNull()) ds.FieldByName("DATAGARANTIA").Clear();
    // MontarTextoAux recognises a written-off item by "1", so a new item starts with "0".
    if (ds.FieldByName("BAIXADO").IsNull()) ds.FieldByName("BAIXADO").SetValue("0");
}

// Proposes the charges accumulated from the acquisition to the start of the exercise. It works
// from value, rate and date, and gives up quietly if one of them is missing.
void TOvexDMPatrimonioObjCtb::SugerirEncargoAcumulado(TnField& f) {
    TnClientDataSet& ds = nClientDataSet();
    const TnField& valor = ds.FieldByName("VALORPATRIMONIO");
    const TnField& percentual = ds.FieldByName("PERCENTENCARGO");
    const TnField& data = ds.FieldByName("DATALCTOPAT");
    // On a new row whose value was changed, the amount is computed again even if the field is
    // filled, because the earlier suggestion may rest on the previous value. In an edit only an
    // empty field is filled.
    const bool valorNovo = ds.State() == TnDataSetState::Insert && Alterado(valor);
    if (!(valorNovo || (f.IsNull() && Editando(ds)))) return;
    if (valor.IsNull() || percentual.IsNull() || data.IsNull()) return;
    // The field holds two decimals: the person sees what will be stored.
    f.SetValue(kestro::RoundValor(
        pack::SugerirEncargoAcumulado(valor.AsFloat(), percentual.AsFloat(), data.AsDate(), InicioExercicio()), 2));
}

// --- checks

void TOvexDMPatrimonioObjCtb::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // Nulls become zero before the inherited checks run. For a new item the zero in
    // CODIGOPATRIMONIOOBJ is a placeholder: InserirObjetoPat supplies the real code when the row
    // is written.
    for (const char* nome : {"CODIGOPATRIMONIOOBJ", "PERCENTENCARGO", "VALORENCARGOACUM"})
        if (ds.FieldByName(nome).IsNull()) ds.FieldByName(nome).SetValue(0);
    TnDMClientDataSet::ValidarDado();
    // The posting window protects what was posted, whoever fills the register.
    pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATALCTOPAT");
    const std::int64_t quantidade = ds.FieldByName("QUANTIDADE").AsInteger();
    // The accepted range is 1 up to nine digits, so an item of zero units cannot be saved.
    if (quantidade < 1 || quantidade > 999999999) throw EnField("QUANTIDADE", "Quantidade inválida!");
    // Tested in cents, so an amount such as 0.004, above zero as a number, is still refused as no
    // value at all.
    if (kestro::EmCentavos(ds.FieldByName("VALORPATRIMONIO").AsFloat()) <= 0)
        throw EnField("VALORPATRIMONIO", "Valor do item deve ser maior que zero.");
    if (ds.FieldByName("PERCENTENCARGO").AsFloat() < 0)
        throw EnField("PERCENTENCARGO", "O percentual do encargo não pode ser negativo.");
    const double acumulado = ds.FieldByName("VALORENCARGOACUM").AsFloat();
    if (acumulado < 0) throw EnField("VALORENCARGOACUM", "O encargo acumulado não pode ser negativo.");
    // An item may be fully charged but no further: with a value of 1000.00, an accumulated 1000.00
    // passes and 1000.01 is refused.
    if (kestro::EmCentavos(acumulado) > kestro::EmCentavos(ds.FieldByName("VALORPATRIMONIO").AsFloat()))
        throw EnField("VALORENCARGOACUM", "O encargo acumulado não pode ser maior do que o valor do item.");
    if (ds.FieldByName("DACONBASECALCULO").AsFloat() < 0)
        throw EnField("DACONBASECALCULO", "O valor da base de cálculo não pode ser negativo.");
    const TnField& inicioCred = ds.FieldByName("DATAINICIALCRED");
    const TnField& fimCred = ds.FieldByName("DATAFINALCRED");
    // The order is checked only when both dates are filled; a credit that starts and ends on the
    // same day is accepted.
    if (!inicioCred.IsNull() && !fimCred.IsNull() && fimCred.AsDate() < inicioCred.AsDate())
        throw EnField("DATAFINALCRED", "A data final do crédito não pode ser anterior à data inicial do crédito.");
    // Only a new row has its account checked against the chart. An edit goes through without this
    // test, even when it changes the account.
    if (ds.State() == TnDataSetState::Insert) ValidarConta();
    if (ds.FieldByName("DACONCREDITO").AsInteger() == 6 && !ContaComEncargo())
        throw EnField("DACONCREDITO", "Para utilizar a regra da DACON igual a \"Depreciação\" a conta contábil deve "
                                      "obrigatoriamente, possuir encargo!");
    // The numbering and change checks query the database, so they come after the checks on the
    // row's own values. ValidarAlteracao is last because it also sets the state used after the
    // save.
    ValidarNumeracao();
    ValidarAlteracao();
}

void TOvexDMPatrimonioObjCtb::ValidarConta() {
    TnClientDataSet& ds = nClientDataSet();
    const kestro::Values conta = GetContext().Db().PegarValoresCampo(
        "PLANOESPEC", "CONTAIMOB, TIPOCONTA", "CODIGOEMPRESA = :CODIGOEMPRESA and CONTACTB = :CONTACTB",
        {{"CODIGOEMPRESA", Empresa()}, {"CONTACTB", ds.FieldByName("CONTACTB").Value()}});
    // An account missing from the chart gives null here and is refused with the same message as
    // one that is not for assets.
    if (conta[0].IsNull() || conta[0].AsInteger() == 0)
        throw EnField("CONTACTB", "A conta contábil deve ser uma conta patrimonial!");
    // Kind 1 is a summary account and takes no items; an account with no kind is refused as well.
    if (conta[1].IsNull() || conta[1].AsInteger() == 1)
        throw EnField("CONTACTB", "A conta contábil não deve ser sintética!");
}

void TOvexDMPatrimonioObjCtb::ValidarNumeracao() {
    // Item and addition numbers name the item to the person: one item per number.
    TnClientDataSet& ds = nClientDataSet();
    const bool novo = ds.State() == TnDataSetState::Insert;
    bool mudou = novo;
    for (const char* nome : {"CODIGOESTAB", "CONTACTB", "NUMEROITEM", "NUMEROADICAO"})
        mudou = mudou || Alterado(ds.FieldByName(nome));
    // A row whose four identifying fields did not change is not compared again, so an edit to its
    // description, for example, is not held up by the numbering.
    if (!mudou) return;
    kestro::db::NamedParams params{{"CODIGOEMPRESA", Empresa()},
                                   {"CODIGOESTAB", Estab()},
                                   {"CONTACTB", Value(static_cast<long long>(Conta()))},
                                   {"NUMEROITEM", ds.FieldByName("NUMEROITEM").Value()},
                                   {"NUMEROADICAO", ds.FieldByName("NUMEROADICAO").Value()}};
    std::string where = "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB and CONTACTB = :CONTACTB "
                        "and NUMEROITEM = :NUMEROITEM and NUMEROADICAO = :NUMEROADICAO";
    if (!novo) {
        where += " and CODIGOPATRIMONIOOBJCTB <> :ITEM";
        // An edited row is already stored and would find itself, so its own code is excluded. A
        // new row has no stored counterpart to exclude.
        params.push_back({"ITEM", ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Value()});
    }
    if (GetContext().Db().PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", where, params))
        throw EnField("NUMEROADICAO", "Já existe um item cadastrado com o mesmo número de Adição!");
}

// Goes through the fields in dataset order and returns the first protected one that changed, so
// the messages can name it. The pointer belongs to the dataset and is meant for immediate use;
// null means no protected field changed.
const TnField* TOvexDMPatrimonioObjCtb::PrimeiroCampoProtegidoAlterado() const {
    const TnClientDataSet& ds = const_cast<TOvexDMPatrimonioObjCtb*>(this)->nClientDataSet();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TnField& f = ds.Fields(i);
        if (Contem(CamposProtegidos, f.FieldName()) && Alterado(f)) return &f;
    }
    return nullptr;
}

void TOvexDMPatrimonioObjCtb::ValidarAlteracao() {
    TnClientDataSet& ds = nClientDataSet();
    const bool novo = ds.State() == TnDataSetState::Insert;
    const TnField& data = ds.FieldByName("DATALCTOPAT");
    // Moving an item out of a calculated month changes that month's charges as much as moving it in.
    bool apurado = !data.IsNull() && Apurado(data.AsDate());
    // Take an item moved from a calculated March to an open April: the new date alone would pass,
    // and only the old one shows that March is affected.
    if (!novo && !data.OldValue().IsNull()) apurado = apurado || Apurado(data.OldValue().AsDate());
    // Saving in a calculated period does not open the share registers afterwards.
    FMostrarDMAux = !apurado;
    if (apurado) {
        // A new item always adds to the period, so it is refused outright. An existing one may
        // still change fields outside CamposProtegidos, such as its description.
        if (novo) throw EnField("CODIGOPATRIMONIOOBJCTB", MsgPeriodoApurado);
        if (const TnField* f = PrimeiroCampoProtegidoAlterado())
            throw EnField(f->FieldName(), fmt::format("Não é possível alterar \"{}\" em períodos apurados.",
                                                      f->DisplayLabel()));
    }
    if (!novo) {
        const kestro::db::NamedParams chave{{"CODIGOEMPRESA", Empresa()},
                                            {"ITEM", ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Value()}};
        kestro::db::Database& db = GetContext().Db();
        // After a write-off the protected fields are frozen, since the write-off was computed from
        // them; the other fields can still be corrected.
        if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ",
                                "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM", chave))
            if (const TnField* f = PrimeiroCampoProtegidoAlterado())
                throw EnField(f->FieldName(), fmt::format("Não é possível alterar \"{}\" em itens que contenham "
                                                          "alguma baixa.",
                                                          f->DisplayLabel()));
        // Stricter than the write-off rule: an item that gave origin to others refuses any edit,
        // whichever field was changed.
        if (db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                                "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTBORI = :ITEM", chave))
            throw EnField("CODIGOPATRIMONIOOBJCTB", MsgOrigem);
    }
    VerificarAlteracaoCabecalho();
}

void TOvexDMPatrimonioObjCtb::VerificarAlteracaoCabecalho() {
    // Cleared on each call, so that an earlier save does not decide for this one. It stays false
    // when the branch uses neither cost centres nor locations.
    FAtualizarCabecalho = false;
    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    if (!estab.AsBoolean(Empresa(), Estab(), "UtilCentroCusto") && !estab.AsBoolean(Empresa(), Estab(), "UtilLocalFisico"))
        return;
    TnClientDataSet& ds = nClientDataSet();
    for (const char* nome : CamposCabecalho)
        if (Alterado(ds.FieldByName(nome))) {
            FAtualizarCabecalho = true;
            return;
        }
}

void TOvexDMPatrimonioObjCtb::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // The posting window applies to stored rows; one still being inserted was never posted.
    if (ds.State() != TnDataSetState::Insert)
        pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATALCTOPAT");
    const TnField& data = ds.FieldByName("DATALCTOPAT");
    if (!data.IsNull() && Apurado(data.AsDate())) throw EnField("CODIGOPATRIMONIOOBJCTB", MsgPeriodoApurado);
    // A row that was never saved has no write-offs, derived items or linked entries, so the
    // searches below are skipped.
    if (ds.State() == TnDataSetState::Insert) return;
    const kestro::db::NamedParams chave{{"CODIGOEMPRESA", Empresa()},
                                        {"ITEM", ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Value()}};
    kestro::db::Database& db = GetContext().Db();
    // Write-offs and the items made from this one are computed from it: it stays while they do.
    if (db.PegarTemRegistro("PATRIMONIOOBJBAIXA", "SEQ",
                            "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :ITEM", chave))
        throw EnField("CODIGOPATRIMONIOOBJCTB", "Não é possível excluir itens que contenham alguma baixa.");
    if (db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                            "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJCTBORI = :ITEM", chave))
        throw EnField("CODIGOPATRIMONIOOBJCTB",
                      "Não é possível excluir itens que deram origem a outros itens (transferência ou aglutinação)!");
    const kestro::Values ciap = db.PegarValoresCampo(
        "LCTOBEM", "CHAVELCTOBEM, DESCRBEM",
        "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOESTAB = :CODIGOESTAB and CODIGOPATRIMONIOOBJCTB = :ITEM",
        {{"CODIGOEMPRESA", Empresa()}, {"CODIGOESTAB", Estab()}, {"ITEM", ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Value()}});
    // A null key means no entry is linked. The key is tested, not the description, because a
    // linked entry may have no description.
    if (!ciap[0].IsNull()) {
        // Any linked entry keeps the item, with or without a description.
        const std::string texto = fmt::format(
            "Existem lançamentos no \"CIAP - Cadastro de Bens\" vinculados a este Item!\n\nNúmero do Bem: {}\n"
            "Descrição: {}\n\nPara poder excluir este Item, primeiramente deverá ser excluído o Bem no \"CIAP - "
            "Cadastro de Bens\".",
            ciap[0].AsInteger(), ciap[1].IsNull() ? std::string() : ciap[1].AsString());
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nMessageDlg(texto, kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::OK});
        // Outside the window test on purpose of effect: the deletion stops with or without a user
        // interface. Abort follows a message already shown, so it brings no text of its own.
        kestro::Abort();
    }
}

// --- the header, in the item's write

void TOvexDMPatrimonioObjCtb::nDataSetProviderBeforeUpdateRecord(TnDelta& delta, bool& applied) {
    // The header is written before the item because a new item must carry the header's code, which
    // goes into the delta here ahead of the item's own insert. An update keeps the code it has and
    // only refreshes the header.
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(delta, applied);
    // Imported items get their header too: an item without one would vanish from the register.
    if (delta.UpdateKind() == TnUpdateKind::Insert) delta.SetNewValue("CODIGOPATRIMONIOOBJ", Value(static_cast<long long>(InserirObjetoPat(delta))));
    else if (delta.UpdateKind() == TnUpdateKind::Modify) AlterarObjetoPat(delta);
}

void TOvexDMPatrimonioObjCtb::nDataSetProviderAfterUpdateRecord(TnDelta& delta) {
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(delta);
    // Deletion waits until the item row is gone: ExcluirObjetoPat looks for remaining items of the
    // header, and the deleted one would otherwise be found and keep the header alive.
    if (delta.UpdateKind() == TnUpdateKind::Delete) ExcluirObjetoPat(delta);
}

std::int64_t TOvexDMPatrimonioObjCtb::GetCodigoObj(int empresa) {
    const std::string chave = std::to_string(empresa);
    // Once per company the generator is checked against headers written before it.
    const std::int64_t codigo = pack::ProximoCodigoObjeto(GetContext(), empresa, chave != FChaveConfigObj);
    // Recorded after the code was obtained, so a failure leaves the check to be done next time.
    // Only the last company is remembered; alternating between two companies repeats the check at
    // each switch.
    FChaveConfigObj = chave;
    return codigo;
}

// To be called when the company configuration may have changed: the next use reads the accounting
// option and checks the code generator again.
void TOvexDMPatrimonioObjCtb::LimparChaveConfig() {
    FChaveConfigObj.clear();
    FChaveContabilizaItem.clear();
}

std::int64_t TOvexDMPatrimonioObjCtb::InserirObjetoPat(const TnDelta& delta) {
    const std::int64_t codigo = GetCodigoObj(int(delta.FieldValue("CODIGOEMPRESA").AsInteger()));
    std::vector<std::string> colunas, marcas;
    // Column names and parameter marks come from one loop over one array, so their positions
    // cannot drift apart.
    for (const char* c : ColunasObjeto) {
        colunas.emplace_back(c);
        marcas.push_back(std::string(":") + c);
    }
    // Built on the first call and reused. This works because the text depends only on the constant
    // column list, not on the item.
    static const std::string sql = fmt::format("insert into PATRIMONIOOBJ ({}) values ({})", kestro::Join(colunas, ","),
                                               kestro::Join(marcas, ","));
    kestro::db::NamedParams params;
    for (const char* c : ColunasObjeto) {
        // The new code takes the place of the delta's value, which is still the placeholder for a
        // row being inserted.
        if (kestro::SameText(c, "CODIGOPATRIMONIOOBJ")) params.push_back({c, Value(static_cast<long long>(codigo))});
        else params.push_back({c, ValorObjeto(delta, c)});
    }
    GetContext().Db().ExecutarSQLDireto(sql, params);
    FCodigoPatObj = codigo;
    return codigo;
}

// Chooses how much of the header an edited item may rewrite, according to how many items use it.
void TOvexDMPatrimonioObjCtb::AlterarObjetoPat(const TnDelta& delta) {
    kestro::db::Database& db = GetContext().Db();
    const std::int64_t codigo = delta.FieldValue("CODIGOPATRIMONIOOBJ").AsInteger();
    const kestro::db::NamedParams chave{{"CODIGOEMPRESA", delta.FieldValue("CODIGOEMPRESA")},
                                        {"CODIGOPATRIMONIOOBJ", Value(static_cast<long long>(codigo))}};
    // The count includes the item being saved, so 1 means the header is its own.
    const std::int64_t itens = db.PegarValorCampo("PATRIMONIOOBJCTB", "count(*)",
                                                  "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = "
                                                  ":CODIGOPATRIMONIOOBJ",
                                                  chave)
                                   .AsInteger();
    // A generic lambda, since the two column arrays have different sizes and therefore different
    // types. The key columns are left out of the assignments.
    auto atribuicoes = [](const auto& colunas) {
        std::vector<std::string> partes;
        for (const char* c : colunas)
            if (!kestro::SameText(c, "CODIGOEMPRESA") && !kestro::SameText(c, "CODIGOPATRIMONIOOBJ"))
                partes.push_back(fmt::format("{0} = :{0}", c));
        return kestro::Join(partes, ", ");
    };
    const char* const condicao = " where CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = :CODIGOPATRIMONIOOBJ";
    // A header with a single item follows it in full, with eleven columns updated. With three
    // items only the five descriptive columns are written, so that one item's quantity or value
    // does not replace those of the whole object.
    if (itens <= 1) {
        static const std::string sql = "update PATRIMONIOOBJ set " + atribuicoes(ColunasObjeto) + condicao;
        ExecutarObjeto(db, sql, delta, ColunasObjeto, codigo);
        return;
    }
    static const std::string sql = "update PATRIMONIOOBJ set " + atribuicoes(ColunasObjetoCompartilhado) + condicao;
    ExecutarObjeto(db, sql, delta, ColunasObjetoCompartilhado, codigo);
    // The object's own item (the one no other item came from) carries the acquisition date.
    if (delta.FieldValue("CODIGOPATRIMONIOOBJCTBORI").IsNull() && !delta.FieldValue("DATALCTOPAT").IsNull()) {
        // Starts from a copy of the key parameters, as the condition in the statement is the same
        // and only the date is added.
        kestro::db::NamedParams params = chave;
        params.push_back({"DATALCTOPAT", delta.FieldValue("DATALCTOPAT")});
        db.ExecutarSQLDireto(std::string("update PATRIMONIOOBJ set DATALCTOPAT = :DATALCTOPAT") + condicao, params);
    }
}

void TOvexDMPatrimonioObjCtb::ExcluirObjetoPat(const TnDelta& delta) {
    kestro::db::Database& db = GetContext().Db();
    // In a deletion the row's values are the old ones, so the keys are taken from OldValue.
    const kestro::db::NamedParams item{{"CODIGOEMPRESA", delta.OldValue("CODIGOEMPRESA")},
                                       {"ITEM", delta.OldValue("CODIGOPATRIMONIOOBJCTB")}};
    // The item's shares and percentages mean nothing without it.
    for (const char* tabela : {"PATRIMONIOOBJCCUSTO", "PATRIMONIOOBJLFISICO", "PATRIMONIOOBJPERC"})
        db.ExecutarSQLDireto(fmt::format("delete from {} where CODIGOEMPRESA = :CODIGOEMPRESA and "
                                         "CODIGOPATRIMONIOOBJCTB = :ITEM",
                                         tabela),
                             item);
    const kestro::db::NamedParams chave{{"CODIGOEMPRESA", delta.OldValue("CODIGOEMPRESA")},
                                        {"CODIGOPATRIMONIOOBJ", delta.OldValue("CODIGOPATRIMONIOOBJ")}};
    const char* const where = "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOPATRIMONIOOBJ = :CODIGOPATRIMONIOOBJ";
    // The header goes only with its last item. If two items shared it and one was deleted, the
    // search finds the other and the header stays.
    if (!db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB", where, chave))
        db.ExecutarSQLDireto(std::string("delete from PATRIMONIOOBJ where ") + where, chave);
}

// --- after the save

void TOvexDMPatrimonioObjCtb::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    const bool mostrar = FMostrarDMAux && !Importacao();
    // The flag holds for one save. It is copied, then restored to true before any return, so a
    // save in a calculated period does not silence the next one.
    FMostrarDMAux = true;
    if (!mostrar) return;
    pack::TnDMControleEstab& estab = pack::ControleEstab(GetContext());
    // The cost-centre register is shown first, then the location one, each only if the branch uses
    // it. Both can open after a single save.
    if (estab.AsBoolean(Empresa(), Estab(), "UtilCentroCusto")) ExibirDMAuxiliar("TOvexDMPatrimonioObjCCusto");
    if (estab.AsBoolean(Empresa(), Estab(), "UtilLocalFisico")) ExibirDMAuxiliar("TOvexDMPatrimonioObjLFisico");
}

// Opens a share register for the current item. ValidarDado of that register and its closing test
// then measure the rows against the item set here.
void TOvexDMPatrimonioObjCtb::ExibirDMAuxiliar(const std::string& className) {
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active() || ds.RecordCount() == 0) return;
    // The person reads the register's name, never its class.
    const std::string nome = kestro::SameText(className, "TOvexDMPatrimonioObjCCusto")   ? "Centro de Custo"
                             : kestro::SameText(className, "TOvexDMPatrimonioObjLFisico") ? "Local Físico"
                                                                                         : "a tabela auxiliar";
    const std::string erro =
        "Não é possível chamar a tabela auxiliar do item!\nVerifique a permissão de acesso para " + nome + ".";
    // The class is looked up before creation, so that an absent register produces the readable
    // message instead of whatever a failed creation would give.
    if (!GetContext().Classes().Find(className)) throw kestro::Exception(erro);
    // An instance of its own: a window of the same register opened from the menu keeps its rows.
    kestro::TnDataModulePtr dm = GetContext().CriarDMNovo(className);
    auto* cabecalho = dynamic_cast<pack::TOvexDMObjetoCabecalho*>(dm.get());
    if (!cabecalho) throw kestro::Exception(erro);
    // Marks the register as opened for an item, not from the menu. That turns on its date
    // suggestion, the comparison of totals on closing and the automatic close.
    cabecalho->SetAcessoMenu(false);
    // Company, item and date are set before FiltrarDados below, which needs them to select the
    // item's rows.
    cabecalho->SetCodigoEmpresa(Empresa());
    cabecalho->SetCodigoPatrimonioObjCtb(ds.FieldByName("CODIGOPATRIMONIOOBJCTB").AsInteger());
    cabecalho->SetDataLctoPat(ds.FieldByName("DATALCTOPAT").AsDate());
    // The item's rows are the selection from the first reading on.
    cabecalho->FiltrarDados();
    cabecalho->CriarForm();
    cabecalho->AtualizarCabecalho();
    // An item without shares is offered a first row at once. If it is left untouched,
    // PodeFecharCadastro cancels it on closing.
    if (cabecalho->nClientDataSet().RecordCount() == 0) cabecalho->nClientDataSet().Append();
    GetContext().Apresentar(*cabecalho, true);
}

// --- status

std::string TOvexDMPatrimonioObjCtb::MontarTextoAux() {
    TnClientDataSet& ds = nClientDataSet();
    // Only a written-off item has a status to show; the others avoid the query.
    if (!ds.Active() || kestro::Trim(ds.FieldByName("BAIXADO").AsString()) != "1") return {};
    // An item may have several write-offs, and the inner select picks the latest date. If more
    // than one falls on that date, the first row returned supplies the text.
    const std::unique_ptr<kestro::db::SQLDataSet> rows = GetContext().Db().ExecutarSQL(
        "select P.TIPOBAIXA, P.DATABAIXA from PATRIMONIOOBJBAIXA P where P.CODIGOEMPRESA = :CODIGOEMPRESA and "
        "P.CODIGOPATRIMONIOOBJCTB = :ITEM and P.DATABAIXA = (select max(B.DATABAIXA) from PATRIMONIOOBJBAIXA B where "
        "B.CODIGOEMPRESA = :CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = :ITEM)",
        {{"CODIGOEMPRESA", Empresa()}, {"ITEM", ds.FieldByName("CODIGOPATRIMONIOOBJCTB").Value()}});
    if (rows->RecordCount() == 0) return {};
    const kestro::Values& baixa = rows->Row(0);
    if (baixa[0].IsNull() || baixa[1].IsNull()) return {};
    const char* prefixo = nullptr;
    switch (baixa[0].AsInteger()) {
    case 1: prefixo = "Vendido em: "; break;
    case 2: prefixo = "Perdido em: "; break;
    case 3: prefixo = "Transferido em: "; break;
    case 4: prefixo = "Aglutinado em: "; break;
    // An unknown kind gives an empty text rather than a date without explanation.
    default: return {};
    }
    return prefixo + baixa[1].AsDate().FormatBr();
}

KESTRO_REGISTER_CLASS(TOvexDMPatrimonioObjCtb, Register)

} // namespace ovex
