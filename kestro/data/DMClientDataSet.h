#pragma once
// The register base: a data module that owns its in-memory data set, built from its form
// definition, reads its rows through the database layer (filtered by the selection and by its
// master when it is a detail page), keeps the field rules of the definition after every change,
// checks each row before it is saved and has its provider write the row in transaction 1.
//
// Registers derive from it, pass their definition to the constructor and override the steps
// below, calling the inherited step where their own text says so. The data set's events belong to
// the base: a register overrides the nClientDataSet* steps instead of replacing those events, and
// binds field handlers with SetOnEnter/SetOnExit/SetOnChange.
#include "kestro/app/Action.h"
#include "kestro/app/ClassInfo.h"
#include "kestro/app/DataModule.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/data/Export.h"
#include "kestro/data/FieldRules.h"
#include "kestro/data/FormDefinition.h"
#include "kestro/data/Provider.h"

#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestro/db/Params.h"

namespace kestro::db {
class Database;
}

namespace kestro {

class TnDMClientDataSet;
class TnFrmCadastro;
class TnDataDictionary;

// The register form's navigator actions.
enum class TnAcaoCadastro { Inserir, Editar, Gravar, Cancelar, Excluir, Atualizar, Pesquisar };
inline constexpr std::size_t kAcoesCadastro = 7;

// A detail page: a register created by class name inside its master, filtered by the master's
// link fields. When the class is not registered (its library not loaded) the page stays, with its
// caption, as not available.
class KESTRO_DATA_API TnDetalhe {
public:
    const std::string& Caption() const { return FCaption; }
    const std::string& ClassName() const { return FClassName; }
    const std::string& LinkFields() const { return FLinkFields; }
    bool Disponivel() const { return FCadastro != nullptr; }
    // What the page shows instead of the register when it is not available.
    std::string Texto() const { return Disponivel() ? std::string() : "não disponível"; }
    // nullptr when not available.
    TnDMClientDataSet* Cadastro() const { return FCadastro; }

private:
    friend class TnDMClientDataSet;
    std::string FCaption;
    std::string FClassName;
    std::string FLinkFields;
    TnDataModulePtr FModule;
    TnDMClientDataSet* FCadastro = nullptr;
};

using TnFieldHook = std::function<void(TnField&)>;

class KESTRO_DATA_API TnDMClientDataSet : public TnDataModule {
public:
    // Resolves the fields against the context's data dictionary and parses their expressions:
    // a malformed definition fails here, naming its field.
    TnDMClientDataSet(app::Context& context, TnFormDefinition definition);
    ~TnDMClientDataSet() override;

    // --- class operations
    // A register without menu actions; registers declare their own.
    static void GerarPrincAction(app::ActionList&, const app::ModuleSet&, app::Context&) {}
    // Fields selected before the register opens ("CodigoEmpresa"); default: the definition's.
    virtual std::string PegarVerificaSelecao() const;
    // 1 register, 2 lookup; default: the definition's.
    virtual int PegarTipoObjeto() const;
    // "CodigoEmpresa;CODIGOBEM"; default: the definition's key fields.
    virtual std::string ChavePrimaria() const;

    const TnFormDefinition& Definicao() const { return FDef; }
    // The field's definition as the dictionary completed it; throws EnField for an unknown name.
    const TnFieldDefinition& DefinicaoCampo(std::string_view field) const;
    const std::string& Caption() const { return FDef.Caption; }
    TnClientDataSet& nClientDataSet();

    // --- life cycle
    // Reads the rows (again, when open); runs ConfigurarTabela and the field rules.
    void Open();
    bool Active() const { return FDataSet.Active(); }
    // AtualizarDM: re-reads the rows, back on the same key, unless refresh is off, the register is
    // not open, it is editing a row, or it shows another company than `key` (0: any company).
    void Refresh(std::int64_t key) override;
    // Re-reads now, back on the same key; a row being edited is kept and nothing is read.
    void Recarregar();
    void SetPodeRefresh(bool on) { FPodeRefresh = on; }
    bool PodeRefresh() const { return FPodeRefresh; }
    // Closes the data set and runs DataModuleDestroy once.
    void Fechar();
    // Destroyed through TnDataModulePtr: the data set is closed and DataModuleDestroy runs.
    void Finalizar() override { Fechar(); }

