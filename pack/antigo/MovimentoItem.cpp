/*
 * Carries the steps that movements of legacy items have in common: confirmation, date and account
 * checks, the transaction around the work, and the refresh of the registers. The checks return
 * nothing and throw on refusal, with EnParam where a parameter can be named, whereas the
 * confirmation answers with a bool. DisponivelItem reads what the write-offs have left of an item.
 */
#include "pack/antigo/MovimentoItem.h"

#include "pack/config/DMControleEstab.h"
#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

namespace pack {

bool ConfirmarMovimento(kestro::app::Context& context, const std::string& pergunta) {
    kestro::ui::UserInterface* ui = context.UI();
    // The last argument is the default button's position, 1 for Não, and the answer is compared
    // with position 0, Sim; reordering the buttons means changing both numbers.
    return ui && ui->nMessageDlg(pergunta, kestro::ui::TipoDlg::Confirmacao,
                                 {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao}, 1) == 0;
}

void ExecutarMovimentoItem(kestro::app::Context& context, const std::function<void()>& trabalho) {
    kestro::db::Database& db = context.Db();
    db.StartTransaction(1, true, false);
    try {
        // Declared inside the try block, so the savepoint is destroyed before a handler rolls the
        // transaction back.
        kestro::db::Savepoint sp(db);
        trabalho();
        sp.Release();
        // Inside the try block too, so a failing commit is rolled back and reported like a failure
        // of the work.
        db.Commit(1);
    } catch (const kestro::EnParam& e) {
        db.RollBack(1);
        // Rebuilt as an EnParam, since the general handler below would lose the parameter's name.
        throw kestro::EnParam(e.ParamName(), MsgOperacaoCancelada + e.Message());
    } catch (const std::exception& e) {
        db.RollBack(1);
        throw kestro::Exception(MsgOperacaoCancelada + std::string(e.what()));
    }
}

// Meant for after ExecutarMovimentoItem has returned, when the rows read again are those the
// movement left.
void AtualizarCadastrosItem(kestro::app::Context& context, int empresa) {
    for (const char* nome : {"TOvexDMPatrimonioObjCtb", "TOvexDCPatrimonioObjCtb", "TOvexDMPatrimonioObjCCusto",
                             "TOvexDCPatrimonioObjCCusto", "TOvexDMPatrimonioObjLFisico", "TOvexDCPatrimonioObjLFisico"})
        context.AtualizarDM(nome, "", empresa);
}

void VerificarLimitesData(kestro::app::Context& context, int empresa, int estab, kestro::Date data,
                          const std::string& nome, const std::string& alias) {
    // The date is passed as both ends of a one-day period; an empty answer means no limit was hit.
    const std::string limite = ControleUsuario(context).VerificarLimiteUsuarioLctoPat(empresa, estab, data, data);
    if (!limite.empty())
        throw kestro::Exception("Data de " + nome + " inválida pois este usuário é limitado no módulo Patrimônio." +
                                limite);
    TnDMControleEstab& controle = ControleEstab(context);
    // Both ends of the fiscal year are accepted: in a year from 1 January to 31 December, those
    // two days pass.
    if (data < controle.AsDateTime(empresa, estab, "DataInicialExerc") ||
        controle.AsDateTime(empresa, estab, "DataFinalExerc") < data)
        throw kestro::EnParam(alias, "Data de " + nome + " fora do exercício social da empresa!");
}

void VerificarContaPatrimonial(kestro::app::Context& context, int empresa, std::int64_t conta, const std::string& alias) {
    const kestro::Values plano = context.Db().PegarValoresCampo(
        "PLANOESPEC", "CONTAIMOB, TIPOCONTA", "CODIGOEMPRESA = :E and CONTACTB = :C",
        {{"E", empresa}, {"C", kestro::Value(static_cast<long long>(conta))}});
    // A null flag is refused just like 0, and so is a null account type in the next test.
    if (plano[0].IsNull() || plano[0].AsInteger() == 0)
        throw kestro::EnParam(alias, "A conta contábil deve ser uma conta patrimonial!");
    if (plano[1].IsNull() || plano[1].AsInteger() == 1)
        throw kestro::EnParam(alias, "A conta contábil não deve ser sintética!");
}

TnDisponivelItem DisponivelItem(kestro::app::Context& context, int empresa, std::int64_t item) {
    kestro::db::Database& db = context.Db();
    const kestro::db::NamedParams chave{{"E", empresa}, {"I", kestro::Value(static_cast<long long>(item))}};
    const kestro::Values total = db.PegarValoresCampo("PATRIMONIOOBJCTB", "QUANTIDADE, VALORPATRIMONIO",
                                                      "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    // A sum over no rows is null, so coalesce makes an item without write-offs keep its whole
    // quantity and value. An item of 10 units worth 1000.00 with 3 units and 333.33 written off
    // has 7 units and 666.67 left.
    const kestro::Values baixas =
        db.PegarValoresCampo("PATRIMONIOOBJBAIXA", "coalesce(sum(QUANTIDADEBAIXA), 0), coalesce(sum(VALORBAIXA), 0)",
                             "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    // In cents, so that "nothing left" and the parts' rest are exact.
    return {int(total[0].AsInteger() - baixas[0].AsInteger()), kestro::RoundValor(total[1].AsFloat() - baixas[1].AsFloat(), 2)};
}

} // namespace pack
