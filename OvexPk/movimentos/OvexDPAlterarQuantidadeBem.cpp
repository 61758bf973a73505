/*
 * Changes the quantity of one asset and spreads the new figure over its allocation rows in
 * PATBEMCONTACONTABIL. ValidarDado refuses an asset of another company or a quantity that is not
 * above zero. Executar then asks for confirmation, locks the asset row and looks for merges,
 * write-offs and transfers; if it finds one, it lists what it found and rolls back. Otherwise both
 * tables are updated in the same transaction, so the asset and its rows change together or not at
 * all.
 */
#include "movimentos/OvexDPAlterarQuantidadeBem.h"

#include "pack/bens/ServicosBem.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::TnParamKind;
using kestro::Value;

namespace {

// Two decimals for the messages only; the updates store the unrounded double.
std::string Quantidade(double q) {
    return kestro::FormatarValorBr(q, 2);
}

} // namespace

void TOvexDPAlterarQuantidadeBem::GerarPrincAction(kestro::app::ActionList& list,
                                                   const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPAlterarQuantidadeBem");
    a.Category = "Utilitários\\105 Bem";
    a.Caption = "Alterar Quantidade do Bem";
    a.MenuIndex = 10;
    a.VerificaSelecao = "CodigoEmpresa";
}

void TOvexDPAlterarQuantidadeBem::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Alterar Quantidade do Bem");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa,
                .Dictionary = "CODIGOEMPRESA", .Required = true, .Order = 0});
    p.AddParam({.Alias = "pCodigoBem", .Caption = "Bem", .Kind = TnParamKind::Inteiro, .Dictionary = "CODIGOBEM",
                .Required = true, .Order = 1});
    p.AddParam({.Alias = "pQuantidade", .Caption = "Quantidade", .Kind = TnParamKind::Float, .Dictionary = "DICVALOR",
                .Required = true, .Order = 2});
}

// Executar starts, commits and rolls back transaction 1 itself, so the base class is told not to
// create one.
void TOvexDPAlterarQuantidadeBem::DataModuleCreate() {
    SetNaoCriarTrans(true);
    SetMsgTreeExibir(true);
}

// The base checks run first, then ownership, then the quantity. The test is written as a negated
// "greater than" so that a NaN is refused along with zero and negatives.
void TOvexDPAlterarQuantidadeBem::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const std::int64_t bem = ParamInteiro("pCodigoBem");
    const int empresa = int(ParamInteiro("pCodigoEmpresa"));
    pack::TOvexServicosBem(GetContext()).VerificaSeBemPertenceEmpresa(bem, empresa);
    // An asset of no units (or fewer) has nothing its value could be per unit of.
    if (!(ParamValor("pQuantidade") > 0)) throw kestro::Exception("Quantidade inválida");
}