    // --- the form
    // The register's form model, made once: AntesConfigurar, the controls, Open, DepoisConfigurar.
    TnFrmCadastro& CriarForm();
    TnFrmCadastro* Form() const { return FForm.get(); }
    // True once the register runs with its form (interactive use).
    bool PodeConfigurarVisual() const { return FPodeConfigurarVisual; }
    void HabilitaDesabilitaActions(std::initializer_list<TnAcaoCadastro> actions, bool on);
    void ConfigurarActionForm(TnAcaoCadastro action, bool on) { HabilitaDesabilitaActions({action}, on); }
    bool ActionPermitida(TnAcaoCadastro action) const { return FAcoesPermitidas[std::size_t(action)]; }

    // --- modes
    bool Importacao() const { return FImportacao; }
    void SetImportacao(bool on) { FImportacao = on; }
    // Whether the register is being filled through the framework's insertion form.
    bool GetFormInsercao() const { return FFormInsercao; }
    void SetFormInsercao(bool on) { FFormInsercao = on; }
    // Writes run in the caller's open transaction 1 instead of one of their own.
    void SetCtrlTransacaoManual(bool on) { FCtrlTransacaoManual = on; }
    bool AutoInsert() const { return FAutoInsert; }
    void SetAutoInsert(bool on) { FAutoInsert = on; }
    bool OnLine() const { return FDef.OnLine; }

    // --- selection
    // Values of the selection fields given by whoever opens the register, ahead of the shared ones.
    void SetVerificaSelecaoManual(app::NameValueList values) { FSelecaoManual = std::move(values); }
    // A selection field's value: the master's link value, the manual selection, the context's
    // shared selection, then the current company ("gCodigoEmpresa") or branch ("gCodigoEstab").
    Value ValorSelecao(std::string_view field) const;
    TnDMClientDataSet* Mestre() const { return FMestre; }

    // --- fields
    // The row is being inserted or edited and the field (when named) is empty.
    bool IsSugerir(std::string_view field = {}) const;
    // Run-time enabling, requiring and showing; they take the place of the field's expression.
    // A disabled field keeps its value unless `limpar` (then it is cleared while editing).
    void EdEnabledField(std::string_view field, bool on, bool limpar = false);
    void EdRequiredField(std::string_view field, bool on);
    void EdVisibleField(std::string_view field, bool on);
    const TnFieldState& EstadoCampo(std::string_view field) const;
    // Effective required flag: required and enabled.
    bool CampoObrigatorio(std::string_view field) const;
    void SetOnEnter(std::string_view field, TnFieldHook hook);
    void SetOnExit(std::string_view field, TnFieldHook hook);
    void SetOnChange(std::string_view field, TnFieldHook hook);
    // The person entered / left the field's control.
    void CampoEnter(std::string_view field);
    void CampoExit(std::string_view field);
    // Runs ConfigurarCampo for one field.
    void ChecarConfigurarCampo(TnField& field) { ConfigurarCampo(&field); }
    // Evaluates every field rule against the current record now.
    void AplicarRegras() { AplicarRegras(nullptr, false); }
    // A column of the row the field's lookup finds for the field's value; Null when none.
    Value EdFindValueDataSetLookup(std::string_view field, std::string_view column);

    // --- saving
    // Not on-line: writes every logged change in one transaction; the log is merged only when all
    // went through. Gives how many rows were ignored by the update-error step.
    int ApplyUpdates();
    // The last write was ignored by the update-error step (the row is not stored, nor shown as such).
    bool UltimaGravacaoIgnorada() const { return FUltimaIgnorada; }
    // The framework's classification of a database error (1 key violation); 0 for other errors.
    static int ErroBanco(const std::exception& error);

    // --- detail pages
    TnDetalhe& CriarDetalhe(std::string_view className, std::string_view linkFields,
                            std::string_view caption);
    std::size_t DetalheCount() const { return FDetalhes.size(); }
    TnDetalhe& Detalhe(std::size_t i) const { return *FDetalhes.at(i); }
    // By caption or class name, case ignored; nullptr when none.
    TnDetalhe* FindDetalhe(std::string_view captionOrClass) const;

