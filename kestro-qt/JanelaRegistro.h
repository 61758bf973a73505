#pragma once
// The window of a register: the navigator (insert, edit, save, cancel, delete, refresh, search)
// as the register allows, the grid of its rows, a page of edit controls from its field
// definitions (and a page per field page), and a tab per detail page ("não disponível" when the
// detail's class is missing). States are redrawn after every change; an error of the row check is
// shown beside its field with the focus moved there, and the row stays in edit: never half-saved.
// The register's own toolbar buttons follow the navigator's; navigator buttons the register does
// without are not drawn. Read-only grids of the register's other data sets (a header, a summary)
// sit above or below its grid, each under its caption.
//
// A detail page is a register window of its own inside its tab: grid, edit page, navigator, its
// own buttons and field rules, writing through its own register. Before the window closes each
// page is asked (PodeFecharCadastro, then onCloseQueryEvent), then the register itself.
// The register's information lines (TnInformacao) are drawn beside their field, or above the
// pages for the form's own.
//
// A lookup opened to pick rows (ModoSelecao) shows its grid with a search over the shown columns
// and "Selecionar" (Enter, double click) and "Cancelar" (Esc, closing the window, which leaves the
// field as it was); several rows may be picked when the pick asks for several. Inactive rows of a
// TnFrmConGridInativo are drawn in grey italics and can be hidden.
#include "kestro-qt/GradeDados.h"
#include "kestro-qt/JanelaModulo.h"
#include "kestro/data/DMClientDataSet.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kestro {
class TnFrmCadastro;
}

namespace kestro::qt {

class EditorCampo;
class GradeDados;
class ModeloDataSet;

class JanelaRegistro : public JanelaModulo {
public:
    JanelaRegistro(TnDMClientDataSet& cadastro, QtUserInterface& ui, QWidget* parent = nullptr);
    ~JanelaRegistro() override;

    TnFrmCadastro& Form() const { return FForm; }
    EditorCampo* Editor(std::string_view field) const;
    QString Rotulo(std::string_view field) const;
    QString Erro(std::string_view field) const;
    QPushButton* Botao(TnAcaoCadastro action) const { return FBotoes[std::size_t(action)]; }
    // One of the register's own toolbar buttons by its action's name; nullptr when none.
    QPushButton* BotaoExtra(std::string_view name) const;
    GradeDados* Grade() const { return FGrade; }
    QTabWidget* Paginas() const { return FPaginas; }
    // The window of a detail page by its caption or class name; nullptr when none (or not available).
    JanelaRegistro* Detalhe(std::string_view captionOrClass) const;
    // An information line's label ("" : the form's own); nullptr when the form has none.
    QLabel* Informacao(std::string_view field = {}) const;

    // --- selection mode
    QLineEdit* Pesquisa() const { return FPesquisa; }
    // A classification register's tree; nullptr when the form asks for none.
    QTreeWidget* Arvore() const { return FArvore; }
    // The rows picked and the window closed as confirmed; false when nothing is picked.
    bool Selecionar();
    void CancelarSelecao();
    // A lookup is confirmed by picking a row; a dialog register by its own answer (its Confirmar);
    // a register by being shown (what it saved stands).
    bool Confirmado() const override;
    // One of the register's read-only grids beside its own (a header, a summary) by name.
    GradeDados* GradeAuxiliar(std::string_view name) const;

    // What the navigator's buttons do; false when the action did not go through.
    bool Executar(TnAcaoCadastro action);
    // What the register's own buttons do; false when the button failed, is disabled or unknown.
    bool ExecutarBotao(const std::string& name);
    void Redesenhar();

    bool PodeFechar() override;
    void Encerrar() override;

private:
    struct Linha {
        EditorCampo* Editor;
        QLabel* Rotulo;
        QLabel* Erro;
    };
    QWidget* MontarPagina(std::string_view page);
    const Linha* Achar(std::string_view field) const;
    bool ConfirmarTodos();
    void MostrarErro(std::string_view field, const std::string& message);
    void LimparErros();
    void Confirmado(EditorCampo& editor);
    void SelecionarLinha(int dataRow);
    void Posicionar();
    void MontarSelecao(QVBoxLayout* layout);
    void MontarArvore();
    void FecharDialogo(bool aceitar);
    void keyPressEvent(QKeyEvent* event) override;

    TnDMClientDataSet& FCadastro;
    TnFrmCadastro& FForm;
    std::vector<Linha> FLinhas;
    std::array<QPushButton*, kAcoesCadastro> FBotoes{};
    std::vector<QPushButton*> FExtras; // in the order of the form's toolbar buttons
    std::vector<GradeDados*> FGradesAux;
    GradeDados* FGrade = nullptr;
    ModeloDataSet* FModelo = nullptr;
    QTabWidget* FPaginas = nullptr;
    std::vector<JanelaRegistro*> FDetalhes;
    JanelaRegistro* FPai = nullptr; // the register this window is a page of
    std::vector<std::pair<std::string, QLabel*>> FInformacoes;
    QLineEdit* FPesquisa = nullptr;
    QCheckBox* FOcultarInativos = nullptr;
    bool FSelecionou = false;
    QTreeWidget* FArvore = nullptr;
    bool FMontandoArvore = false;
    int FLink = 0;
    bool FRedesenhando = false;
    bool FEncerrado = false;
};

} // namespace kestro::qt
