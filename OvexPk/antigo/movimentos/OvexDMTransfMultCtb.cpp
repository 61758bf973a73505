/*
 * Holds the rows that split one legacy item over several ledger accounts and checks them as they
 * are entered. The base class drives the grid and calls the overrides here for what is special to
 * accounts: the lookup filter, the test of each row and the test of what is left over. Choosing an
 * account fills in its description. Once the rows are in, Linhas hands them to the caller as plain
 * values, in account order; the branch must have been set with SetCodigoEstab before rows are
 * checked.
 */
#include "OvexPk/antigo/movimentos/OvexDMTransfMultCtb.h"

#include "pack/encargos/ControleContaCtb.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <memory>

namespace ovex {

using kestro::TnClientDataSet;
using kestro::TnDataType;
using kestro::Value;

namespace {

// No table or command is given: the rows live only in memory. CODIGOEMPRESA is hidden but must
// stay, since the account lookup is linked through it and the index starts with it.
kestro::TnFormDefinition DefTransfMultCtb() {
    return {
        .Caption = "Transferências Múltiplas - Conta Contábil",
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CONTACTB",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Conta Contábil",
                 .Hint = "Informe a conta contábil de destino desta parte do item.",
                 .Dictionary = "CONTACTBIMOB",
                 .LookupLink = "CODIGOEMPRESA;CONTACTB"},
                {.Name = "DESCRCONTA", .Type = TnDataType::Text, .Size = 50, .Caption = "Descrição", .ReadOnly = true},
                {.Name = "QUANTIDADE",
                 .Type = TnDataType::Integer32,
                 .Size = 9,
                 .Required = true,
                 .Caption = "Quantidade",
                 .Hint = "Informe a quantidade que vai para esta conta."},
                {.Name = "VALORPATRIMONIO",
                 .Type = TnDataType::Float,
                 .Size = 18,
                 .Required = true,
                 .Caption = "Valor do Patrimônio",
                 .Hint = "Informe o valor que vai para esta conta.",
                 .DisplayFormat = "#,##0.00",
                 .Decimals = 2},
                {.Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
            },
    };
}

} // namespace

TOvexDMTransfMultCtb::TOvexDMTransfMultCtb(kestro::app::Context& context)
    : TOvexDMTransfMultBase(context, DefTransfMultCtb()) {}

// The action is only added when the asset module is present, under the name the class is
// registered with.
void TOvexDMTransfMultCtb::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                            kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDMTransfMultCtb");
    a.Category = "02 Movimentos";
    a.Caption = "Transferencia Multipla Ctb";
    a.CriarMenu = false;
}

void TOvexDMTransfMultCtb::DataModuleCreate() {
    TOvexDMTransfMultBase::DataModuleCreate();
    // Looks the description up in PLANOESPEC each time the account changes. An account that is
    // cleared gives a null description, so the text of the previous account does not stay beside
    // an empty code.
    SetOnChange("CONTACTB", [this](kestro::TnField& f) {
        const Value descricao =
            f.IsNull() ? Value()
                       : GetContext().Db().PegarValorCampo("PLANOESPEC", "DESCRCONTA",
                                                           "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb",
                                                           {{"pCodigoEmpresa", CodigoEmpresa()}, {"pContaCtb", f.Value()}});
        nClientDataSet().FieldByName("DESCRCONTA").SetValue(descricao);
    });
}

void TOvexDMTransfMultCtb::ConfigurarTabela() {
    TOvexDMTransfMultBase::ConfigurarTabela();
    // This index is what gives Linhas its account order, since it reads the rows as the data set
    // sorts them.
    nClientDataSet().SetIndexFieldNames("CODIGOEMPRESA;CONTACTB");
}

// Narrows the account lookup to asset accounts; a null CONTAIMOB counts as 0 and is left out. The
// condition is joined with "and", so it counts on the base class returning a condition to join it
// to. Synthetic accounts still show in the lookup and are refused later by ValidarLinha.
std::string TOvexDMTransfMultCtb::DepoisCriarFiltro(std::string_view field, const std::string& filtro) {
    const std::string base = TOvexDMTransfMultBase::DepoisCriarFiltro(field, filtro);
    return kestro::SameText(field, "CONTACTB") ? base + " and coalesce(CONTAIMOB, 0) <> 0" : base;
}

