#pragma once
// Base of the processes: a parameter panel, a message tree with its plain list, a progress model,
// a stopwatch, the actions its form offers, and the framework's run of the work.
//
// Life of a process: created by name (its constructor does nothing a virtual call would need), it
// builds its panel on first use: CriarParametros, then DataModuleCreate. Callers set parameters by
// alias and call Executar, whose inherited step runs ValidarDado, so the checks run however the
// work is started. The framework's run (ExecutarPeloFramework: the run button, the job runner)
// wraps Executar in transaction 1 unless NaoCriarTrans, rolls everything back on an exception and
// writes the error into the message tree. Only the front end gives a process its form (CriarForm);
// a process created from code has none and skips what needs it.
#include "kestro/app/Action.h"
#include "kestro/app/DataModule.h"
#include "kestro/app/Export.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/core/Value.h"
#include "kestro/process/MsgTree.h"
#include "kestro/process/ParamPanel.h"
#include "kestro/process/Progresso.h"
#include "kestro/report/Relatorio.h"
#include "kestro/ui/FormModel.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestro {

class TnClientDataSet;

// An action of the process's form, run by name (the run button is "actExecutar").
struct TnProcessAction {
    std::string Name{};
    std::string Caption{};
    bool Enabled = true;
    std::function<void()> OnExecute{};
    std::string Hint{};
    std::string ShortCut{}; // "Shift+Del", "Ctrl+R"
    // The form gets a button for it (after the form's own controls) unless it already has one.
    bool Botao = true;
};

class KESTRO_APP_API TnDMPowerParam : public TnDataModule {
public:
    explicit TnDMPowerParam(app::Context& context);
    ~TnDMPowerParam() override;

    // A process class declares its own with the same signature to get menu actions.
    static void GerarPrincAction(app::ActionList&, const app::ModuleSet&, app::Context&) {}

    // CriarParametros then DataModuleCreate, once; every public entry below runs it first.
    void Inicializar();
    // DataModuleDestroy, once. Whoever ends a process's use calls it (closing its form, the job
    // runner); a destructor cannot reach an override.
    void Finalizar() override;

    // --- parameters
    TnpqPowerParam& npqPowerParam();
    // The parameter's text (one blank when unfilled); an unknown alias is an error naming it.
    std::string Param(std::string_view alias);
    void SetParam(std::string_view alias, std::string_view text);
    // The parameter's value in its own type: `padrao`, the zero date or 0.0 when unfilled. A text
    // or combo item gives its code as a number (`padrao` when it is none), a check list its bit set.
    std::int64_t ParamInteiro(std::string_view alias, std::int64_t padrao = 0);
    // An optional integer as it goes to a column: Null when unfilled.
    Value ParamInteiroOuNulo(std::string_view alias);
    Date ParamData(std::string_view alias);
    double ParamValor(std::string_view alias);
    // Drops the kept values of every parameter.
    virtual void LimparParamsINI();

    // --- the work
    virtual void ValidarDado();
    virtual void Executar();
    // The run as the framework does it. True when the work ended without an exception; false
    // after an error (written to the tree as an error line) or a silent abort.
    bool ExecutarPeloFramework();
    // Work a person finishes in the window (rows chosen in a grid, then "Gravar"): job mode
    // refuses it rather than run the part before the choice and report nothing done.
    virtual bool SoPelaJanela() const { return false; }
    // A consultation whose last run found nothing to show (it said so): whoever opened it to show
    // its result opens no window for it.
    virtual bool NadaAMostrar() { return false; }
    // A process already run and shown runs again with what its panel holds (what it shows changed
    // underneath: a movement of the asset it shows), telling nothing the person did not ask; its
    // window closes when nothing is left to show. Nothing for one never run or not shown.
    void ExecutarNovamente();
    // Inside ExecutarNovamente: a run the person did not ask for.
    bool ExecutandoNovamente() const { return FExecutandoNovamente; }
    // The parameter of the last run's EnParam (the panel puts the focus there); "" when none.
    const std::string& ParamErro() const { return FParamErro; }
    bool NaoCriarTrans() const { return FNaoCriarTrans; }
    // The process's window closes after a run that ended without an error (FFecharDepoisExecutar).
    bool FecharDepoisExecutar() const { return FFecharDepoisExecutar; }
    void SetFecharDepoisExecutar(bool on) { FFecharDepoisExecutar = on; }
    void SetNaoCriarTrans(bool value) { FNaoCriarTrans = value; }
    // The cancel button; the work reads Cancelado() between rows. Cleared when a run starts.
    void SolicitarCancelamento() { FCancelar = true; }
    bool Cancelado() const { return FCancelar; }

