#pragma once
// TOvexServicosDesmembramento: one asset split into pieces by value. The source asset keeps its key
// as the first piece; every further piece is a new asset with the same number and the next
// additions. Every amount the source holds (allocations, charges, accumulated charges, corporate
// and residual values, credit base and instalments) is divided exactly: each piece gets its share
// rounded down to the cent and the cents left go one each to the pieces with the largest discarded
// fractions (the earlier row on a tie), so the pieces add up to the source to the cent. In the
// caller's transaction behind a savepoint; every check before the first write.
#include "pack/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct PACK_API TPecaDesmembramento {
    std::string Descricao;
    double Quantidade = 0;
    double Valor = 0;
};

class PACK_API TOvexServicosDesmembramento {
public:
    explicit TOvexServicosDesmembramento(kestro::app::Context& context) : FContext(context) {}

    // The asset may be split: raises the refusal otherwise.
    void ValidarBem(int codigoEmpresa, std::int64_t codigoBem) const;
    // One piece as a grid row: a description, a quantity above 0, a value above 0.
    static void ValidarPeca(const TPecaDesmembramento& peca);
    // Splits the asset; `pecas` front is the source asset itself. Gives the keys of the new pieces.
    std::vector<std::int64_t> Desmembrar(int codigoEmpresa, std::int64_t codigoBem,
                                         const std::vector<TPecaDesmembramento>& pecas);

    // The exact division of `centavos` by the weights (the pieces' values in cents).
    static std::vector<long long> Ratear(long long centavos, const std::vector<long long>& pesos);

private:
    kestro::app::Context& FContext;
};

} // namespace pack
