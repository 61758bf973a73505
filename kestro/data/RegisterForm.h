#pragma once
// The generic register form as a model: one control per visible field, a page per detail, the
// navigator's buttons bound to its actions. The front end draws it and reads each field's live
// state (enabled, required, shown) and each action's enabled state from here; tests drive it.
#include "kestro/app/Action.h"
#include "kestro/data/ArvoreClassificacao.h"
#include "kestro/data/ConGridInativo.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/GerenteDBGrid.h"
#include "kestro/data/Export.h"
#include "kestro/ui/FormModel.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// What the front end shows of a field now.
struct TnFieldControl {
    std::string Name;
    std::string Caption;
    std::string Hint;
    TnEditor Kind = TnEditor::Texto;
    std::vector<TnComboItem> ComboItems;
    std::string DisplayFormat;
    std::string Mask;
    std::string LookupClass;
    int Size = 0;
    bool Enabled = true;
    bool Required = false; // required and enabled
    bool Visible = true;
};

// A line of text the register supplies: beside a field's editor (the status line beside the
// asset's code) or, with no field, above the register's edit page. Read again on every redraw.
struct TnInformacao {
    std::string Campo;
    std::function<std::string()> Texto;
};

// A text field written with insertable pieces (a history complement and its tokens, a value rule
// and its variables): the front end offers the items beside the text and puts the one picked where
// the cursor is. GetHistorico, when given, is asked each time the editor opens for the text the
// field completes (the standard history of the row), shown above it.
struct TnEditorHistorico {
    std::string Titulo{};
    std::vector<TnComboItem> Itens{}; // Caption shown, Value inserted
    std::function<std::string()> GetHistorico{};
};

// A read-only grid of another data set drawn with the register's own grid: above it (the header
// of what the rows work on) or below it (a summary of the rows), under its caption. The manager
// (and its data set) belong to the register and outlive the form.
enum class TnLugarGrade { Acima, Abaixo };
struct TnGradeAuxiliar {
    std::string Nome;    // the control's name ("dbgResumo")
    std::string Titulo;  // the caption above it ("Valores restantes para o item"); may be empty
    TnGerenteDBGrid* Gerente = nullptr;
    TnLugarGrade Lugar = TnLugarGrade::Abaixo;
    std::string Dica{};  // the grid's hint
};

// What a toolbar button runs: the action's name, by which it is found and run ("actDuplicarBem"),
// and the handler.
struct TnToolHandler {
    std::string Name;
    std::function<void()> Executar;
};

class KESTRO_DATA_API TnFrmCadastro : public ui::FormModel {
public:
    explicit TnFrmCadastro(TnDMClientDataSet& cadastro);
    ~TnFrmCadastro();
    TnFrmCadastro(const TnFrmCadastro&) = delete;
    TnFrmCadastro& operator=(const TnFrmCadastro&) = delete;

    TnDMClientDataSet& Cadastro() const { return FCadastro; }

    // Throws EnField for a field the register does not have.
    TnFieldControl Campo(std::string_view field) const;

    // "actInserir", "actEditar", "actGravar", "actCancelar", "actExcluir", "actAtualizar", "actPesquisar"
    static const char* NomeAcao(TnAcaoCadastro action);
    app::TnAction& Acao(TnAcaoCadastro action) const;
    const app::ActionList& Acoes() const { return FAcoes; }
    // Enabled from the data set's state and what the register allows.
    void AtualizarAcoes();
    // Runs an action as its button would; throws kestro::Exception when it is disabled.
    void Executar(TnAcaoCadastro action);
    // "Pesquisar": the register's paired lookup picks a row and the register moves to it.
    void Pesquisar();

    // A button of the register's own, drawn after the navigator's: an action with the caption,
    // image and shortcut given, enabled until its owner says otherwise, and a control "btn" + the
    // name without "act". Throws kestro::Exception for a blank name or one already taken.
    app::TnAction& CriarToolButton(std::string caption, std::string hint, int image, TnToolHandler handler,
                                   std::string shortcut);
    // The register's own buttons, in the order created.
    const app::ActionList& ToolButtons() const { return FToolButtons; }
    const std::string& ToolButtonHint(std::size_t i) const { return FHints[i]; }
    // A navigator action or a toolbar button by name (case ignored); nullptr when none.
    app::TnAction* AcaoPorNome(std::string_view name) const;
    // Runs either by name as its button would; throws kestro::Exception for an unknown name or
    // a disabled action.
    void Executar(std::string_view name);

    // An information line (see TnInformacao); a second one for the same field replaces the first.
    void SetInformacao(std::string field, std::function<std::string()> text);
    const std::vector<TnInformacao>& Informacoes() const { return FInformacoes; }
    // The text of the field's information line ("" for the form's own); "" when none.
    std::string Informacao(std::string_view field = {}) const;

    // The field's editor with insertable items; a second one for the same field replaces the first.
    // Throws EnField for a field the register does not have.
    void SetEditorHistorico(std::string field, TnEditorHistorico editor);
    // nullptr when the field has none.
    const TnEditorHistorico* EditorHistorico(std::string_view field) const;

    // The manager of the register's grid of rows: colouring hooks, the register a row opens.
    TnGerenteDBGrid& Gerente() { return FGerente; }
    // A classification register's rows drawn as a tree beside the grid (see TnArvoreCadastro).
    void SetArvore(TnArvoreCadastro arvore) { FArvore = std::move(arvore); }
    const TnArvoreCadastro& Arvore() const { return FArvore; }
    bool TemArvore() const { return !FArvore.CampoClassificacao.empty(); }
    // The lookup grid's inactive rows (TnFrmConGridInativo); not in use until told its fields.
    TnFrmConGridInativo& GridInativo() { return FGridInativo; }

    // Throws kestro::Exception for a blank or repeated name or a grid without its manager.
    void AdicionarGrade(TnGradeAuxiliar grade);
    const std::vector<TnGradeAuxiliar>& Grades() const { return FGrades; }

    // Navigator actions the register does without (a dialog's own buttons take their place): no
    // button is drawn for them and they stay disabled.
    void OcultarAcoes(std::initializer_list<TnAcaoCadastro> actions);
    bool AcaoOculta(TnAcaoCadastro action) const { return FOcultas[std::size_t(action)]; }

    // The person entering and leaving a field's control.
    void EntrarCampo(std::string_view field) { FCadastro.CampoEnter(field); }
    void SairCampo(std::string_view field) { FCadastro.CampoExit(field); }

private:
    friend class TnDMClientDataSet;
    void MontarControles();
    void AdicionarPaginaDetalhe(const TnDetalhe& page, std::size_t number);

    TnDMClientDataSet& FCadastro;
    app::ActionList FAcoes;
    std::vector<app::TnAction*> FPorAcao;
    app::ActionList FToolButtons;
    std::vector<std::string> FHints;
    std::vector<TnInformacao> FInformacoes;
    std::vector<std::pair<std::string, TnEditorHistorico>> FEditoresHistorico;
    TnGerenteDBGrid FGerente;
    TnFrmConGridInativo FGridInativo;
    TnArvoreCadastro FArvore;
    std::vector<TnGradeAuxiliar> FGrades;
    std::array<bool, kAcoesCadastro> FOcultas{};
    int FLink = 0;
    bool FMontado = false;
};

} // namespace kestro