    // --- form
    // The registered class of the process's own form; "" for the default form.
    virtual std::string GetFormClass() const { return ""; }
    bool TemForm() const { return FForm != nullptr; }
    // The front end, when the process is opened from the menu: AntesConfigurar, the controls,
    // DepoisConfigurar.
    ui::FormModel& CriarForm();
    ui::FormModel* Form() const { return FForm.get(); }
    void DestruirForm() { FForm.reset(); }

    // --- actions of the form
    // Throws kestro::Exception for a name already used.
    TnProcessAction& AddAction(std::string name, std::string caption, std::function<void()> onExecute);
    // With the button's hint and shortcut ("Limpar valor", "Limpar valor da produção informada", "Shift+Del").
    TnProcessAction& AddAction(std::string name, std::string caption, std::string hint, std::string shortCut,
                               std::function<void()> onExecute);
    TnProcessAction* FindAction(std::string_view name);
    // False when the action is disabled (nothing runs); an unknown name is an error.
    bool ExecutarAction(std::string_view name);

    // --- printed reports (PegarRelatorios)
    // The layouts the process offers, the first one the default; none for most processes.
    virtual std::vector<TnRelatorioInfo> PegarRelatorios() { return {}; }
    // The layout of that name (case ignored) over the last run's result data sets, which it
    // reads and must not outlive; nullptr for a name the process does not offer.
    virtual std::unique_ptr<TnRelatorio> CriarRelatorio(std::string_view nome);
    // The layout offered under that name or caption (case ignored); "" when none.
    std::string NomeRelatorio(std::string_view nomeOuCaption);
    // A report with the page's common parts: the company of "pCodigoEmpresa" (when the process has
    // a single one), the user and the emission time from the framework's clock.
    std::unique_ptr<TnRelatorio> NovoRelatorio(std::string nome, std::string titulo);

    // --- messages
    TnMsgNode* MsgTree(TnTipoMensagem kind, std::string text, TnMsgNode* parent = nullptr);
    TnMsgNode* MsgTree(int kind, std::string text, TnMsgNode* parent = nullptr) {
        return MsgTree(TipoMensagem(kind), std::move(text), parent);
    }
    void Msg(TnTipoMensagem kind, std::string text) { FMsgLista.Add(kind, std::move(text)); }
    void Msg(int kind, std::string text) { Msg(TipoMensagem(kind), std::move(text)); }
    // Lines go to the caller's tree (nullptr: back to this process's own). Not owned.
    void SetMsgTreeLista(TnMsgTree* tree) { FMsgTreeExterna = tree; }
    // The tree lines go to now.
    TnMsgTree& GetMsgTree() { return FMsgTreeExterna ? *FMsgTreeExterna : FMsgTree; }
    // The lines go to a caller's tree: the process runs as one step of the caller's work.
    bool TemMsgTreeExterna() const { return FMsgTreeExterna != nullptr; }
    TnMsgLista& GetMsgLista() { return FMsgLista; }
    void SetarIconErro(TnMsgNode* node);
    void SetMsgTreeExibir(bool show) { FMsgTreeExibir = show; }
    bool MsgTreeExibir() const { return FMsgTreeExibir; }
    void SetMsgExibir(bool show) { FMsgExibir = show; }
    bool MsgExibir() const { return FMsgExibir; }
    // An error line in the tree in use or in the plain list.
    bool TemErro();
    // An error or warning line, at any depth of the tree or in the plain list.
    bool TemProblema();

    // --- results reached by name
    // The process's data set of that name, for callers that reach the process only by its class
    // name (another plug-in); nullptr when it has none of that name.
    virtual TnClientDataSet* DataSetPorNome(std::string_view) { return nullptr; }

