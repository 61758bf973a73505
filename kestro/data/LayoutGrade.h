#pragma once
// The layout a person gave a grid (column widths, order and hidden columns, grouping), kept per
// user under the grid's name in CFGGRADEUSUARIO and given back the next time the grid is drawn.
#include "kestro/data/Export.h"

#include <optional>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro {

struct TnColunaLayout {
    std::string Campo{};
    int Largura = 0; // in pixels; 0: sized to the contents
    bool Visivel = true;
};

struct TnLayoutGrade {
    std::vector<TnColunaLayout> Colunas{}; // in the order shown
    std::vector<std::string> Agrupamento{};

    std::string Texto() const;
    // Reads what Texto wrote; names that are no identifiers are left out.
    static TnLayoutGrade DeTexto(const std::string& texto);
};

// The user in use's layout of the grid; nullopt when none was kept (or no user is logged in).
KESTRO_DATA_API std::optional<TnLayoutGrade> LerLayoutGrade(app::Context& context, const std::string& nomeGrade);
// Keeps it for the user in use, replacing the one kept; nothing without a user. Its own transaction.
KESTRO_DATA_API void GravarLayoutGrade(app::Context& context, const std::string& nomeGrade, const TnLayoutGrade& layout);

} // namespace kestro
