#pragma once
// The window of a register: the navigator (insert, edit, save, cancel, delete, refresh, search)
// as the register allows, the grid of its rows, a page of edit controls from its field
// definitions (and a page per field page), and a tab per detail page ("não disponível" when the
// detail's class is missing). States are redrawn after every change; an error of the row check is
// shown beside its field with the focus moved there, and the row stays in edit: never half-saved.
// The register's own toolbar buttons follow the navigator's.
#include "kestro-qt/JanelaModulo.h"
#include "kestro/data/DMClientDataSet.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QTableView;
class QTabWidget;

namespace kestro {
class TnFrmCadastro;
}

namespace kestro::qt {

class EditorCampo;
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
    QTableView* Grade() const { return FGrade; }
    QTabWidget* Paginas() const { return FPaginas; }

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
    void SelecionarLinha();
    void Posicionar();

    TnDMClientDataSet& FCadastro;
    TnFrmCadastro& FForm;
    std::vector<Linha> FLinhas;
    std::array<QPushButton*, kAcoesCadastro> FBotoes{};
    std::vector<QPushButton*> FExtras; // in the order of the form's toolbar buttons
    QTableView* FGrade = nullptr;
    ModeloDataSet* FModelo = nullptr;
    QTabWidget* FPaginas = nullptr;
    int FLink = 0;
    bool FRedesenhando = false;
    bool FEncerrado = false;
};

} // namespace kestro::qt
