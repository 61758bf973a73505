#pragma once
// A page of a consultation (TnAbaConsulta) drawn with Qt, with its sub-pages as tabs inside it:
// the header's read-only fields above; a lateral grid at the left, in a splitter; the principal
// grids with their totals below each, a tree above them where the page has one, its panels side by
// side in a band under them; the sub-pages; a detail grid behind a splitter under its
// caption; strips of totals without titles; the total cells. Grids move their data set's current
// row with the person, so masters pick their details and actions act on the row chosen.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace kestro {
class TnAbaConsulta;
class TnDMPowerParamConsulta;
class TnGradeConsulta;
} // namespace kestro

namespace kestro::qt {

class GradeDados;
class QtUserInterface;

class PaginaConsulta : public QWidget {
public:
    // `executarAcao` runs a process action by name (a grid's pop-up menu).
    PaginaConsulta(TnDMPowerParamConsulta& consulta, TnAbaConsulta& aba, QtUserInterface& ui,
                   std::function<void(const std::string&)> executarAcao, QWidget* parent = nullptr);

    TnAbaConsulta& Aba() const { return FAba; }
    // The texts again (totals, cells, header) and which sub-pages show; with `recarregar` (after a
    // run) the grids read their rows again first and the first sub-page shown comes forward.
    void Atualizar(bool recarregar);
    // The grids of the page and of its sub-pages, in the order drawn.
    std::vector<GradeDados*> Grades() const;
    // The first grid with rows on the shown part of the page takes the focus; false when none.
    bool Focar();

private:
    QWidget* CriarGrade(TnGradeConsulta& grade, QWidget* parent);

    struct Totais {
        TnGradeConsulta* Grade;
        QLabel* Rotulo;
    };
    struct Celula {
        std::size_t Indice;
        QLabel* Valor;
    };
    struct CampoCabecalho {
        std::string Campo;
        QLineEdit* Editor;
    };
    TnDMPowerParamConsulta& FConsulta;
    TnAbaConsulta& FAba;
    QtUserInterface& FUI;
    std::function<void(const std::string&)> FExecutarAcao;
    std::vector<std::pair<TnGradeConsulta*, GradeDados*>> FGrades;
    std::vector<std::pair<TnGradeConsulta*, QWidget*>> FDetalhesOcultaveis;
    std::vector<Totais> FTotais;
    std::vector<std::pair<TnGradeConsulta*, QWidget*>> FPaineis;
    std::vector<Celula> FCelulas;
    std::vector<CampoCabecalho> FCabecalho;
    QLabel* FDestaque = nullptr;
    QTabWidget* FSubAbas = nullptr;
    std::vector<PaginaConsulta*> FSubPaginas;
};

} // namespace kestro::qt