    // --- progress and time
    // Made on first use; the observer set with SetProgressoObserver is attached to it.
    TnFraProgresso& GetProgresso();
    bool TemProgresso() const { return FProgressoExterno || FProgresso != nullptr; }
    // The caller's progress (nullptr: back to this process's own): the process runs as one step
    // of the caller's work, whose window shows the bar and takes the cancel. Not owned; ProgressoDestruir
    // leaves it alone.
    void SetProgressoExterno(TnFraProgresso* progresso) { FProgressoExterno = progresso; }
    void ProgressoDestruir();
    void SetProgressoObserver(TnFraProgresso::Observer observer);
    // Stopwatch on the framework's clock: TempoFinal gives the time since TempoInicio as "00:00:05".
    void TempoInicio();
    std::string TempoFinal() const;

    // The job-mode answer to the process's questions whose default answer is "Não": "Sim" given as
    // pConfirmar answers them "Sim"; without it the job stops at the first one, writing nothing
    // (see kestro::ui::JobUserInterface).
    static constexpr const char* ParamConfirmar = "pConfirmar";

protected:
    // Declares pConfirmar, for a process that asks such questions (from its CriarParametros).
    void CriarParamConfirmar();
    virtual void CriarParametros() {}
    // The parameters a variant of the base adds to every class of it, after the class's own.
    virtual void CriarParametrosVariante() {}
    virtual void DataModuleCreate() {}
    virtual void DataModuleDestroy() {}
    virtual void AntesConfigurar(ui::FormModel&) {}
    virtual void DepoisConfigurar(ui::FormModel&) {}
    // The default controls: the parameters, the message tree and list, the run button. Variants add theirs.
    virtual void ConfigurarForm(ui::FormModel& form);
    // After a run that ended well: whether it left nothing to show, so the framework says so
    // ("Nenhum registro encontrado") instead of an empty window. A plain process's work is its
    // result, whatever it wrote: never here.
    virtual bool SemResultado() { return false; }
    // After a run that ended well in job mode (no window to show the result): what the process
    // leaves for the person, such as its grids written to a file. An exception is the run's error.
    virtual void ResultadoJob() {}
    // The panel's events.
    virtual void npqPowerParamParamChange(TnpqParamItem&) {}
    virtual void npqPowerParamParamExit(TnpqParamItem&) {}

    // Runs work in transaction 1 unless NaoCriarTrans (nesting into one already open). On an
    // exception, or when the work leaves the transaction level other than it found it, everything
    // since is rolled back and the exception goes on.
    void ExecutarNaTransacao(const std::function<void()>& work);
    // ExecutarNaTransacao with the framework's error handling: an error becomes an error line (an
    // EnParam also remembers its parameter), an abort ends silently. True when the work succeeded.
    bool ExecutarProtegido(const std::function<void()>& work);

    bool FNaoCriarTrans = false;
    bool FCancelar = false;
    bool FFecharDepoisExecutar = false;

private:
    void SugerirEmpresaEstab();
    void NomearParametros();
    TnpqPowerParam FPanel;
    TnMsgTree FMsgTree;
    TnMsgTree* FMsgTreeExterna = nullptr;
    TnMsgLista FMsgLista;
    bool FMsgTreeExibir = false;
    bool FMsgExibir = false;
    std::unique_ptr<TnFraProgresso> FProgresso;
    TnFraProgresso* FProgressoExterno = nullptr;
    TnFraProgresso::Observer FProgressoObserver;
    std::unique_ptr<ui::FormModel> FForm;
    std::deque<TnProcessAction> FActions;
    std::string FParamErro;
    std::optional<std::int64_t> FInicioMs;
    bool FInicializado = false;
    bool FFinalizado = false;
    bool FExecutado = false;
    bool FExecutandoNovamente = false;
};

// A new process of the class, owned by the caller; a class that is no process is an error.
KESTRO_APP_API TnPtr<TnDMPowerParam> CriarProcessoNovo(app::Context& context, std::string_view className);

} // namespace kestro
