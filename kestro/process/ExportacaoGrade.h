#pragma once
// What a grid shows, written to a file: its shown columns in the order shown, the bands above them,
// its rows in the order shown with the lines of its groups, each cell as the grid writes it. The
// window hands in the order the person sees (columns moved or hidden, rows sorted, filtered and
// grouped); job mode takes the grid as its manager builds it, every row of its data set.
//
// CSV: ";" between fields, one line per row of bands (each band's caption over its first column),
// the titles, then the lines; numbers as 1234,56 (no thousands), dates as dd/mm/yyyy, codes by
// their captions, fields with ";", quotes or line ends quoted. XLSX: the same lines on one sheet,
// the bands as merged cells, numbers and dates as such with the column's format, groups in bold.
#include "kestro/app/Export.h"
#include "kestro/core/Date.h"
#include "kestro/core/Value.h"

#include <string>
#include <vector>

namespace kestro {

class TnGerenteDBGrid;

struct TnBandaExportada {
    std::string Nome{};
    std::string Caption{};
};

struct TnColunaExportada {
    std::string Campo{};
    std::string Titulo{};
    std::string Formato{};
    std::vector<TnBandaExportada> Bandas{}; // the bands over it, from the top row down
};

struct TnLinhaExportada {
    // One per column: the row's values, or on a group's line its totals (Null elsewhere).
    Values Valores{};
    std::string Grupo{}; // a group's line: its text, written in the first column
    bool EhGrupo() const { return !Grupo.empty(); }
};

struct TnGradeExportada {
    std::string Titulo{}; // the sheet's name
    std::vector<TnColunaExportada> Colunas{};
    std::vector<TnLinhaExportada> Linhas{};
    int NiveisBandas = 0;
    const TnGerenteDBGrid* Gerente = nullptr; // the captions of codes
    // Rows written (group lines not counted).
    int LinhasDados() const;
};

// The grid as its manager builds it. `colunas`: the fields shown, in the order shown (empty: the
// manager's shown columns); `ordem`: the rows of the data set shown, 0-based in its order (nullptr:
// every row); with `todas` a detail's range is dropped (every master's lines). The rows are grouped
// by `agrupamento` (nullptr: the manager's grouping).
KESTRO_APP_API TnGradeExportada MontarGradeExportada(const TnGerenteDBGrid& gerente,
                                                     const std::vector<std::string>& colunas = {},
                                                     const std::vector<int>* ordem = nullptr, bool todas = true,
                                                     const std::vector<std::string>* agrupamento = nullptr);

// Throw kestro::Exception when the file cannot be written (nothing is left under the name then).
KESTRO_APP_API void GravarGradeCSV(const TnGradeExportada& grade, const std::string& arquivo);
// `criado` is the workbook's date: the same grid written at the same time gives the same bytes.
KESTRO_APP_API void GravarGradeXLSX(const TnGradeExportada& grade, const std::string& arquivo, DateTime criado);
// XLSX for a name ending in ".xlsx" (case ignored), CSV otherwise.
KESTRO_APP_API void GravarGrade(const TnGradeExportada& grade, const std::string& arquivo, DateTime criado);

} // namespace kestro
