/*
 * Seeds five companies whose charts and settings differ in one point each where a copy of the
 * posting table may be hindered, then writes the source rows through Linha. Tests run a process on
 * this data and compare its outcome as text: Destinos reads back the rows outside the source, and
 * Arvore flattens the messages. The seeding keeps an order, companies before branches, accounts
 * and settings, and posting rows last.
 */
#include "OvexPk/antigo/utilitarios/DuplicarContabilizacaoFixture.h"

#include "kestro/db/Database.h"
#include "kestro/process/MsgTree.h"

#include <fmt/format.h>

#include <functional>

namespace ovex::test {

using kestro::Value;

namespace {

// The cast picks the long long constructor of Value on platforms where std::int64_t is another
// integer type.
Value I(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

void DuplicarContabilizacaoFixture::SetUp() {
    PrepararEmpresas();
    // A fatal assertion leaves just the function it stands in, so SetUp has to stop by itself when
    // the preparation failed.
    if (HasFatalFailure()) return;
    for (int empresa : {3, 4, 5})
        Inserir("EMPRESA", {{"CODIGOEMPRESA", empresa}, {"NOMEEMPRESA", fmt::format("Empresa {}", empresa)}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"APELIDOESTAB", "Loja"}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 2}, {"APELIDOESTAB", "Depósito"}});
    for (int empresa : {3, 4, 5}) Inserir("ESTAB", {{"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", 1}, {"APELIDOESTAB", "Sede"}});
    struct Conta {
        std::int64_t codigo;
        int tipo, imob;
    };
    // One list serves all five charts; company 5 differs by the 0 for 1232 here and by the skipped
    // 3612 below.
    for (int empresa : {1, 2, 3, 4, 5})
        for (const Conta& c : {Conta{1, 1, 0}, Conta{1231, 2, 1}, Conta{1232, 2, empresa == 5 ? 0 : 1}, Conta{1201, 2, 0},
                               Conta{3311, 2, 0}, Conta{3312, 2, 0}, Conta{1239, 2, 0}, Conta{3612, 2, 0}}) {
            if (empresa == 5 && c.codigo == 3612) continue;
            Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", I(c.codigo)}, {"TIPOCONTA", c.tipo},
                                   {"CLASSIFCONTA", std::to_string(c.codigo)},
                                   {"DESCRCONTA", fmt::format("CONTA {}", c.codigo)}, {"CONTAIMOB", c.imob}});
        }
    // Company 3 is left out, which makes it the one without asset-module configuration.
    for (int empresa : {1, 2, 4, 5}) InserirCfgEmpresaPat(empresa);
    for (int empresa : {1, 4}) Inserir("CFGEMPRESACTB", {{"CODIGOEMPRESA", empresa}, {"CODIGOPADRAO", 7}});
    // Deactivated in the standard chart for company 4 only; company 2 has no standard chart at all.
    Inserir("CONTAEXCLUIDA", {{"CODIGOEMPRESA", 4}, {"CODIGOPADRAO", 7}, {"CONTACTB", I(1232)}});
    // Company 2 has no row in CFGEMPRESACTB, so this entry of chart 7 isn't its own; a lookup by
    // company and account alone would wrongly find 1231 deactivated.
    Inserir("CONTAEXCLUIDA", {{"CODIGOEMPRESA", 2}, {"CODIGOPADRAO", 7}, {"CONTACTB", I(1231)}});

    // The first three are the source. The last is already at branch 2 with debit 3312 instead of
    // 3311, so an overwritten row can be told from a kept one.
    Linha(1, 1, 1231, 3311);
    Linha(1, 1, 1232, 3311, 3612);
    Linha(1, 1, 1201, 3311);
    Linha(1, 2, 1231, 3312);
    Ctx().SetUI(&FUi);
}

// The history follows from the account, 20 for 1232 and 10 otherwise. With perda 0 the loss column
// is left out of the insert, and Destinos shows a null there as "-".
void DuplicarContabilizacaoFixture::Linha(int empresa, int estab, std::int64_t conta, std::int64_t debito,
                                          std::int64_t perda) {
    kestro::db::NamedParams row{{"CODIGOEMPRESA", empresa},
                                {"CODIGOESTAB", estab},
                                {"CONTACTB", I(conta)},
                                {"CONTACTBDEBENC", I(debito)},
                                {"CODIGOHISTCTBDEBENC", conta == 1232 ? 20 : 10},
                                {"COMPLHISTCTBDEBENC", "Encargo [COMPET]"},
                                {"CONTACTBCREDENC", I(1239)},
                                {"CODIGOHISTCTBCREDENC", 10}};
    if (perda) row.push_back({"CONTACTBPERDACUSTO", I(perda)});
    Inserir("TABELACTBPAT", row);
}

// The row seeded for branch 2 reads "1/2 1231 3312 1239 - 10 «Encargo [COMPET]»".
std::vector<std::string> DuplicarContabilizacaoFixture::Destinos() {
    std::vector<std::string> linhas;
    auto ds = Db().ExecutarSQL("select CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBDEBENC, CONTACTBCREDENC, "
                               "CONTACTBPERDACUSTO, CODIGOHISTCTBDEBENC, COMPLHISTCTBDEBENC from TABELACTBPAT where not "
                               "(CODIGOEMPRESA = 1 and CODIGOESTAB = 1) order by 1, 2, 3");
    for (ds->First(); !ds->Eof(); ds->Next())
        linhas.push_back(fmt::format("{}/{} {} {} {} {} {} «{}»", ds->Field(0).AsInteger(), ds->Field(1).AsInteger(),
                                     ds->Field(2).AsInteger(), ds->Field(3).AsInteger(), ds->Field(4).AsInteger(),
                                     ds->Field(5).IsNull() ? std::string("-") : ds->Field(5).AsString(),
                                     ds->Field(6).AsInteger(), ds->Field(7).AsString()));
    return linhas;
}

// Walks the tree depth first and puts "!" after the kind of a node with the error icon. The
// entries of the separate message list follow at the end without indentation.
std::vector<std::string> DuplicarContabilizacaoFixture::Arvore(kestro::TnDMPowerParam& p) {
    std::vector<std::string> linhas;
    std::function<void(const kestro::TnMsgNode&, int)> walk = [&](const kestro::TnMsgNode& n, int nivel) {
        std::string texto = n.Texto();
        // The elapsed time changes from run to run.
        if (texto.rfind("Operação concluída! Tempo decorrido: ", 0) == 0) texto = "Operação concluída!";
        linhas.push_back(std::string(std::size_t(nivel) * 2, ' ') + std::to_string(int(n.Tipo())) +
                         (n.IconErro() ? "!" : "") + " " + texto);
        for (std::size_t i = 0; i < n.ChildCount(); ++i) walk(n.Child(i), nivel + 1);
    };
    for (std::size_t i = 0; i < p.GetMsgTree().RootCount(); ++i) walk(p.GetMsgTree().Root(i), 0);
    for (const auto& m : p.GetMsgLista().Linhas()) linhas.push_back(std::to_string(int(m.Tipo)) + " " + m.Texto);
    return linhas;
}

} // namespace ovex::test