// The two tests must agree: a rest of 0 units and 0 cents passes, as does 2 units with 1500 cents,
// while 3 units with 0 cents or 0 units with 1 cent is refused. Whole cents make the comparison
// with zero exact, which a floating-point difference would not be.
void TOvexDMTransfMultCtb::ValidarRestante(int quantidade, long long centavos) {
    if ((quantidade == 0) != (centavos == 0))
        throw kestro::Exception("Se a quantidade ou o valor do item restante for zero, deve-se zerar completamente os "
                                "valores do item!");
}

// An account that is not in the plan is refused by the first test, as its values come back null.
// The lookup filter does not replace these tests, because a code can also be typed.
void TOvexDMTransfMultCtb::ValidarLinha(const TnClientDataSet& linha, int) {
    const Value conta = linha.FieldByName("CONTACTB").Value();
    const kestro::Values plano = GetContext().Db().PegarValoresCampo(
        "PLANOESPEC", "CONTAIMOB, TIPOCONTA", "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pContaCtb",
        {{"pCodigoEmpresa", CodigoEmpresa()}, {"pContaCtb", conta}});
    if (plano[0].IsNull() || plano[0].AsInteger() == 0)
        throw kestro::Exception("A conta contábil deve ser uma conta patrimonial!");
    if (plano[1].IsNull() || plano[1].AsInteger() == 1)
        throw kestro::Exception("A conta contábil não deve ser sintética!");
    // The checks a single transfer makes of its account, for every row.
    kestro::TnClientDataSet& origem = cdsDadosObj();
    // The comparisons with the source need its row; while none is loaded, only the account's own
    // tests above apply.
    if (origem.Active() && !origem.IsEmpty()) {
        const std::int64_t contaOrigem = origem.FieldByName("ContaCtb").AsInteger();
        const pack::TnControleContaCtb& contas = pack::ControleContaCtb(GetContext());
        // TipoEncargo 1 marks an account that calculates no charges. Only the step from a
        // calculating account to such a one is refused: source 2 to target 1 fails, source 1 to
        // target 1 passes.
        if (contas.AsInteger(CodigoEmpresa(), contaOrigem, "TipoEncargo") != 1 &&
            contas.AsInteger(CodigoEmpresa(), conta.AsInteger(), "TipoEncargo") == 1)
            throw kestro::Exception("Não é possível transferir este item para uma conta que não calcula encargo!");
        // The same account is allowed when the branch changes: an item in account 500 of branch 1
        // may go to account 500 of branch 2, but not to account 500 of branch 1.
        if (conta.AsInteger() == contaOrigem && FCodigoEstab == origem.FieldByName("CodigoEstab").AsInteger())
            throw kestro::Exception(
                "A conta contábil de destino não pode ser a mesma em que o item estava previamente alocado!");
    }
}

// Reads through a clone, so the row the user stands on in the grid does not move. A data set that
// is not open gives an empty list. Values are rounded to two decimals here, so the caller adds up
// the same amounts the grid shows.
std::vector<TnLinhaTransfCtb> TOvexDMTransfMultCtb::Linhas() {
    std::vector<TnLinhaTransfCtb> linhas;
    TnClientDataSet& ds = nClientDataSet();
    if (!ds.Active()) return linhas;
    const std::unique_ptr<TnClientDataSet> c = ds.CloneCursor(true);
    for (c->First(); !c->Eof(); c->Next())
        linhas.push_back({c->FieldByName("CONTACTB").AsInteger(), int(c->FieldByName("QUANTIDADE").AsInteger()),
                          kestro::RoundValor(c->FieldByName("VALORPATRIMONIO").AsFloat(), 2)});
    return linhas;
}

std::string TOvexDMTransfMultCtb::MensagemSemJanela() const {
    return "As contas da transferência múltipla só podem ser informadas na janela do programa.";
}

KESTRO_REGISTER_CLASS(TOvexDMTransfMultCtb, Register)

} // namespace ovex
