#pragma once
// The generic register form as a model: one control per visible field, a page per detail, the
// navigator's buttons bound to its actions. The front end draws it and reads each field's live
// state (enabled, required, shown) and each action's enabled state from here; tests drive it.
#include "kestro/app/Action.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/data/Export.h"
#include "kestro/ui/FormModel.h"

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
    int FLink = 0;
    bool FMontado = false;
};

} // namespace kestro
