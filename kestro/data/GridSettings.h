#pragma once
// What a data set tells every grid drawn over it, whoever draws it: its columns grouped under
// titled bands (bands may sit under bands, to any depth) and the fields summed in the footer. A
// grid manager takes them when it builds its columns (ConfigurarGridFields); the process that
// fills the data set changes them here and calls AtualizarBandasGrid.
#include <string>
#include <vector>

namespace kestro {

struct TnBandaGrid {
    std::string Nome{};    // unique in the grid ("bandFiscal")
    std::string Caption{}; // "" : an untitled band
    std::string Pai{};     // the band it sits under; "" : a band of the top row
    // The columns under it, in order; a band with bands under it holds none of its own.
    std::vector<std::string> Campos{};
    bool Centralizada = false;
    bool Visivel = true;
};

struct TnGridSettings {
    std::vector<TnBandaGrid> Bandas{};
    std::vector<std::string> Totais{};
    // Grows with every AtualizarBandasGrid, so the grids drawn know to draw their bands again.
    int Versao = 0;

    void AtualizarBandasGrid() { ++Versao; }
    // By name, case ignored; nullptr when none.
    TnBandaGrid* Banda(const std::string& nome);
};

} // namespace kestro
