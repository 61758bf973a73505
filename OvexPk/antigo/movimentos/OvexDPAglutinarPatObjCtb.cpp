/*
 * Merges several legacy items into one new item and writes the sources off. The user describes the
 * new item and lists the sources in a grid, singly or by account, while row handlers check each
 * one and keep a summary of count and total. Executar only checks the panel; nothing is stored
 * before actGravarExecute. That step checks panel and sources again, asks for confirmation and
 * calls Aglutinar, which writes the new item, its shares and its links to the sources in one
 * movement and runs the write-off process for each source.
 */
#include "OvexPk/antigo/movimentos/OvexDPAglutinarPatObjCtb.h"

#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/antigo/OvexDMTransfMult.h"
#include "pack/config/DMControleEstab.h"
#include "pack/encargos/ControleContaCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/Globals.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/data/LookupSelecao.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Statement.h"
#include "kestro/ui/FormModel.h"

#include <fmt/format.h>

#include <set>

namespace ovex {

using kestro::EnParam;
using kestro::TnClientDataSet;
using kestro::TnFieldType;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// std::int64_t is long on some platforms and long long on others; the cast makes the same Value
// constructor apply on both.
Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

constexpr const char* Aba = "Aglutinar Item";

} // namespace

TOvexDPAglutinarPatObjCtb::TOvexDPAglutinarPatObjCtb(kestro::app::Context& context) : TnDMPowerParamTab(context) {}

void TOvexDPAglutinarPatObjCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                                 kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAglutinarPatObjCtb");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\06 Aglutinações\\";
    a.Caption = "Aglutinar Item";
    a.MenuIndex = 1;
    // Both company and branch must be selected, as the new item needs a branch of its own even
    // though its sources may come from several.
    a.VerificaSelecao = "CodigoEmpresa;CodigoEstab";
}

void TOvexDPAglutinarPatObjCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Aglutinar Item");
    // Counts up with each AddParam, so the order on the panel is the order of the calls; a new
    // parameter goes in at its place without renumbering the others.
    int ordem = 0;
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = ordem++});
    p.AddParam({.Alias = "pCodigoEstab", .Caption = "Filial", .Kind = TnParamKind::Estab, .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pDataLctoPat", .Caption = "Data da Aglutinação", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true, .Order = ordem++});
    // The lookup offers only non-synthetic asset accounts. It is a help in choosing, and
    // ValidarDado checks the account again, because the filter alone does not vouch for a typed
    // code.
    p.AddParam({.Alias = "pContaCtb", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .LookupFilter = "CONTAIMOB = 1 and TIPOCONTA <> 1", .Required = true,
                .Order = ordem++});
    // Cost centre and location are declared required, but whether each is active depends on the
    // branch: npqPowerParamParamChange switches them by its settings.
    p.AddParam({.Alias = "pCodigoCentroCusto", .Caption = "Centro de Custo", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOCENTROCUSTO", .Required = true, .Order = ordem++});
    p.AddParam({.Alias = "pCodigoLocalFisico", .Caption = "Local Físico", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOLOCALFISICO", .Required = true, .Order = ordem++});
    p.AddParam({.Alias = "pCodigoPessoa", .Caption = "Fornecedor", .Kind = TnParamKind::Inteiro, .Order = ordem++});
    p.AddParam({.Alias = "pNumeroNF", .Caption = "Número NF", .Kind = TnParamKind::Inteiro, .Dictionary = "DICNUMERICO",
                .Order = ordem++});
    p.AddParam({.Alias = "pDACONCredito",
                .Caption = "DACON",
                .Kind = TnParamKind::Combo,
                .Items = "Não Utiliza=1;12 Meses=2;24 Meses=3;48 meses=4;Lei 11.529/2007 - Integral=5;Depreciação=6",
                .Default = "1",
                .Required = true,
                .Order = ordem++});
    p.AddParam({.Alias = "pNumeroChap", .Caption = "Número da Chapeira", .Kind = TnParamKind::Inteiro,
                .Dictionary = "DICNUMERICO", .Order = ordem++});
    p.AddParam({.Alias = "pDataGarantia", .Caption = "Data da Garantia", .Kind = TnParamKind::Data,
                .Dictionary = "DICDATA", .Required = true, .Order = ordem++});
    // The limit of 300 is repeated in ValidarDado, which cuts the text, and in the size of the
    // grid's description column; change them together.
    p.AddParam({.Alias = "pDescricao", .Caption = "Descrição", .Kind = TnParamKind::Memo, .Dictionary = "DICMEMO",
                .Order = ordem++, .MaxLength = 300});
    // Only feeds the list and is no part of the new item, so it is not required and IncluirItem
    // empties it after use. The filter hides items already written off in full; the other
    // conditions are tested by VerificarItem.
    p.AddParam({.Alias = "pItemIncluir",
                .Caption = "Item a aglutinar",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .LookupFilter = "coalesce(BAIXADO, '0') <> '1'",
                .Hint = "Escolha o item e clique em \"Incluir Item\" para acrescentá-lo à lista da aba \"Aglutinar "
                        "Item\". Itens com encargos apurados não podem ser aglutinados.",
                .Order = ordem++});
}

void TOvexDPAglutinarPatObjCtb::DataModuleCreate() {
    SetNaoCriarTrans(true); // "Gravar" opens transaction 1 itself, once its question is answered
    SetMsgTreeExibir(true);
    SetDBGridOrdenar(false);
    SetDBGridReadOnly(false);
    SetDBGridConfirmaExclusao(false);
    SetTemAlteracao(false);
    TnClientDataSet& ds = nClientDataSet();
    ds.CreateDataSet({
        {.Name = "CodigoEmpresa", .Type = TnFieldType::Integer, .Visible = false},
        {.Name = "CodigoPatrimonioObjCtb", .Type = TnFieldType::Integer, .DisplayLabel = "Item"},
        {.Name = "ValorPatrimonio", .Type = TnFieldType::Float, .DisplayLabel = "Valor Patrimônio"},
        {.Name = "Descricao", .Type = TnFieldType::Text, .Size = 300, .DisplayLabel = "Descrição"},
    });
    ds.SetLogChanges(false);
    // Sorts the list by item, which is also the order in which Itens returns the sources and
    // Aglutinar writes them off.
    ds.SetIndexFieldNames("CodigoPatrimonioObjCtb");
    kestro::ConfigurarGridFields(Gerente());
    // The value is what the item still has, never typed: the merged item is their sum.
    Gerente().SetColunasEditaveis("CodigoPatrimonioObjCtb");
    SetarFocoColunaGrid("CodigoPatrimonioObjCtb");
    // Each row is checked as it comes; the rows of an account come checked already.
    ds.BeforePost = [this](TnClientDataSet& d) {
        // AdicionarObjetos disables the controls while it fills the list, and this handler takes
        // that as the sign to leave the row alone. Other code that posts with controls disabled
        // must fill and check its rows itself.
        if (d.ControlsDisabled()) return;
        const Value chave = d.FieldByName("CodigoPatrimonioObjCtb").Value();
        if (chave.IsNull()) throw kestro::Exception("Informe o item a aglutinar!");
        const TnOrigem origem = VerificarItem(chave.AsInteger());
        // While editing, the row's own record number is left out of the search, or it would be
        // found as its own duplicate. On insert the value is 0, so no stored row is left out.
        const int atual = d.State() == kestro::TnDataSetState::Edit ? d.RecNo() : 0;
        auto outro = d.CloneCursor();
        for (outro->First(); !outro->Eof(); outro->Next())
            if (outro->RecNo() != atual && !outro->FieldByName("CodigoPatrimonioObjCtb").IsNull() &&
                outro->FieldByName("CodigoPatrimonioObjCtb").AsInteger() == origem.Item)
                throw kestro::Exception(fmt::format("O item {} já está na lista!", origem.Item));
        // From here on the row is filled from the database: the user gives only the item code, and
        // company, description and remaining value follow from it.
        d.FieldByName("CodigoEmpresa").SetValue(int(ParamInteiro("pCodigoEmpresa")));
        d.FieldByName("Descricao").SetValue(pack::DescricaoItem(GetContext(), int(ParamInteiro("pCodigoEmpresa")),
                                                                origem.Item));
        d.FieldByName("ValorPatrimonio").SetValue(origem.Valor);
    };
    // Runs after a row is posted or deleted, so the summary follows the list. During a bulk add it
    // does nothing, which spares a recount for every row; AdicionarObjetos recounts once at its
    // end.
    const auto mudou = [this](TnClientDataSet& d) {
        if (d.ControlsDisabled()) return;
        CalcularResumo();
        SetTemAlteracao(true);
    };
    ds.AfterPost = mudou;
    ds.AfterDelete = mudou;

    FResumo.CreateDataSet({
        {.Name = "Quantidade", .Type = TnFieldType::Integer, .DisplayLabel = "Quantidade"},
        {.Name = "Somatorio", .Type = TnFieldType::Float, .DisplayLabel = "Somatório"},
    });
    FResumo.SetLogChanges(false);
    kestro::ConfigurarGridFields(FGerenteResumo);
    // Creates the summary's single row, with 0 items and a total of 0, so the summary grid is not
    // blank before the first item.
    CalcularResumo();

    if (kestro::TnProcessAction* gravar = FindAction("actGravar"))
        gravar->Hint = "Aglutina os itens da aba \"Aglutinar Item\" no novo item descrito acima";
    AddAction("actIncluirItem", "Incluir Item", "Acrescentar à lista o item escolhido", "Ctrl+I",
              [this] { IncluirItem(); });
    AddAction("actDeletarObjeto", "Deletar", "Deletar Item", "Ctrl+Del", [this] { actDeletarObjeto(); });
    AddAction("actAdicionarObjetos", "Adicionar itens de uma conta contábil", "Adicionar itens de uma conta contábil",
              "Ctrl+G", [this] { actAdicionarObjetos(); });
    // Setting up the panel does not count on a change event, so the handler is called once by hand
    // to bring the cost-centre and location parameters in line with the starting branch.
    npqPowerParamParamChange(npqPowerParam().Param("pCodigoEmpresa"));
}

void TOvexDPAglutinarPatObjCtb::DepoisConfigurar(kestro::ui::FormModel& form) {
    TnDMPowerParamTab::DepoisConfigurar(form);
    // The summary goes on the same tab as the list, so the user sees the total change while adding
    // items. FResumo and its field manager are passed by address and must live as long as the form
    // uses them; as members they do.
    AddResumo(CriarTab(Aba, "nClientDataSet"),
              {.Nome = "dbgResumo", .Caption = "Resumo das quantidades e valores", .DataSet = &FResumo,
               .Gerente = &FGerenteResumo});
}

// Lets the summary be found by name, ignoring case. A different name gives nullptr.
kestro::TnClientDataSet* TOvexDPAglutinarPatObjCtb::DataSetPorNome(std::string_view nome) {
    return kestro::SameText(nome, FResumo.Name()) ? &FResumo : nullptr;
}

// Reads the parameters as they stand now and not the fields that ValidarDado fills, so it also
// works while the panel is still being filled in.
bool TOvexDPAglutinarPatObjCtb::UsaCentroCusto() {
    return pack::ControleEstab(GetContext())
        .AsBoolean(int(ParamInteiro("pCodigoEmpresa")), int(ParamInteiro("pCodigoEstab")), "UtilCentroCusto");
}

bool TOvexDPAglutinarPatObjCtb::UsaLocalFisico() {
    return pack::ControleEstab(GetContext())
        .AsBoolean(int(ParamInteiro("pCodigoEmpresa")), int(ParamInteiro("pCodigoEstab")), "UtilLocalFisico");
}

// Changes to other parameters are ignored, as only company and branch decide which shares apply.
void TOvexDPAglutinarPatObjCtb::npqPowerParamParamChange(kestro::TnpqParamItem& item) {
    if (!kestro::SameText(item.Alias(), "pCodigoEmpresa") && !kestro::SameText(item.Alias(), "pCodigoEstab")) return;
    // Asked by the settings of the company and branch the new item goes to, which its shares follow.
    npqPowerParam().Param("pCodigoCentroCusto").SetAtivo(UsaCentroCusto());
    npqPowerParam().Param("pCodigoLocalFisico").SetAtivo(UsaLocalFisico());
}

// Copies the panel into the fields that Aglutinar writes from, then checks them. It has to run
// before each save: a field kept from an earlier call would store data the panel no longer shows.
void TOvexDPAglutinarPatObjCtb::ValidarDado() {
    TnDMPowerParamTab::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoEstab = int(ParamInteiro("pCodigoEstab"));
    FDataLctoPat = ParamData("pDataLctoPat");
    FContaCtb = ParamInteiro("pContaCtb");
    FCodigoCentroCusto = ParamInteiro("pCodigoCentroCusto");
    FCodigoLocalFisico = ParamInteiro("pCodigoLocalFisico");
    FDacon = int(ParamInteiro("pDACONCredito", 1));
    FDataGarantia = ParamData("pDataGarantia");
    // Blanks are trimmed before the cut, so leading spaces do not use up part of the 300.
    FDescricao = std::string(kestro::CortarUtf8(kestro::Trim(Param("pDescricao")), 300));

    pack::VerificarLimitesData(GetContext(), FCodigoEmpresa, FCodigoEstab, FDataLctoPat, "aglutinação", "pDataLctoPat");
    pack::VerificarContaPatrimonial(GetContext(), FCodigoEmpresa, FContaCtb, "pContaCtb");
    kestro::db::Database& db = GetContext().Db();
    // One row for each kind of share lets a single loop check both, each with its own table,
    // columns and messages. Usa comes from the branch settings; a kind not in use is skipped,
    // whatever code was given.
    struct Lugar {
        bool Usa;
        const char* Alias;
        const char* Tabela;
        const char* Coluna;
        const char* Tipo;
        std::int64_t Codigo;
        const char* Nome;
        const char* Sintetico;
    };
    const Lugar lugares[] = {
        {UsaCentroCusto(), "pCodigoCentroCusto", "CENTROCUSTO", "CODIGOCENTROCUSTO", "TIPOCENTROCUSTO",
         FCodigoCentroCusto, "centro de custo", "O Centro de Custo não pode ser Sintético!"},
        {UsaLocalFisico(), "pCodigoLocalFisico", "LOCALFISICO", "CODIGOLOCALFISICO", "TIPOLOCALFISICO",
         FCodigoLocalFisico, "local físico", "O Local Físico não pode ser Sintético!"},
    };
    for (const Lugar& l : lugares) {
        if (!l.Usa) continue;
        // Only the column names come from the table above; company and code are bound. A null type
        // is read as a place that is not registered, and type 1 as a synthetic one, which cannot
        // hold an item.
        const Value tipo = db.PegarValorCampo(l.Tabela, l.Tipo, fmt::format("CODIGOEMPRESA = :E and {} = :C", l.Coluna),
                                              {{"E", FCodigoEmpresa}, {"C", Int64(l.Codigo)}});
        if (tipo.IsNull()) throw EnParam(l.Alias, fmt::format("O {} {} não está cadastrado.", l.Nome, l.Codigo));
        if (tipo.AsInteger() == 1) throw EnParam(l.Alias, l.Sintetico);
    }
}

// Merges nothing. The base class runs first, then the summary is recounted, and the user is told
// to fill the list and save.
void TOvexDPAglutinarPatObjCtb::Executar() {
    TnDMPowerParamTab::Executar();
    // The list is made in the window; without one the run would only check the panel.
    if (GetContext().GetGlobals().EhExecutorJobs())
        throw kestro::Exception("A aglutinação só pode ser feita na janela do programa, onde os itens são incluídos "
                                "na aba \"Aglutinar Item\".");
    // The items already listed stay: the run checks the new item's data, "Gravar" checks both again.
    CalcularResumo();
    // Pending changes are reported only if the list has rows, since with an empty list there is
    // nothing to save.
    SetTemAlteracao(!nClientDataSet().IsEmpty());
    MsgTree(kestro::ntMsgInformacao, "Inclua na aba \"Aglutinar Item\" os itens a aglutinar e clique em \"Gravar\" "
                                     "para aglutiná-los.");
}

// Decides whether an item can be merged and returns it with the value it still has. It is used
// when a row is posted and again for each item on saving, so both apply the same conditions. The
// date must be filled in first, because the last test compares with it.
TOvexDPAglutinarPatObjCtb::TnOrigem TOvexDPAglutinarPatObjCtb::VerificarItem(std::int64_t item) {
    if (npqPowerParam().Param("pDataLctoPat").IsEmpty())
        throw EnParam("pDataLctoPat", "Informe a data da aglutinação antes de incluir os itens!");
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    const kestro::Date data = ParamData("pDataLctoPat");
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"E", empresa}, {"I", Int64(item)}};
    // Company and item together identify the row. A null posting date means that no such row was
    // found.
    const kestro::Values linha = db.PegarValoresCampo("PATRIMONIOOBJCTB", "DATALCTOPAT, BAIXADO",
                                                      "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    if (linha[0].IsNull()) throw kestro::Exception(fmt::format("O item {} não existe nesta empresa!", item));
    const pack::TnDisponivelItem disponivel = pack::DisponivelItem(GetContext(), empresa, item);
    // A source whose rest went on into an item split off by a partial write-off has nothing left.
    if ((!linha[1].IsNull() && kestro::Trim(linha[1].AsString()) == "1") || kestro::EmCentavos(disponivel.Valor) <= 0)
        throw kestro::Exception(fmt::format("O item {} já foi baixado completamente e não pode ser aglutinado!", item));
    // A single charge record of any month is enough to refuse the item.
    if (db.PegarTemRegistro("PATRIMONIOENCCTB", "CODIGOPATRIMONIOOBJCTB",
                            "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave))
        throw EnParam("pDataLctoPat", "Item possui encargos, portanto não pode ser aglutinado! Excluido da lista.");
    // Its write-off by the merge is dated on the day before, which may not precede its own date.
    if (!(linha[0].AsDate() < data))
        throw kestro::Exception(fmt::format("O item {} foi lançado em {}: só pode ser aglutinado em data posterior.",
                                            item, linha[0].AsDate().FormatBr()));
    return {item, disponivel.Valor};
}

// Adds the chosen item through the grid's own row, so Post runs the BeforePost checks just as for
// a typed code.
void TOvexDPAglutinarPatObjCtb::IncluirItem() {
    const std::int64_t item = ParamInteiro("pItemIncluir");
    if (item <= 0) throw EnParam("pItemIncluir", "Escolha o item a incluir!");
    TnClientDataSet& ds = nClientDataSet();
    ds.Append();
    ds.FieldByName("CodigoPatrimonioObjCtb").SetValue(Int64(item));
    try {
        ds.Post();
    } catch (...) {
        // A refused row would otherwise stay open in the grid and get in the way of the next
        // action. The exception goes on, so the user still sees the reason.
        ds.Cancel();
        throw;
    }
    // Reached only after a successful post; after a refusal the chosen item stays in the parameter
    // to be corrected.
    npqPowerParam().Param("pItemIncluir").Clear();
}

// An empty list is left alone, as there is no row to delete. After a deletion the AfterDelete
// handler brings the summary up to date.
void TOvexDPAglutinarPatObjCtb::actDeletarObjeto() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    if (!ds.IsEmpty()) ds.Delete();
}

// Asks for the account and a confirmation, then leaves the work to AdicionarObjetos. The date is
// checked before the lookup opens, so the user is not led through both questions only to be
// refused.
void TOvexDPAglutinarPatObjCtb::actAdicionarObjetos() {
    if (npqPowerParam().Param("pDataLctoPat").IsEmpty())
        throw EnParam("pDataLctoPat", "Informe a data da aglutinação antes de incluir os itens!");
    const std::int64_t empresa = ParamInteiro("pCodigoEmpresa");
    // The company's own code: safe as a literal.
    const std::optional<std::vector<Value>> conta = kestro::SelecionarLookup(
        GetContext(), {.Classe = "TRuloDCPlanoEspec",
                       .Filtro = fmt::format("CODIGOEMPRESA = {} and CONTAIMOB = 1 and TIPOCONTA <> 1", empresa),
                       .Coluna = "CONTACTB"});
    // Closing the lookup without a choice is no error, and neither is answering no to the question
    // below: both leave the list as it was.
    if (!conta || conta->front().IsNull()) return;
    if (!pack::ConfirmarMovimento(GetContext(), fmt::format("Deseja realmente adicionar todos os itens da conta "
                                                            "contábil {}?",
                                                            conta->front().AsInteger())))
        return;
    AdicionarObjetos(conta->front().AsInteger());
}

// Adds the account's eligible items and returns how many were added. The query applies the
// conditions of VerificarItem for the whole account in one read. Unlike a single inclusion, which
// throws, an item that does not qualify is passed over in silence.
int TOvexDPAglutinarPatObjCtb::AdicionarObjetos(std::int64_t conta) {
    if (npqPowerParam().Param("pDataLctoPat").IsEmpty())
        throw EnParam("pDataLctoPat", "Informe a data da aglutinação antes de incluir os itens!");
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    // What can be merged, with what it still has: posted before the merge (its write-off is dated
    // on the day before), not written off, without charges; items of every branch.
    auto itens = GetContext().Db().ExecutarSQL(
        "select P.CODIGOPATRIMONIOOBJCTB, P.VALORPATRIMONIO - coalesce((select sum(B.VALORBAIXA) from "
        "PATRIMONIOOBJBAIXA B where B.CODIGOEMPRESA = P.CODIGOEMPRESA and B.CODIGOPATRIMONIOOBJCTB = "
        "P.CODIGOPATRIMONIOOBJCTB), 0), O.DESCRPATRIMONIO from PATRIMONIOOBJCTB P left join PATRIMONIOOBJ O on "
        "O.CODIGOEMPRESA = P.CODIGOEMPRESA and O.CODIGOPATRIMONIOOBJ = P.CODIGOPATRIMONIOOBJ where P.CODIGOEMPRESA = "
        ":E and P.CONTACTB = :C and P.DATALCTOPAT < :D and coalesce(P.BAIXADO, '0') <> '1' and not exists (select 1 "
        "from PATRIMONIOENCCTB X where X.CODIGOEMPRESA = P.CODIGOEMPRESA and X.CODIGOPATRIMONIOOBJCTB = "
        "P.CODIGOPATRIMONIOOBJCTB) order by P.CODIGOPATRIMONIOOBJCTB",
        {{"E", empresa}, {"C", Int64(conta)}, {"D", Value(ParamData("pDataLctoPat"))}});
    TnClientDataSet& ds = nClientDataSet();
    // Drops a row still being typed, as the loop needs to append rows of its own.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    // The set starts with the items already listed, so using the action twice, or for an account
    // whose items were partly added by hand, makes no duplicates. BeforePost does not check for
    // them here.
    const std::vector<std::int64_t> jaListados = Itens();
    std::set<std::int64_t> listados(jaListados.begin(), jaListados.end());
    int adicionados = 0;
    ds.DisableControls();
    try {
        for (itens->First(); !itens->Eof(); itens->Next()) {
            const std::int64_t item = itens->Field(0).AsInteger();
            // The query subtracts the write-offs from the item's value: 1000.00 with write-offs of
            // 250.00 and 150.00 leaves 600.00. An item without write-offs keeps its full value
            // through the coalesce.
            const double resto = kestro::RoundValor(itens->Field(1).AsFloat(), 2);
            if (listados.count(item) || kestro::EmCentavos(resto) <= 0) continue;
            ds.Append();
            ds.FieldByName("CodigoEmpresa").SetValue(empresa);
            ds.FieldByName("CodigoPatrimonioObjCtb").SetValue(Int64(item));
            // The left join also brings items without a PATRIMONIOOBJ row; their description is
            // null and becomes an empty text.
            ds.FieldByName("Descricao").SetValue(itens->Field(2).IsNull() ? Value("") : itens->Field(2));
            ds.FieldByName("ValorPatrimonio").SetValue(resto);
            ds.Post();
            listados.insert(item);
            ++adicionados;
        }
    } catch (...) {
        // An unfinished row is cancelled and the controls are enabled again before the exception
        // goes on. If they stayed disabled, BeforePost and the summary would be skipped for every
        // later row.
        if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    ds.First();
    // The handlers were silent during the loop, so the summary is recounted here, and the change
    // is flagged only if something was added.
    CalcularResumo();
    if (adicionados > 0) SetTemAlteracao(true);
    return adicionados;
}

// Reads the item codes through a clone, in list order, without moving the user's row. Rows with no
// code are left out, and a closed data set gives an empty list.
std::vector<std::int64_t> TOvexDPAglutinarPatObjCtb::Itens() {
    std::vector<std::int64_t> itens;
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return itens;
    auto c = ds.CloneCursor(true);
    for (c->First(); !c->Eof(); c->Next())
        if (!c->FieldByName("CodigoPatrimonioObjCtb").IsNull())
            itens.push_back(c->FieldByName("CodigoPatrimonioObjCtb").AsInteger());
    return itens;
}

void TOvexDPAglutinarPatObjCtb::CalcularResumo() {
    long long centavos = 0;
    int quantidade = 0;
    TnClientDataSet& ds = nClientDataSet();
    if (ds.Active()) {
        auto c = ds.CloneCursor();
        for (c->First(); !c->Eof(); c->Next()) {
            ++quantidade;
            if (!c->FieldByName("ValorPatrimonio").IsNull())
                centavos += kestro::EmCentavos(c->FieldByName("ValorPatrimonio").AsFloat());
        }
    }
    // The summary has exactly one row: the first call appends it and later calls edit it.
    if (FResumo.IsEmpty()) FResumo.Append();
    else FResumo.Edit();
    FResumo.FieldByName("Quantidade").SetValue(quantidade);
    FResumo.FieldByName("Somatorio").SetValue(double(centavos) / 100.0);
    FResumo.Post();
}

// Saves in a fixed order: finish the open row, check the panel, check each source, ask, then
// write. All checks come before the question, so the user does not confirm a merge that is then
// refused for one of them.
void TOvexDPAglutinarPatObjCtb::actGravarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    // Posting runs BeforePost, so a row still being typed is checked and included in the merge; if
    // it is refused, its exception ends the save here.
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Post();
    // What the panel says now, and what each item still has now: the list may be older than both.
    ValidarDado();
    const std::vector<std::int64_t> itens = Itens();
    if (itens.empty()) throw kestro::Exception("Inclua na aba \"Aglutinar Item\" os itens a aglutinar!");
    std::vector<TnOrigem> origens;
    long long centavos = 0;
    // The first source that fails stops the save with nothing written. The total is built from the
    // values just read and not from the grid, so a source partly written off since it was listed
    // counts with what it has left.
    for (std::int64_t item : itens) {
        origens.push_back(VerificarItem(item));
        centavos += kestro::EmCentavos(origens.back().Valor);
    }
    if (!pack::ConfirmarMovimento(GetContext(), "Deseja realmente aglutinar estes patrimonios? Todos os patrimonios "
                                                "listados serão baixados completamente!"))
        throw kestro::Exception(pack::MsgProcessoCancelado);
    try {
        Aglutinar(origens, double(centavos) / 100.0);
    } catch (...) {
        // The write-offs refreshed the registers inside the transaction: they follow the rollback.
        pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
        throw;
    }
    // Only reached when the merge went through; after a failure the list stays, so the user can
    // correct it and save again.
    ds.EmptyDataSet();
    CalcularResumo();
    MsgTree(kestro::ntMsgConfirmacao, fmt::format("Aglutinação realizada com sucesso! Item criado: {} - {}",
                                                  FCodigoPatrimonioObjCtbNovo, FDescricao));
    // Refreshes the registers once more after the movement has ended, so they show the stored
    // result.
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

// Writes everything in one movement, so a failure at any source also undoes the new item and the
// write-offs before it. The values come from the fields set by ValidarDado, apart from supplier,
// invoice and plate number, which are read from the panel here.
void TOvexDPAglutinarPatObjCtb::Aglutinar(const std::vector<TnOrigem>& origens, double soma) {
    pack::ExecutarMovimentoItem(GetContext(), [&] {
        kestro::db::Database& db = GetContext().Db();
        const std::int64_t objeto = pack::ProximoCodigoObjeto(GetContext(), FCodigoEmpresa);
        // The item code is numbered within the company, while NUMEROITEM below is numbered within
        // company, branch and account. The code is kept in a field because the success message
        // still needs it after this function ends.
        FCodigoPatrimonioObjCtbNovo = db.PegarProximoCodigo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                                                            "CODIGOEMPRESA = :E", 0, 1, {{"E", FCodigoEmpresa}});
        const std::int64_t numero = db.PegarProximoCodigo(
            "PATRIMONIOOBJCTB", "NUMEROITEM", "CODIGOEMPRESA = :E and CODIGOESTAB = :B and CONTACTB = :C", 0, 1,
            {{"E", FCodigoEmpresa}, {"B", FCodigoEstab}, {"C", Int64(FContaCtb)}});
        const Value usuario = Int64(GetContext().GetGlobals().CodigoUsuario());
        const Value agora = Value(GetContext().GetClock().Now());
        // An empty plate number is stored as null and not as 0; a given one is stored as text.
        // Supplier and invoice number keep the same difference between empty and zero.
        const Value numeroChap = ParamInteiroOuNulo("pNumeroChap");
        db.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJ (CODIGOEMPRESA, CODIGOPATRIMONIOOBJ, TIPOPATRIMONIO, DATALCTOPAT, QUANTIDADE, "
            "VALORPATRIMONIO, DACONCREDITO, NUMEROCHAP, DATAGARANTIA, DESCRPATRIMONIO) values (:pCODIGOEMPRESA, "
            ":pCODIGOPATRIMONIOOBJ, 1, :pDATALCTOPAT, 1, :pVALORPATRIMONIO, :pDACONCREDITO, :pNUMEROCHAP, "
            ":pDATAGARANTIA, :pDESCRPATRIMONIO)",
            {{"pCODIGOEMPRESA", FCodigoEmpresa},
             {"pCODIGOPATRIMONIOOBJ", Int64(objeto)},
             {"pDATALCTOPAT", Value(FDataLctoPat)},
             {"pVALORPATRIMONIO", soma},
             {"pDACONCREDITO", FDacon},
             {"pNUMEROCHAP", numeroChap.IsNull() ? Value() : Value(std::to_string(numeroChap.AsInteger()))},
             {"pDATAGARANTIA", Value(FDataGarantia)},
             {"pDESCRPATRIMONIO", FDescricao}});
        // Ties the new item to the PATRIMONIOOBJ row above through objeto. The quantity is 1
        // however many units the sources had, and the value is their sum. Accumulated charges
        // start at 0, which loses nothing, since VerificarItem refuses sources with charges; the
        // rate comes from the new item's account.
        db.ExecutarSQLDireto(
            "insert into PATRIMONIOOBJCTB (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJ, CODIGOESTAB, "
            "CONTACTB, NUMEROITEM, NUMEROADICAO, DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, "
            "PERCENTENCARGO, VALORENCARGOACUM, CODIGOUSUARIO, DATAHORAUSUARIO, ORIGEMDADO, BAIXADO, TIPOENTRADA) "
            "values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :pCODIGOPATRIMONIOOBJ, :pCODIGOESTAB, :pCONTACTB, "
            ":pNUMEROITEM, 0, :pDATALCTOPAT, :pCODIGOPESSOA, :pNUMERONF, 1, :pVALORPATRIMONIO, :pPERCENTENCARGO, 0, "
            ":pCODIGOUSUARIO, :pDATAHORAUSUARIO, 1, '0', 4)",
            {{"pCODIGOEMPRESA", FCodigoEmpresa},
             {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjCtbNovo)},
             {"pCODIGOPATRIMONIOOBJ", Int64(objeto)},
             {"pCODIGOESTAB", FCodigoEstab},
             {"pCONTACTB", Int64(FContaCtb)},
             {"pNUMEROITEM", Int64(numero)},
             {"pDATALCTOPAT", Value(FDataLctoPat)},
             {"pCODIGOPESSOA", ParamInteiroOuNulo("pCodigoPessoa")},
             {"pNUMERONF", ParamInteiroOuNulo("pNumeroNF")},
             {"pVALORPATRIMONIO", soma},
             {"pPERCENTENCARGO", pack::ControleContaCtb(GetContext()).AsFloat(FCodigoEmpresa, FContaCtb, "TaxaEncargo")},
             {"pCODIGOUSUARIO", usuario},
             {"pDATAHORAUSUARIO", agora}});
        // The whole new item in the one cost centre and location, by the settings of its branch.
        const std::pair<int, std::int64_t> partilhas[] = {{UsaCentroCusto() ? 2 : 0, FCodigoCentroCusto},
                                                          {UsaLocalFisico() ? 1 : 0, FCodigoLocalFisico}};
        // The single share carries the item's full quantity and value, so the shares add up to the
        // item from its first day.
        for (const auto& [tipo, lugar] : partilhas) {
            if (tipo == 0) continue;
            db.ExecutarSQLDireto(
                std::string("insert into ") + pack::TOvexDMTransfMult::Tabela(tipo) +
                    " (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, " + pack::TOvexDMTransfMult::Coluna(tipo) +
                    ", DATALCTOPAT, CODIGOPESSOA, NUMERONF, QUANTIDADE, VALORPATRIMONIO, CODIGOUSUARIO, DATAHORAUSUARIO) "
                    "values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :pLUGAR, :pDATALCTOPAT, :pCODIGOPESSOA, "
                    ":pNUMERONF, 1, :pVALORPATRIMONIO, :pCODIGOUSUARIO, :pDATAHORAUSUARIO)",
                {{"pCODIGOEMPRESA", FCodigoEmpresa},
                 {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjCtbNovo)},
                 {"pLUGAR", Int64(lugar)},
                 {"pDATALCTOPAT", Value(FDataLctoPat)},
                 {"pCODIGOPESSOA", ParamInteiroOuNulo("pCodigoPessoa")},
                 {"pNUMERONF", ParamInteiroOuNulo("pNumeroNF")},
                 {"pVALORPATRIMONIO", soma},
                 {"pCODIGOUSUARIO", usuario},
                 {"pDATAHORAUSUARIO", agora}});
        }
        kestro::db::Statement sqlInsertPatrimonioObjGrupo(
            db, "insert into PATRIMONIOOBJGRUPO (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOPATRIMONIOOBJCTBORI) "
                "values (:pCODIGOEMPRESA, :pCODIGOPATRIMONIOOBJCTB, :pCODIGOPATRIMONIOOBJCTBORI)");
        // The write-off ends each origin's credit on its day; the cancellation gives back the end kept here.
        kestro::db::Statement sqlGuardarFimCredito(
            db, "insert into PATRIMONIOOBJGRUPOCRED (CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAFINALCRED) select "
                "CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAFINALCRED from PATRIMONIOOBJCTB where CODIGOEMPRESA = "
                ":pCODIGOEMPRESA and CODIGOPATRIMONIOOBJCTB = :pCODIGOPATRIMONIOOBJCTB");
        // The order inside the loop matters: the credit end is copied before BaixarOrigem changes
        // it, as a copy made afterwards would keep the write-off's date. The last insert links the
        // source to the new item, one row per source.
        for (const TnOrigem& o : origens) {
            sqlGuardarFimCredito.SetParams({{"pCODIGOEMPRESA", FCodigoEmpresa}, {"pCODIGOPATRIMONIOOBJCTB", Int64(o.Item)}});
            sqlGuardarFimCredito.Execute();
            BaixarOrigem(o.Item);
            sqlInsertPatrimonioObjGrupo.SetParams({{"pCODIGOEMPRESA", FCodigoEmpresa},
                                                   {"pCODIGOPATRIMONIOOBJCTB", Int64(FCodigoPatrimonioObjCtbNovo)},
                                                   {"pCODIGOPATRIMONIOOBJCTBORI", Int64(o.Item)}});
            sqlInsertPatrimonioObjGrupo.Execute();
        }
    });
}

// Writes off one source by running the ordinary write-off process without a window, so that
// process's own rules apply here too. A new process is created for each source, so no parameter is
// carried over from the one before. An exception it throws passes through Aglutinar and ends the
// merge.
void TOvexDPAglutinarPatObjCtb::BaixarOrigem(std::int64_t origem) {
    kestro::TnPtr<kestro::TnDMPowerParam> baixa = kestro::CriarProcessoNovo(GetContext(), "TOvexDPBaixarPatObjCtb");
    baixa->SetParam("pCodigoEmpresa", std::to_string(FCodigoEmpresa));
    baixa->SetParam("pCodigoPatrimonioObjCtb", std::to_string(origem));
    baixa->SetParam("pTipoBaixa", "6");
    // One day before the merge, so old and new item do not stand side by side on the same day: a
    // merge on 01/03/2023 writes its sources off on 28/02/2023. Parameters are passed as text,
    // hence the formatted date.
    baixa->SetParam("pDataBaixa", FDataLctoPat.AddDays(-1).FormatBr());
    baixa->SetParam("pSumariaBaixa", "Baixa realizada por aglutinação.");
    baixa->Executar();
}

// Drops the row being typed and then the whole list without asking. Nothing has been stored at
// this point, so there is nothing to undo; the summary goes back to zero and the panel keeps its
// values.
void TOvexDPAglutinarPatObjCtb::actCancelarExecute() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != kestro::TnDataSetState::Browse) ds.Cancel();
    ds.EmptyDataSet();
    CalcularResumo();
}

KESTRO_REGISTER_CLASS(TOvexDPAglutinarPatObjCtb, Process)

} // namespace ovex
