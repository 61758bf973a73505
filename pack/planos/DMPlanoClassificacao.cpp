/*
 * Runs the registers of a classification tree and of its group masks. A classification passes
 * through its mask twice: while typed, where a misfit is tolerated, and before the post, where it
 * stops the save. The tree component then judges the insert, edit or delete, and is updated only
 * after the data set has carried it out. Masks are cached for one company at a time and dropped
 * when the data set opens. Table and field names come from the TnCamposPlano given at
 * construction, so the same code serves different trees.
 */
#include "pack/planos/DMPlanoClassificacao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Classificacao.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/RegisterForm.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace pack {

using kestro::TnClientDataSet;
using kestro::TnDataSetState;
using kestro::TnField;
using kestro::Value;

void AdicionarCamposMascaras(kestro::TnFormDefinition& def, const std::string& rotulo, const std::string& dica) {
    for (int n = 1; n <= 9; ++n) {
        const std::string nome = "MASCGRUPO" + std::to_string(n);
        kestro::TnFieldDefinition f{.Name = nome,
                                    .Type = kestro::TnDataType::Text,
                                    .Size = 30,
                                    .Required = true,
                                    .Caption = rotulo + std::to_string(n),
                                    .Hint = dica.empty() ? std::string() : dica + std::to_string(n)};
        // Masks 2 to 9 follow the first one while theirs is empty.
        if (n > 1) f.ValueExpression = fmt::format("IF( VAZIO(MASCGRUPO1) , {} , MASCGRUPO1 )", nome);
        def.Fields.push_back(std::move(f));
    }
}

// --- masks

TnDMMascarasGrupo::TnDMMascarasGrupo(kestro::app::Context& context, kestro::TnFormDefinition definition)
    : TnDMClientDataSet(context, std::move(definition)) {}

void TnDMMascarasGrupo::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    SetOnExit("MASCGRUPO1", [this](TnField& f) {
        // Only a new row is filled; editing the first mask of a saved row leaves the others alone.
        // Leaving the field again during the insert copies it again, over whatever masks 2 to 9
        // hold.
        if (nClientDataSet().State() != TnDataSetState::Insert) return;
        for (int n = 2; n <= 9; ++n) nClientDataSet().FieldByName("MASCGRUPO" + std::to_string(n)).SetValue(f.Value());
    });
}

void TnDMMascarasGrupo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    ValidarMascarasGrupo(nClientDataSet());
}

// --- tree

TnDMPlanoClassificacao::TnDMPlanoClassificacao(kestro::app::Context& context, kestro::TnFormDefinition definition,
                                               TnCamposPlano campos)
    : TnDMClientDataSet(context, std::move(definition)), FCampos(campos) {
    // FCampos holds bare character pointers, so the strings passed in must outlive this module, as
    // literals do.
    FClassification.ClassificationField = FCampos.Classificacao;
    FClassification.TypeField = FCampos.Tipo;
    FClassification.ForeignKeyField = "CODIGOEMPRESA";
    FClassification.LocalKeyField = FCampos.Chave;
    FClassification.TableName = FCampos.Tabela;
    FClassification.PrimeiroNivel1 = true;
    FClassification.PrimeiroNivelAnalitico = false;
}

void TnDMPlanoClassificacao::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    SetOnChange(FCampos.Classificacao, [this](TnField& f) { FormatarClassificacaoDigitada(f); });
}

void TnDMPlanoClassificacao::DepoisConfigurar(kestro::TnFrmCadastro& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    form.SetArvore({.CampoClassificacao = FCampos.Classificacao, .CampoTexto = FCampos.Descricao});
}

int TnDMPlanoClassificacao::Empresa() const {
    // The data set accessor is not const, hence the cast; nothing is changed through it.
    TnClientDataSet& ds = const_cast<TnDMPlanoClassificacao*>(this)->nClientDataSet();
    Value v;
    if (ds.Active() && (!ds.IsEmpty() || ds.State() == TnDataSetState::Insert))
        v = ds.FieldByName("CODIGOEMPRESA").Value();
    // With no current row, or a row whose company is still null, the register's selection decides.
    // If that is missing or not a number, the result is 0.
    if (v.IsNull()) v = ValorSelecao("CODIGOEMPRESA");
    return v.IsNull() ? 0 : int(kestro::StrToIntDef(kestro::Trim(v.AsString()), 0));
}

// The reference is to the cached member, so a later call for another company changes what an
// earlier caller holds. Copy the masks to keep them.
const std::optional<MascarasGrupo>& TnDMPlanoClassificacao::GetMascGrupos() {
    const int empresa = Empresa();
    // A company without masks is asked again: they may have been configured meanwhile.
    if (FEmpresaMascaras != empresa || !FMascGrupos) {
        FMascGrupos = LerMascarasGrupo(GetContext().Db(), FCampos.TabelaMascaras, empresa);
        FEmpresaMascaras = empresa;
    }
    return FMascGrupos;
}