    // --- closing
    // Whether the register may be left as it stands; when it may not, the window asks
    // onCloseQueryEvent (which may ask the person, or save), and its false keeps the window open.
    virtual bool PodeFecharCadastro() { return true; }
    virtual bool onCloseQueryEvent() { return true; }
    // What the window asks before it closes: either of the two above lets it go.
    bool PodeFechar() { return PodeFecharCadastro() || onCloseQueryEvent(); }

    // --- lookups
    // The condition a field's lookup reads its rows by: the lookup link's other fields equal to
    // this row's values (as SQL literals), then DepoisCriarFiltro. "1 = 1" when nothing filters.
    std::string CriarFiltroLookup(std::string_view field);
    // A condition (the program's SQL, never a person's text) the rows are read by besides the
    // selection: a lookup's filter. Takes effect on the next Open.
    void SetFiltroAdicional(std::string condicao) { FFiltroAdicional = std::move(condicao); }
    const std::string& FiltroAdicional() const { return FFiltroAdicional; }
    // Fields whose column must equal these values (a lookup restricted to what another entry
    // holds, as the asset of a panel); bound as parameters. Takes effect on the next Open.
    void SetFiltroValores(app::NameValueList valores) { FFiltroValores = std::move(valores); }
    // A lookup opened to pick rows: its window offers "Selecionar" and "Cancelar" (several rows
    // when `varios`) instead of editing; the rows picked are kept as RecNo's, in the grid's order.
    void SetModoSelecao(bool on, bool varios = false) {
        FModoSelecao = on;
        FSelecaoVarios = varios;
        FSelecionados.clear();
    }
    bool ModoSelecao() const { return FModoSelecao; }
    bool SelecaoVarios() const { return FSelecaoVarios; }
    void SetSelecionados(std::vector<int> recNos) { FSelecionados = std::move(recNos); }
    const std::vector<int>& Selecionados() const { return FSelecionados; }
    // PrepararDM: opens the register when closed, and moves to the row with these values.
    void Preparar(const app::NameValueList& pairs) override;

protected:
    // Appends to the filter the framework built for a field's lookup (DepoisCriarFiltro).
    virtual std::string DepoisCriarFiltro(std::string_view field, const std::string& filtro) {
        (void)field;
        return filtro;
    }

    virtual void DataModuleCreate() {}
    virtual void DataModuleDestroy() {}
    virtual void AntesConfigurar(TnFrmCadastro&) {}
    virtual void DepoisConfigurar(TnFrmCadastro&) {}
    // After the rows are read.
    virtual void ConfigurarTabela() {}
    // Field rules of the register: sender nullptr when the framework configures every field (after
    // open, scroll, save and cancel), the field when ChecarConfigurarCampo asks.
    virtual void ConfigurarCampo(TnField* sender) { (void)sender; }
    // Automatic values: on a new row, after the defaults, and before each save.
    virtual void ConfigurarAutoValor() {}
    // The record check before a save: required fields (only enabled ones), a key that may not
    // change, the fields' constraints. Throws EnField to refuse.
    virtual void ValidarDado();

    // Data-set steps. BeforePost runs ConfigurarAutoValor and ValidarDado; the provider writes the
    // row after it. AfterPost and AfterDelete refresh the paired lookup and the detail pages.
    virtual void nClientDataSetBeforeOpen(TnClientDataSet&) {}
    virtual void nClientDataSetAfterOpen(TnClientDataSet&) {}
    virtual void nClientDataSetBeforeInsert(TnClientDataSet&) {}
    virtual void nClientDataSetNewRecord(TnClientDataSet&);
    virtual void nClientDataSetAfterInsert(TnClientDataSet&) {}
    virtual void nClientDataSetBeforeEdit(TnClientDataSet&) {}
    virtual void nClientDataSetAfterEdit(TnClientDataSet&) {}
    virtual void nClientDataSetBeforePost(TnClientDataSet&);
    virtual void nClientDataSetAfterPost(TnClientDataSet&);
    virtual void nClientDataSetBeforeCancel(TnClientDataSet&) {}
    virtual void nClientDataSetAfterCancel(TnClientDataSet&);
    virtual void nClientDataSetBeforeDelete(TnClientDataSet&) {}
    virtual void nClientDataSetAfterDelete(TnClientDataSet&);
    virtual void nClientDataSetBeforeScroll(TnClientDataSet&) {}
    virtual void nClientDataSetAfterScroll(TnClientDataSet&);

