#pragma once
// TOvexServicoDuplicarBem: new assets copied from the current one under new numbers. Asks how many
// copies, which additions of the asset's number take part and, in a last dialog, the description
// (and tag number, where the company controls them) of each asset to be created; then writes them
// all in one transaction, each addition copied from its own rows.
#include "kestro/core/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace ovex {

struct TNovoBemDuplicado {
    std::int64_t CodigoBemOrigem = 0; // the addition it copies
    std::int64_t NumeroBem = 0;
    int Adicao = 0;
    std::string Descricao;
    std::string NumeroChapeira; // blank: none
};

class TOvexServicoDuplicarBem {
public:
    explicit TOvexServicoDuplicarBem(kestro::app::Context& context) : FContext(context) {}

    // The whole duplication through the dialogs; false when the person gave it up.
    bool DuplicarBem(std::int64_t codigoBem);
    // The assets `copias` copies of the chosen additions give: numbers from the company's next,
    // additions numbered from 0 among the chosen, tags from number and addition when the source has one.
    std::vector<TNovoBemDuplicado> CriarListaBens(std::int64_t codigoBem, int copias,
                                                  const std::vector<std::int64_t>& adicoes);
    // Writes them in one transaction; gives their keys.
    std::vector<std::int64_t> GravarNovosBens(const std::vector<TNovoBemDuplicado>& bens);

private:
    kestro::app::Context& FContext;
};

} // namespace ovex
