// The asset register's checks before a row is saved or deleted, and the work done in the same
// transaction as the row: the purchase document link and the renumbering of the additions.
#include "OvexDMPATBEM.h"

#include "pack/contabilizacao/ControleUsuario.h"
#include "pack/creditos/ServicosDocumentoFiscal.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"
#include "kestro/ui/UserInterface.h"

#include <fmt/format.h>

namespace ovex {

using kestro::EnField;
using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnField;
using kestro::Value;

namespace {

// The fields that identify an asset for its movements and postings. When several were changed, the
// order here decides which one the error names.
const char* const CamposBloqueados[] = {"NUMEROBEM",      "ADICAO",           "VALOR",     "DATAAQUISICAO",
                                        "TIPOPATRIMONIO", "DATAINCORPORACAO", "QUANTIDADE"};

// Gives Value one fixed integer type, whichever one std::int64_t stands for on the platform.
Value Inteiro(std::int64_t v) {
    return Value(static_cast<long long>(v));
}

} // namespace

// Fills in derived values first, so the base checks and the ones after them see the row as it will
// be stored. The first failing check raises and ends the save.
void TOvexDMPATBEM::ValidarDado() {
    TnClientDataSet& ds = nClientDataSet();
    // Only imported rows are numbered here, and a number that came with the row is kept.
    if (Importacao() && ds.FieldByName("NUMEROBEM").IsNull())
        ds.FieldByName("NUMEROBEM").SetValue(Inteiro(PegarProximoNumeroBem()));
    // For types 1 and 2 the incorporation date is not a choice: a typed 05/04 is replaced by an
    // acquisition date of 10/03. Other types must bring their own, checked below.
    const std::int64_t tipo = ds.FieldByName("TIPOPATRIMONIO").AsInteger();
    if (tipo == 1 || tipo == 2)
        ds.FieldByName("DATAINCORPORACAO").SetValue(ds.FieldByName("DATAAQUISICAO").Value());

    TnDMClientDataSet::ValidarDado();
    // The field locks hold on every save, not only in the form (imports, the web client).
    ValidarIdentidadeBloqueada();
    ValidarNumeracao();
    ValidarChapeira();
    // Imports skip this check and the user check further down, while the other checks hold for
    // them too.
    if (!Importacao()) VerificaPeriodoContabilizado();
    ValidarGrupo();
    if (!Importacao()) pack::ControleUsuario(GetContext()).ValidarAcaoUsuarioPat(ds, "DATAAQUISICAO");
    // Compared in whole cents, so a value of 0.004 counts as zero and is refused, while 0.01
    // passes.
    if (kestro::EmCentavos(ds.FieldByName("VALOR").AsFloat()) <= 0)
        throw EnField("VALOR", "Valor do item deve ser maior que zero.");
    // The missing date is refused before the comparison below reads it. Equal dates pass that
    // comparison.
    if (ds.FieldByName("DATAINCORPORACAO").IsNull())
        throw EnField("DATAINCORPORACAO", "Campo \"Data da Incorporação\" é obrigatório");
    if (ds.FieldByName("DATAINCORPORACAO").AsDate() < ds.FieldByName("DATAAQUISICAO").AsDate())
        throw EnField("DATAINCORPORACAO",
                      "A data da Incorporação não pode ser menor que a data da aquisição!");
    const TnField& tipoLcto = ds.FieldByName("TIPOLANCAMENTOCONTABIL");
    // A new asset has no configurations to contradict its posting type, so just a changed type on
    // an existing row is checked.
    if (ds.State() == TnDataSetState::Edit && tipoLcto.Mudou())
        ValidarTrocaTipoLancamento();
}

// Works in two passes: the first finds out whether any locked field changed, so an ordinary edit
// costs no query, and the second names the field once the change is known to be forbidden.
void TOvexDMPATBEM::ValidarIdentidadeBloqueada() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.State() != TnDataSetState::Edit) return;
    bool mudou = false;
    for (const char* campo : CamposBloqueados) {
        const TnField& f = ds.FieldByName(campo);
        mudou = mudou || f.Mudou();
    }
    if (!mudou) return;
    // Asked with the stored acquisition date, not the typed one. Otherwise moving the date past
    // the last posting would lift the lock that posting causes.
    if (PodeAlterarIdentidade(ds.FieldByName("CODIGOBEM").AsInteger(),
                              ds.FieldByName("DATAAQUISICAO").OldValue()))
        return;
    // At least one field changed, so this loop ends in an exception.
    for (const char* campo : CamposBloqueados) {
        const TnField& f = ds.FieldByName(campo);
        if (f.Mudou())
            throw EnField(campo,
                          fmt::format("O campo \"{}\" não pode ser alterado: o bem possui movimentações, "
                                      "foi aglutinado ou possui valores contabilizados.",
                                      DefinicaoCampo(campo).Caption));
    }
}

