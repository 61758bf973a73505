/*
 * Undoes a merge of items: the origins get back their value and credit end, and the item the merge
 * made is deleted, with its object when nothing else uses it. ValidarDado reads the panel, refuses
 * whatever can't be undone and leaves the company, the item and its date in fields. Executar and
 * CancelarAglutinacao work from those fields, so validation has to come first. After the user's
 * yes, CancelarAglutinacao goes through the origins recorded in PATRIMONIOOBJGRUPO, then removes
 * those records, the item and perhaps the object.
 */
#include "OvexPk/antigo/movimentos/OvexDPCancAglutinarPatObjCtb.h"

#include "pack/antigo/CancelamentoItem.h"
#include "pack/antigo/MovimentoItem.h"
#include "pack/antigo/ObjetoPat.h"
#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/periodos/ControleApuracao.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/SQLDataSet.h"
#include "kestro/db/Statement.h"

#include <vector>

namespace ovex {

using kestro::EnParam;
using kestro::TnParamKind;
using kestro::Value;

namespace {

// std::int64_t is long on some platforms and long long on others; the cast gives Value the same
// type on each.
Value Int64(std::int64_t v) { return Value(static_cast<long long>(v)); }

} // namespace

// Without the Patrimônio module the list is left untouched, so the menu shows no entry.
void TOvexDPCancAglutinarPatObjCtb::GerarPrincAction(kestro::app::ActionList& list,
                                                     const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add("TOvexDPCancAglutinarPatObjCtb");
    a.Category = "999 Antigo Patrimonial\\02 Movimentos\\06 Aglutinações\\";
    a.Caption = "Cancelar Aglutinação do Item";
    a.MenuIndex = 1;
    a.VerificaSelecao = "CodigoEmpresa";
}

// The lookup filter takes merges of every company, as its subquery names none; ValidarDado checks
// the number again within the chosen company.
void TOvexDPCancAglutinarPatObjCtb::CriarParametros() {
    kestro::TnpqPowerParam& p = npqPowerParam();
    p.SetCaption("Cancelar Aglutinação do Item");
    p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Order = 0});
    // Only the items merges made.
    p.AddParam({.Alias = "pCodigoPatrimonioObjCtb",
                .Caption = "Item Aglutinado",
                .Kind = TnParamKind::Inteiro,
                .LookupClass = "TOvexDCPatrimonioObjCtb",
                .LookupFilter = "CODIGOPATRIMONIOOBJCTB in (select G.CODIGOPATRIMONIOOBJCTB from PATRIMONIOOBJGRUPO G)",
                .Required = true,
                .Hint = "Informe o número de lançamento do item criado pela aglutinação",
                .Order = 1});
    CriarParamConfirmar();
}

void TOvexDPCancAglutinarPatObjCtb::DataModuleCreate() {
    SetMsgExibir(true);
    SetNaoCriarTrans(true); // the cancellation opens transaction 1 itself, once its question is answered
}