void TOvexDPAlterarQuantidadeBem::Executar() {
    TnDMPowerParam::Executar();
    kestro::db::Database& db = GetContext().Db();
    const Value bem(static_cast<long long>(ParamInteiro("pCodigoBem")));
    const double nova = ParamValor("pQuantidade");
    kestro::ui::UserInterface* ui = GetContext().UI();
    // The dialog returns the position of the button in the list, so 0 is Sim and any other result
    // cancels. Without a user interface nothing is asked and the change goes ahead. The question
    // comes before the transaction starts, so no lock is held while the user decides.
    if (ui && ui->nMessageDlg("Tem certeza que deseja alterar a quantidade do Bem? Lembre-se que o processo é "
                              "irreversivel sem um Backup da base.",
                              kestro::ui::TipoDlg::Confirmacao, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}) != 0) {
        MsgTree(kestro::ntMsgErro, "Cancelado pelo Usuário.");
        return;
    }
    db.StartTransaction(1, true, false);
    try {
        // "with lock" holds the asset row until the transaction ends, so nobody else can change it
        // between the checks below and the update.
        auto dados = db.ExecutarSQL("select DESCRISAO, QUANTIDADE from PATBEM where CODIGOBEM = :B with lock", {{"B", bem}});
        kestro::TnMsgNode* no = MsgTree(kestro::ntMsgConfirmacao, bem.AsString() + " - " + dados->Field(0).AsString());
        MsgTree(kestro::ntMsgInformacao, "Quantidade Atual: " + Quantidade(dados->Field(1).AsFloat()), no);
        bool movimentado = false;
        // A merge alone is enough to refuse, so the write-offs and transfers are counted only when
        // there is none.
        if (db.PegarTemRegistro("PATAGLUTINACAO", "CODIGOAGLUTINACAO", "CODIGOBEM = :B", {{"B", bem}})) {
            MsgTree(kestro::ntMsgAviso, "Há movimento de aglutinação deste Bem", no);
            movimentado = true;
        } else {
            // Both movements hang on the allocation rows, not on the asset, hence the joins.
            // RDB$DATABASE has exactly one row, so the two counts come back side by side in a
            // single record.
            auto mov = db.ExecutarSQL(
                "select (select count(*) from PATBAIXABEMCONTACONTABIL X join PATBEMCONTACONTABIL C on "
                "C.CODIGOBEMCONTACONTABIL = X.CODIGOBEMCONTACONTABIL where C.CODIGOBEM = :B), "
                "(select count(*) from PATTRANSFBEMCONTACONTABIL T join PATBEMCONTACONTABIL C on "
                "C.CODIGOBEMCONTACONTABIL = T.CODIGOBEMCONTACONTABIL where C.CODIGOBEM = :B) from RDB$DATABASE",
                {{"B", bem}});
            if (const auto n = mov->Field(0).AsInteger(); n > 0) {
                MsgTree(kestro::ntMsgAviso, fmt::format("Há {} Baixa(s) de Conta Contábil deste bem", n), no);
                movimentado = true;
            }
            if (const auto n = mov->Field(1).AsInteger(); n > 0) {
                MsgTree(kestro::ntMsgAviso, fmt::format("Há {} Transferência(s) de Conta Contábil deste bem", n), no);
                movimentado = true;
            }
        }
        // Refusal is decided only here, after the write-off and transfer counts have both had
        // their chance to be listed. Nothing has been written yet; the rollback ends the
        // transaction and releases the lock.
        if (movimentado) {
            db.RollBack(1);
            MsgTree(kestro::ntMsgErro, "Não foi possível alterar a quantidade do bem");
            return;
        }
        db.ExecutarSQLDireto("update PATBEM set QUANTIDADE = :Q where CODIGOBEM = :B", {{"Q", nova}, {"B", bem}});
        // Several allocation rows share the new quantity as they shared the old one, so they still
        // add up to the asset; the last row takes what the others leave.
        auto linhas = db.ExecutarSQL("select CODIGOBEMCONTACONTABIL, QUANTIDADE from PATBEMCONTACONTABIL where "
                                     "CODIGOBEM = :B order by CODIGOBEMCONTACONTABIL",
                                     {{"B", bem}});
        double total = 0;
        for (linhas->First(); !linhas->Eof(); linhas->Next()) total += linhas->Field(1).AsFloat();
        double usada = 0;
        int i = 0;
        const int n = linhas->RecordCount();
        // Rows of 2 and 6 (total 8) with a new quantity of 4: the first gets 4 * 2 / 8 = 1, the
        // last 4 - 1 = 3. Taking the remainder keeps rounding errors out of the sum. A single row
        // is also the last one and gets the whole quantity. If the old quantities add up to zero
        // there is no proportion to follow: the first row takes everything and the others get 0.
        for (linhas->First(); !linhas->Eof(); linhas->Next(), ++i) {
            const double q = i == n - 1 ? nova - usada
                                        : (total > 0 ? nova * linhas->Field(1).AsFloat() / total : (i == 0 ? nova : 0));
            usada += q;
            db.ExecutarSQLDireto("update PATBEMCONTACONTABIL set QUANTIDADE = :Q where CODIGOBEMCONTACONTABIL = :C",
                                 {{"Q", q}, {"C", linhas->Field(0)}});
        }
        db.Commit(1);
        GetContext().AtualizarDM("TOvexDMPATBEM", "", 0);
        MsgTree(kestro::ntMsgConfirmacao, "Quantidade alterada com sucesso para " + Quantidade(nova));
    } catch (...) {
        // The error goes on to the caller after the rollback; it is not turned into a message
        // here.
        db.RollBack(1);
        throw;
    }
}

KESTRO_REGISTER_CLASS(TOvexDPAlterarQuantidadeBem, Process)

} // namespace ovex