// Checks the number and addition for duplicates on each save, and the rules for moving an asset to
// another number only when the number changed.
void TOvexDMPATBEM::ValidarNumeracao() {
    TnClientDataSet& ds = nClientDataSet();
    const std::int64_t numero = ds.FieldByName("NUMEROBEM").AsInteger();
    const int adicao = int(ds.FieldByName("ADICAO").AsInteger());
    // Two rows with one number and addition would be one asset twice.
    if (JaExisteAdicaoCadastrada(numero, adicao))
        throw EnField("ADICAO", "Já existe um bem cadastrado com o mesmo número de Adição!");
    if (!MudouNumeroBem()) return;
    // Only addition 0 renumbers the asset; the form puts the number back, a save refuses it.
    if (ds.FieldByName("ADICAO").OldValue().AsInteger() != 0 || adicao != 0)
        throw EnField("NUMEROBEM", "O Número do Bem só pode ser modificado na adição 0 (zero).");
    // The other additions follow addition 0 to its new number: none of them may land on a row
    // that number already has.
    auto colisao = GetContext().Db().ExecutarSQL(
        "select min(N.ADICAO) from PATBEM N where N.CODIGOEMPRESA = :CODIGOEMPRESA and N.NUMEROBEM = :NOVO "
        "and "
        "N.ADICAO in (select V.ADICAO from PATBEM V where V.CODIGOEMPRESA = :CODIGOEMPRESA and V.NUMEROBEM = "
        ":ANTIGO and V.ADICAO <> 0)",
        {{"CODIGOEMPRESA", Empresa()},
         {"NOVO", Inteiro(numero)},
         {"ANTIGO", ds.FieldByName("NUMEROBEM").OldValue()}});
    // An aggregate returns a row even when nothing matches, with null in it, so the null is what
    // means "no collision".
    const Value colide = colisao->RecordCount() > 0 ? colisao->Row(0)[0] : Value();
    // Moving asset 100 with additions 0, 1 and 2 to number 200 fails if 200 already has an
    // addition 2, and the message names 2. An addition 5 there would not get in the way.
    if (!colide.IsNull())
        throw EnField("NUMEROBEM",
                      fmt::format("O número {} já possui a adição {}: as adições do bem não podem "
                                  "ser levadas para ele.",
                                  numero, colide.AsInteger()));
}

// The tag number is optional, but once given it must be unique within the company.
void TOvexDMPATBEM::ValidarChapeira() {
    TnClientDataSet& ds = nClientDataSet();
    const Value chapeira = ds.FieldByName("NUMEROCHAPEIRA").Value();
    if (chapeira.IsEmpty()) return;
    // A new row may have no code yet. It is compared as 0, since in SQL a comparison with null is
    // never true and would hide each duplicate.
    const Value proprio = ds.FieldByName("CODIGOBEM").Value();
    if (GetContext().Db().PegarTemRegistro(
            "PATBEM", "CODIGOBEM",
            "CODIGOEMPRESA = :CODIGOEMPRESA and NUMEROCHAPEIRA = :CHAPEIRA and CODIGOBEM <> :CODIGOBEM",
            {{"CODIGOEMPRESA", Empresa()},
             {"CHAPEIRA", chapeira},
             {"CODIGOBEM", proprio.IsNull() ? Value(0) : proprio}}))
        throw EnField("NUMEROCHAPEIRA", "Já existe um bem cadastrado com o número de chapeira informado!");
}

// Warns when the company has postings after the acquisition date and lets the user decide. Both
// the save and actDuplicarBem call it, and both rely on the exception to stop.
void TOvexDMPATBEM::VerificaPeriodoContabilizado() {
    TnClientDataSet& ds = nClientDataSet();
    const Value aquisicao = ds.FieldByName("DATAAQUISICAO").Value();
    kestro::Date data;
    if (aquisicao.IsNull() || !aquisicao.TryAsDate(data)) return;
    // Code 0 stands for an asset not stored yet.
    const std::int64_t codigo =
        ds.FieldByName("CODIGOBEM").IsNull() ? 0 : ds.FieldByName("CODIGOBEM").AsInteger();
    // Asked for the branches the asset is in (any branch of the company before it has one), not
    // for the user's current branch only.
    if (!Servicos().PossuiContabilizacaoAposData(Empresa(), codigo, data)) return;
    kestro::ui::UserInterface* ui = GetContext().UI();
    // With nobody to ask, the operation goes on.
    if (!ui) return;
    const int resposta =
        ui->nMessageDlg("Já existem contabilizações em períodos posteriores a Data de Aquisição do Bem, "
                        "confirma inclusão do mesmo?",
                        kestro::ui::TipoDlg::Aviso, {kestro::ui::Botao::Sim, kestro::ui::Botao::Nao});
    // The answer is the position in the button list: 0 is Sim, 1 is Nao.
    if (resposta == 1) throw kestro::Exception("Cancelado pelo Usuário!");
}

