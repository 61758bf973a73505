#pragma once
// The window of a process: its parameter panel, the buttons of its form's actions (run first),
// the progress with its cancel button, the message tree and, for the grid variants, the result
// grid with sorting and totals (on a tab process's tab, with the tab's summary grids below it); a
// consultation (TnDMPowerParamConsulta) has a tab per page, drawn by PaginaConsulta, the pages
// with nothing to show hidden, the first with rows brought forward after a run. While the work runs the window
// stays responsive through the progress observer, refuses to close and refuses a second run.
#include "kestro-qt/JanelaModulo.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTabWidget;

namespace kestro {
class TnClientDataSet;
class TnDMPowerParam;
class TnDMPowerParamConsulta;
class TnDMPowerParamGrid;
class TnGerenteDBGrid;
} // namespace kestro

namespace kestro::qt {

class ArvoreMensagens;
class GradeDados;
class BarraProgresso;
class ModeloDataSet;
class PaginaConsulta;
class PainelParametros;

class JanelaProcesso : public JanelaModulo {
public:
    JanelaProcesso(TnDMPowerParam& process, QtUserInterface& ui, QWidget* parent = nullptr);
    ~JanelaProcesso() override;

    PainelParametros& Painel() const { return *FPainel; }
    ArvoreMensagens& Arvore() const { return *FArvore; }
    BarraProgresso& Progresso() const { return *FProgresso; }
    // The button of a form action ("actExecutar"); nullptr when the form has none.
    QPushButton* Botao(const std::string& action) const;
    QTableView* Grade() const { return FGrade; }
    // The consultation's pages of the window's own tabs, in order.
    const std::vector<PaginaConsulta*>& Paginas() const { return FPaginas; }
    QLabel* Totais() const { return FTotais; }

    // What the buttons do: the editors' texts go to the items first; false when nothing ran.
    bool ExecutarAcao(const std::string& action);
    // A process that prints: its report in the preview, run first unless its last run had the
    // panel's values; false when nothing was shown. The layout chosen in the combo (or by name).
    bool VisualizarRelatorio(const std::string& nome = {});
    QPushButton* BotaoVisualizar() const { return FVisualizar; }
    QComboBox* Relatorios() const { return FRelatorios; }
    bool Executando() const { return FExecutando; }

    bool PodeFechar() override;
    bool Confirmado() const override { return FUltimoOk; }
    void Encerrar() override;

private:
    void AtualizarBotoes();
    // The manager's pop-up menu on the grid, each entry running its process action.
    void MenuDaGrade(GradeDados& grade, const TnGerenteDBGrid& gerente);
    void AtualizarTotais();
    // The consultation's pages again; after a run, the first with rows comes forward.
    void AtualizarAbasConsulta(bool depoisExecutar);
    void RemoverLinksConsulta();
    void AdicionarPaginas();
    void LigarGradesConsulta();
    void showEvent(QShowEvent* event) override;
    std::set<PaginaConsulta*> FFechadas; // closed by the person until the next run
    bool FMostrado = false;
    TnDMPowerParamConsulta* FConsulta = nullptr;
    std::vector<PaginaConsulta*> FPaginas;
    std::vector<std::pair<TnClientDataSet*, int>> FLinksConsulta;
    bool FAtualizacaoAgendada = false;

    TnDMPowerParam& FProcesso;
    TnDMPowerParamGrid* FGrid;
    PainelParametros* FPainel;
    ArvoreMensagens* FArvore;
    BarraProgresso* FProgresso;
    QTabWidget* FAbas;
    QTableView* FGrade = nullptr;
    ModeloDataSet* FModelo = nullptr;
    QLabel* FTotais = nullptr;
    std::vector<QLabel*> FTotaisAbas; // below the grids of the tab variant's tabs
    std::map<std::string, QPushButton*> FBotoes;
    std::vector<std::pair<std::string, QAction*>> FAcoesGrade; // the grids' pop-up entries
    QPushButton* FVisualizar = nullptr;
    QComboBox* FRelatorios = nullptr;
    std::vector<std::pair<std::string, std::string>> FValoresExecutados; // the panel at the last good run
    std::vector<std::pair<std::string, std::string>> ValoresPainel() const;
    int FLink = 0;
    bool FExecutando = false;
    bool FUltimoOk = false;
    bool FEncerrado = false;
};

} // namespace kestro::qt