std::string TnDMPlanoClassificacao::GetMask(int grupo) {
    const std::optional<MascarasGrupo>& m = GetMascGrupos();
    // Groups count from 1 and the array from 0: group 3 reads index 2.
    if (!m || grupo < 1 || grupo > 9) return {};
    return (*m)[std::size_t(grupo - 1)];
}

void TnDMPlanoClassificacao::FormatarClassificacaoDigitada(TnField& f) {
    // SetAsString below fires this same change handler; the flag makes that inner call return at
    // once.
    if (FFormatando || f.IsNull()) return;
    const std::string texto = f.AsString();
    std::string formatada;
    try {
        formatada = FormatarNaMascara(GetMascGrupos(), texto, FCampos.Classificacao);
    } catch (const kestro::EnField&) {
        return; // kept as typed: the save says why it does not fit
    }
    if (formatada == texto) return;
    FFormatando = true;
    try {
        f.SetAsString(formatada);
    } catch (...) {
        // Left set after a failure, the flag would switch off formatting for everything typed
        // afterwards.
        FFormatando = false;
        throw;
    }
    FFormatando = false;
}

void TnDMPlanoClassificacao::nClientDataSetAfterOpen(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    // Messages and connection are in place before the component reads the tree. A reopened
    // register finds it already active and needs a refresh to pick up the current nodes.
    kestro::ConfigurarMsgClassification(FClassification);
    FClassification.SetConnection(&GetContext().Db());
    if (FClassification.Active())
        FClassification.Refresh();
    else
        FClassification.SetActive(true);
    // Forces the next GetMascGrupos to read the masks again, even for the same company.
    FEmpresaMascaras.reset();
}

void TnDMPlanoClassificacao::DataModuleDestroy() {
    // Closed and disconnected before the base class tears down, so the component keeps no pointer
    // to the database.
    FClassification.SetActive(false);
    FClassification.SetConnection(nullptr);
    TnDMClientDataSet::DataModuleDestroy();
}

// Errors that already name a field pass through untouched, which is why they are caught first. The
// component's other exceptions are raised again with the same message on the classification field.
template <typename F> void TnDMPlanoClassificacao::Verificar(F&& check) {
    try {
        check();
    } catch (const kestro::EnField&) {
        throw;
    } catch (const kestro::Exception& e) {
        throw kestro::EnField(FCampos.Classificacao, e.what());
    }
}

void TnDMPlanoClassificacao::nClientDataSetBeforePost(TnClientDataSet& ds) {
    // Must come first: the automatic values it sets may include the classification, type and
    // company read below. An EnField from the mask is not caught in this method, so it reaches the
    // user and the row is not saved.
    TnDMClientDataSet::nClientDataSetBeforePost(ds); // automatic values and the row's checks
    TnField& classif = ds.FieldByName(FCampos.Classificacao);
    // What the check and the table see is the classification in its mask, and it must fit it.
    const std::string formatada = FormatarNaMascara(GetMascGrupos(), classif.AsString(), FCampos.Classificacao);
    if (formatada != classif.AsString()) {
        FFormatando = true;
        classif.SetAsString(formatada);
        FFormatando = false;
    }
    const int tipo = int(ds.FieldByName(FCampos.Tipo).AsInteger());
    const Value empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    // An edit also passes the row's key, because the node being changed is already in the tree; an
    // insert has no node yet.
    if (ds.State() == TnDataSetState::Insert)
        Verificar([&] { FClassification.CheckInsert(formatada, tipo, empresa); });
    else if (ds.State() == TnDataSetState::Edit)
        Verificar([&] { FClassification.CheckUpdate(formatada, tipo, empresa, ds.FieldByName(FCampos.Chave).Value()); });
}

void TnDMPlanoClassificacao::nClientDataSetAfterPost(TnClientDataSet& ds) {
    // Runs for inserts and edits alike, and only once the post has succeeded, so a refused row
    // does not enter the tree.
    FClassification.Adicionar(ds.FieldByName("CODIGOEMPRESA").Value(), ds.FieldByName(FCampos.Classificacao).AsString(),
                              ds.FieldByName(FCampos.Chave).Value(), int(ds.FieldByName(FCampos.Tipo).AsInteger()));
    TnDMClientDataSet::nClientDataSetAfterPost(ds);
}

void TnDMPlanoClassificacao::nClientDataSetBeforeDelete(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    // Company and key are saved now because after the delete the data set no longer stands on this
    // row. nClientDataSetAfterDelete relies on these values.
    FEmpresaExcluida = ds.FieldByName("CODIGOEMPRESA").Value();
    FChaveExcluida = ds.FieldByName(FCampos.Chave).Value();
    Verificar([&] { FClassification.CheckDelete(FEmpresaExcluida, FChaveExcluida); });
}

void TnDMPlanoClassificacao::nClientDataSetAfterDelete(TnClientDataSet& ds) {
    // Uses the saved values, since the current row is by now another one or none; the tree is
    // brought up to date before the base class reacts.
    FClassification.SincroDeletar(FEmpresaExcluida, FChaveExcluida);
    TnDMClientDataSet::nClientDataSetAfterDelete(ds);
}

} // namespace pack