// Assets may only hang on an analytic group, so a group of type 1 is refused. An asset without a
// group passes, and so does one whose group type is found in neither place.
void TOvexDMPATBEM::ValidarGrupo() {
    TnClientDataSet& ds = nClientDataSet();
    if (ds.FieldByName("CODIGOGRUPO").IsNull()) return;
    Value tipo = EdFindValueDataSetLookup("CODIGOGRUPO", "TIPO");
    if (tipo.IsNull()) // the group lookup lives in another library: ask the table
        tipo = GetContext().Db().PegarValorCampo(
            "PATGRUPO", "TIPO", "CODIGOEMPRESA = :CODIGOEMPRESA and CODIGOGRUPO = :CODIGOGRUPO",
            {{"CODIGOEMPRESA", Empresa()}, {"CODIGOGRUPO", ds.FieldByName("CODIGOGRUPO").Value()}});
    if (!tipo.IsNull() && tipo.AsInteger() == 1)
        throw EnField("CODIGOGRUPO", "Grupo inválido!\n\rO Grupo informado deve ser do tipo analítico!");
}

// Keeps the asset's posting type in line with the configurations it already has: 2 is corporate, 3
// is fiscal and 4 is both.
void TOvexDMPATBEM::ValidarTrocaTipoLancamento() {
    TnClientDataSet& ds = nClientDataSet();
    const Value codigo = ds.FieldByName("CODIGOBEM").Value();
    // Each half counts one book and gives null when it finds nothing. The outer sum skips nulls:
    // no fiscal row and one corporate row give (null, null) and (0, 1), so the totals are 0 and 1.
    // The halves can be equal only when both are null, so the union loses no count.
    auto rows = GetContext().Db().ExecutarSQL(
        "select sum(fiscal) fiscal, sum(societario) societario from (select sum(1) fiscal, sum(0) societario "
        "from "
        "patcfgbem F where F.TIPODEPRECIACAO = 1 and F.CODIGOBEM = :pCodigoBem union select sum(0) fiscal, "
        "sum(1) "
        "societario from patcfgbem F where F.TIPODEPRECIACAO <> 1 and F.CODIGOBEM = :pCodigoBem)",
        {{"pCodigoBem", codigo}});
    const bool fiscal = rows->RecordCount() > 0 && rows->Row(0)[0].AsInteger() > 0;
    const bool societario = rows->RecordCount() > 0 && rows->Row(0)[1].AsInteger() > 0;
    // Without configurations any type is accepted.
    if (!fiscal && !societario) return;
    const std::int64_t novo = ds.FieldByName("TIPOLANCAMENTOCONTABIL").AsInteger();
    // With both books present just type 4 fits. With one book, only the type reserved for the
    // other is refused: an asset with fiscal rows alone may become 3 but not 2.
    if (novo != 4 && fiscal && societario)
        throw EnField(
            "TIPOLANCAMENTOCONTABIL",
            "Tipo de contabilização inválido, o bem já possui as configurações fiscais e societárias, "
            "corrija este detalhe antes de alterar o tipo de contabilização.");
    if (novo == 3 && societario)
        throw EnField(
            "TIPOLANCAMENTOCONTABIL",
            "Tipo de contabilização inválido, o bem já possui as configurações societárias, corrija "
            "este detalhe antes de alterar o tipo de contabilização.");
    if (novo == 2 && fiscal)
        throw EnField(
            "TIPOLANCAMENTOCONTABIL",
            "Tipo de contabilização inválido, o bem já possui as configurações fiscais, corrija este "
            "detalhe antes de alterar o tipo de contabilização.");
}

// The result of the service is not read, so a refusal can reach the deletion only as an exception.
// A missing or unreadable date goes as the empty Date.
void TOvexDMPATBEM::ValidarExclusao() {
    TnClientDataSet& ds = nClientDataSet();
    kestro::Date aquisicao;
    const Value v = ds.FieldByName("DATAAQUISICAO").Value();
    if (v.IsNull() || !v.TryAsDate(aquisicao)) aquisicao = kestro::Date();
    Servicos().ValidarExclusaoBem(Empresa(), ds.FieldByName("CODIGOBEM").AsInteger(), aquisicao);
}

