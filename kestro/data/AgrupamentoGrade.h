#pragma once
// Rows of a grid grouped by the values of some of its columns, as the grid shows them and as they
// are exported: each group opens with a line of its own (the column's title, the value and the
// number of rows) carrying the group's totals of the grid's summed columns; groups follow the
// order of their values, the rows inside keep the order they came in. Money is summed in cents.
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"

#include <string>
#include <utility>
#include <vector>

namespace kestro {

class TnGerenteDBGrid;

struct TnLinhaAgrupada {
    int Linha = -1;          // the row (an index into the rows handed in); -1 for a group's line
    int Nivel = 0;           // 0 for the first grouping column, 1 for the second...
    std::string Texto{};     // a group's line: "Conta Contábil: 1010 (3)"
    int Quantidade = 0;      // rows in the group
    std::vector<std::pair<std::string, double>> Totais{}; // summed column -> group total
    bool EhGrupo() const { return Linha < 0; }
};

// `campos` names the values of each row (every field of the data set, in order); `ordem` the rows
// to show, in the order shown (nullptr: every row, in order). Without grouping columns the rows come
// back as they are, with no group lines.
KESTRO_DATA_API std::vector<TnLinhaAgrupada> AgruparLinhas(const TnGerenteDBGrid& gerente,
                                                           const std::vector<std::string>& campos,
                                                           const std::vector<Values>& linhas,
                                                           const std::vector<std::string>& grupos,
                                                           const std::vector<int>* ordem = nullptr);

} // namespace kestro