// The first check that fails throws, and nothing is written here. The order matters: the item must
// exist before its branch and date can serve the later checks.
void TOvexDPCancAglutinarPatObjCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = int(ParamInteiro("pCodigoEmpresa"));
    FCodigoPatrimonioObjCtb = ParamInteiro("pCodigoPatrimonioObjCtb");
    kestro::db::Database& db = GetContext().Db();
    const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}};
    // The values come in the order of the field list: item[0] is the branch, item[1] the entry
    // date. A null branch is taken to mean that the company has no such item.
    const kestro::Values item = db.PegarValoresCampo("PATRIMONIOOBJCTB", "CODIGOESTAB, DATALCTOPAT",
                                                     "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
    if (item[0].IsNull()) throw EnParam("pCodigoPatrimonioObjCtb", "Código do item inexistente!");
    // CODIGOPATRIMONIOOBJCTB holds the merge's result here, the origins being in
    // CODIGOPATRIMONIOOBJCTBORI. An origin's number is therefore refused, unless that origin came
    // from a merge itself.
    if (!db.PegarTemRegistro("PATRIMONIOOBJGRUPO", "CODIGOPATRIMONIOOBJCTB",
                             "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave))
        throw EnParam("pCodigoPatrimonioObjCtb", "Este item não é aglutinado! Processo cancelado!");
    if (pack::TemEncargosApurados(GetContext(), FCodigoEmpresa, {FCodigoPatrimonioObjCtb}))
        throw EnParam("pCodigoPatrimonioObjCtb", "Já foi efetuada a apuração para este item. Exclua a apuração para "
                                                 "poder cancelar a aglutinação do item");
    // The merged item's date is the merge's date, and the write-offs are found from it. For an
    // item dated 1 March 2024 they lie on 29 February 2024, so the last check looks at February,
    // not March.
    FDataLctoPat = item[1].AsDate();
    // The same date is passed as start and end, a range of one day. An empty result means no limit
    // was hit; otherwise its text completes the message.
    const std::string limite =
        pack::ControleUsuario(GetContext())
            .VerificarLimiteUsuarioLctoPat(FCodigoEmpresa, item[0].AsInt(), FDataLctoPat, FDataLctoPat);
    if (!limite.empty())
        throw kestro::Exception("Data inválida pois este usuário é limitado no módulo Patrimônio." + limite);
    // The origins would come back beside what was made of the merged item since.
    pack::VerificarItensCriados(GetContext(), FCodigoEmpresa, {FCodigoPatrimonioObjCtb}, FDataLctoPat,
                                "as movimentações");
    // The origins' write-offs lie on the day before the merge: a calculated month there counted them.
    if (pack::ControleApuracao(GetContext()).ProcurarApuracao(FCodigoEmpresa, FDataLctoPat.AddDays(-1), true))
        throw EnParam("pCodigoPatrimonioObjCtb", "Já foi efetuada a apuração nesse período. Exclua a apuração para "
                                                 "poder cancelar a aglutinação do item");
}

void TOvexDPCancAglutinarPatObjCtb::Executar() {
    TnDMPowerParam::Executar();
    // Any answer but yes throws before a row has been touched.
    if (!pack::ConfirmarMovimento(GetContext(), "Deseja realmente realizar o cancelamento da aglutinação do item: " +
                                                    pack::DescricaoItem(GetContext(), FCodigoEmpresa,
                                                                        FCodigoPatrimonioObjCtb)))
        throw EnParam("pCodigoPatrimonioObjCtb", pack::MsgProcessoCancelado);
    CancelarAglutinacao();
    // Runs after the cancellation, for the whole company, since the item itself has been deleted
    // by then.
    pack::AtualizarCadastrosItem(GetContext(), FCodigoEmpresa);
}

// The steps depend on each other: the group rows name the origins, and the item's row names its
// object, so each is read before it is deleted.
void TOvexDPCancAglutinarPatObjCtb::CancelarAglutinacao() {
    pack::ExecutarMovimentoItem(GetContext(), [this] {
        kestro::db::Database& db = GetContext().Db();
        const kestro::db::NamedParams chave{{"E", FCodigoEmpresa}, {"I", Int64(FCodigoPatrimonioObjCtb)}};
        // The left join keeps origins that have no saved credit end. Field 1 tells the two null
        // cases apart: null there means no saved row, while null in field 2 alone means a saved
        // row whose credit had no end.
        auto grupo = db.ExecutarSQL(
            "select G.CODIGOPATRIMONIOOBJCTBORI, C.CODIGOPATRIMONIOOBJCTB, C.DATAFINALCRED from PATRIMONIOOBJGRUPO G "
            "left join PATRIMONIOOBJGRUPOCRED C on C.CODIGOEMPRESA = G.CODIGOEMPRESA and C.CODIGOPATRIMONIOOBJCTB = "
            "G.CODIGOPATRIMONIOOBJCTBORI where G.CODIGOEMPRESA = :E and G.CODIGOPATRIMONIOOBJCTB = :I order by 1",
            chave);
        // Only the merge's own write-off of each origin: of its kind, on its day.
        kestro::db::Statement sqlDeletarBaixa(db, "delete from PATRIMONIOOBJBAIXA where CODIGOEMPRESA = :pCodigoEmpresa "
                                                  "and CODIGOPATRIMONIOOBJCTB = :pCodigoPatrimonioObjCtb and DATABAIXA = "
                                                  ":pDataBaixa and TIPOBAIXA = 4");
        for (grupo->First(); !grupo->Eof(); grupo->Next()) {
            const std::int64_t origem = grupo->Field(0).AsInteger();
            sqlDeletarBaixa.SetParams({{"pCodigoEmpresa", FCodigoEmpresa},
                                       {"pCodigoPatrimonioObjCtb", Int64(origem)},
                                       {"pDataBaixa", Value(FDataLctoPat.AddDays(-1))}});
            sqlDeletarBaixa.Execute();
            // Must follow the delete, so that the write-off just removed no longer counts for the
            // origin.
            pack::AtualizaBaixaObjCtb(GetContext(), FCodigoEmpresa, origem);
            // The write-off ended the origin's credit on its day; it runs on as before the merge (a merge
            // kept no end when written by an older version: the object's then).
            const kestro::db::NamedParams daOrigem{{"E", FCodigoEmpresa}, {"I", Int64(origem)}};
            // With a saved row its date is written back as it is, null included: a saved
            // 31/12/2026 returns as that date, and a saved null leaves the credit without an end.
            if (grupo->Field(1).IsNull()) pack::RestaurarFimCredito(GetContext(), FCodigoEmpresa, origem);
            else
                db.UpDateValorCampo("PATRIMONIOOBJCTB", "DATAFINALCRED", grupo->Field(2),
                                    "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", daOrigem);
            // The saved end has served its purpose. Left behind, it would be joined again if this
            // origin were merged and cancelled another time.
            db.ExecutarSQLDireto("delete from PATRIMONIOOBJGRUPOCRED where CODIGOEMPRESA = :E and "
                                 "CODIGOPATRIMONIOOBJCTB = :I",
                                 daOrigem);
        }
        db.ExecutarSQLDireto("delete from PATRIMONIOOBJGRUPO where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I",
                             chave);
        // Read before the item is deleted, as the link to the object is in the item's row.
        const Value objeto = db.PegarValorCampo("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJ",
                                                "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJCTB = :I", chave);
        pack::ExcluirItensCriados(GetContext(), FCodigoEmpresa, {FCodigoPatrimonioObjCtb});
        // The object goes only when no item of the company still points to it. If object 50 had
        // items 900 and 901 and 900 is deleted here, 901 keeps the object.
        if (!db.PegarTemRegistro("PATRIMONIOOBJCTB", "CODIGOPATRIMONIOOBJCTB",
                                 "CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJ = :O", {{"E", FCodigoEmpresa}, {"O", objeto}}))
            db.ExecutarSQLDireto("delete from PATRIMONIOOBJ where CODIGOEMPRESA = :E and CODIGOPATRIMONIOOBJ = :O",
                                 {{"E", FCodigoEmpresa}, {"O", objeto}});
    });
    Msg(kestro::ntMsgConfirmacao,
        "Aglutinação do item: " + std::to_string(FCodigoPatrimonioObjCtb) + " cancelada com sucesso!");
}

// The class name also stands as text in GerarPrincAction; a rename has to change both.
KESTRO_REGISTER_CLASS(TOvexDPCancAglutinarPatObjCtb, Process)

} // namespace ovex