void TOvexDMPATBEM::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    ValidarExclusao();
}

void TOvexDMPATBEM::nClientDataSetBeforePost(TnClientDataSet& ds) {
    // Drops a mark left by an earlier post that failed after the additions were renumbered, so
    // that nclientDataSetAfterPost does not announce it for this row.
    FCodigoBem = 0;
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

// Runs once the row is written. Deletions pass through as well: the link refuses them by its own
// test and the renumbering by the one below.
void TOvexDMPATBEM::nDataSetProviderAfterUpdateRecord(kestro::TnDelta& delta) {
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(delta);
    CadastrarDocumentoFiscal(delta);
    if (delta.UpdateKind() == kestro::TnUpdateKind::Modify && delta.Changed("NUMEROBEM"))
        AtualizarNumeroBemAdicoes(delta);
}

// Links the asset to its purchase document when the key first appears: on an insert that has one,
// or on an edit from null to 57. An edit from 57 to 80 creates no link here.
void TOvexDMPATBEM::CadastrarDocumentoFiscal(const kestro::TnDelta& delta) {
    const Value chave = delta.NewValue("CHAVELCTOFISENT");
    // Null and 0 both mean that there is no document.
    if (chave.IsNull() || chave.AsInteger() == 0) return;
    const bool vincular =
        delta.UpdateKind() == kestro::TnUpdateKind::Insert ||
        (delta.UpdateKind() == kestro::TnUpdateKind::Modify && delta.OldValue("CHAVELCTOFISENT").IsNull());
    if (!vincular) return;
    kestro::db::Database& db = GetContext().Db();
    // A savepoint, so that an "already linked" key violation leaves the row's write intact.
    kestro::db::Savepoint link(db);
    try {
        pack::TOvexServicosDocumentoFiscal(GetContext())
            .CadastrarDocumentoFiscalPelaChave(int(delta.FieldValue("CODIGOEMPRESA").AsInteger()),
                                               delta.FieldValue("CODIGOBEM").AsInteger(), chave.AsInteger());
        // Reached only when the link was written. An exception jumps over it and leaves the
        // savepoint unreleased.
        link.Release();
    } catch (const std::exception& error) {
        // Code 1 is the key violation of a link that already exists, which is as good as success.
        // Other errors go on unchanged and fail the save.
        if (ErroBanco(error) != 1) throw;
    }
}

void TOvexDMPATBEM::AtualizarNumeroBemAdicoes(const kestro::TnDelta& delta) {
    // Runs inside the row's own write: the row and its additions take the new number together or
    // not at all.
    long long linhas = 0;
    // Addition 0 already has the new number, so the rows are found by the old one. Going from 100
    // to 200 with additions 1 and 2 changes two rows. ValidarNumeracao has checked beforehand that
    // neither lands on a taken addition.
    try {
        linhas =
            GetContext().Db().ExecutarSQLDireto("update PATBEM set NUMEROBEM = :NOVO where CODIGOEMPRESA = "
                                                ":CODIGOEMPRESA and NUMEROBEM = :ANTIGO and "
                                                "ADICAO <> 0",
                                                {{"NOVO", delta.NewValue("NUMEROBEM")},
                                                 {"CODIGOEMPRESA", delta.FieldValue("CODIGOEMPRESA")},
                                                 {"ANTIGO", delta.OldValue("NUMEROBEM")}});
    } catch (const std::exception& error) {
        // Raised again, not swallowed, because the row must not keep its new number when the
        // additions could not follow.
        throw kestro::Exception(std::string("Erro ao atualizar o Número do Bem nas adições: ") +
                                error.what());
    }
    // Marked only if rows moved, so an asset without further additions brings no message and no
    // reload.
    if (linhas > 0) FCodigoBem = delta.FieldValue("CODIGOBEM").AsInteger();
}

void TOvexDMPATBEM::nClientDataSetAfterPost(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
    EdEnabledField("CODIGOBEM", true);
    if (FCodigoBem != 0) {
        // Copied and cleared before the message and the reload, so a handler that runs during them
        // does not announce the same change again.
        const std::int64_t codigo = FCodigoBem;
        FCodigoBem = 0;
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nShowMessage("Número do Bem atualizado nas adições.");
        // The additions were changed by direct SQL, which the loaded rows do not show. After the
        // reload the cursor is put back on the asset that was saved.
        GetContext().AtualizarDM("TOvexDMPATBEM", "", 0);
        ds.Locate("CODIGOBEM", Inteiro(codigo));
    }
    // Comes last, so the pages are prepared for the row the cursor ended on.
    PrepararDetalhes();
}

} // namespace ovex