    // Provider steps, per written row, inside the write's transaction. `applied` = true in
    // BeforeUpdateRecord skips the provider's own statement. UpdateError gets every failure of
    // the row's write (events included) and may answer Ignorar.
    virtual void nDataSetProviderBeforeUpdateRecord(TnDelta&, bool& applied) { (void)applied; }
    virtual void nDataSetProviderAfterUpdateRecord(TnDelta&) {}
    virtual void nDataSetProviderUpdateError(const std::exception&, TnDelta&, TnRespostaErro&) {}
    // Tells the person that a row was not written (after UpdateError answered Ignorar).
    virtual void AvisarGravacaoIgnorada(const std::exception& error);

    // After a save or a delete: the paired lookup's open instances read their rows again.
    void SincroCopiarDados();
    void SincroDeletar();

    TnDataDictionary& Dicionario() const;

private:
    friend class TnFrmCadastro;
    int IndexOfCampo(std::string_view field) const;
    int RequireCampo(std::string_view field) const;
    void Inicializar();
    void LigarEventos();
    void Carregar();
    std::string MontarFiltro(db::NamedParams& params, bool& semLinhas) const;
    void AposMover();
    void AtualizarDetalhes(bool forcar);
    Values ValoresMestre() const;
    void AplicarRegras(const TnField* alterado, bool novo);
    void CampoAlterado(TnField& field);
    void ValidarFaixa(TnField& field) const;
    // Codes of fields whose dictionary entry asks it must be in the entry's register.
    void VerificarCadastros();
    bool IsChave(std::string_view field) const;
    std::vector<std::string> CamposChave() const;

    // saving
    void GravarAtual();
    void GravarExclusao();
    TnDelta MontarDelta(TnUpdateKind kind) const;
    bool AplicarDelta(TnDelta& delta);
    void NumerarChave(db::Database& db, TnDelta& delta);
    void AtribuirSemEventos(const TnDelta& delta);

    TnFormDefinition FDef;
    std::vector<TnFieldDefinition> FCampos; // resolved, in data-set order
    std::vector<TnFieldExpressions> FExpressoes;
    std::vector<TnFieldState> FEstados;
    std::vector<std::optional<bool>> FHabilitadoManual, FRequeridoManual, FVisivelManual;
    std::vector<bool> FLimparDesabilitado;
    std::vector<bool> FGravavel;
    std::map<std::string, TnFieldHook> FOnEnter, FOnExit, FOnChange; // upper-case field name
    TnDataSetProvider FProvider;
    mutable std::string FAlias;

    bool FCriado = false;
    bool FDestruido = false;
    bool FCarregando = false;
    bool FGravando = false;
    bool FAplicandoRegras = false;
    bool FCancelandoInsercao = false;
    bool FRecarregarAposExcluir = false;
    bool FUltimaIgnorada = false;
    bool FPodeRefresh = true;
    bool FPodeConfigurarVisual = false;
    bool FImportacao = false;
    bool FFormInsercao = false;
    bool FCtrlTransacaoManual = false;
    bool FAutoInsert = true;
    std::array<bool, kAcoesCadastro> FAcoesPermitidas{};

    app::NameValueList FSelecaoManual;
    std::string FFiltroAdicional;
    app::NameValueList FFiltroValores;
    bool FModoSelecao = false;
    bool FSelecaoVarios = false;
    std::vector<int> FSelecionados;
    TnDMClientDataSet* FMestre = nullptr;
    std::vector<std::string> FLinkFields;
    std::optional<Values> FValoresMestre; // as last read

    TnClientDataSet FDataSet;
    std::unique_ptr<TnFrmCadastro> FForm;
    std::vector<std::unique_ptr<TnDetalhe>> FDetalhes; // destroyed first: they point at this master
};

} // namespace kestro
