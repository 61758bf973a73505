#pragma once
// TOvexServicosGrupo: the extra fields of an asset's group ("detalhes adicionais") and the value
// each asset carries for them (PATBEMGRUPODETALHE). A value is typed by its field: a text, a
// whole number, an amount, a date, a month or one of the field's list; what is stored is the
// value in one form ("1.234,50", "05/03/2024", "03/2024").
#include "pack/Export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct TDetalheGrupo {
    int CodigoDetalhe = 0;
    std::string Descricao{};
    std::string TipoDetalhe{}; // DICTEXTO, DICNUMERICO, DICVALOR, DICDATA, DICDATAMESANO, LISTA
    std::vector<std::string> Valores{}; // of a list
};

class PACK_API TOvexServicosGrupo {
public:
    explicit TOvexServicosGrupo(kestro::app::Context& context) : FContext(context) {}

    // The extra fields of the group, in their order; none for a synthetic or unknown group.
    std::vector<TDetalheGrupo> DetalhesDoGrupo(int codigoEmpresa, int codigoGrupo) const;
    // The typed text in its stored form; raises kestro::Exception naming the field when it is
    // not of the field's type. An empty text stays empty (no value).
    static std::string ValidarValor(const TDetalheGrupo& detalhe, const std::string& texto);
    // Writes the asset's value of the field (an empty value removes it), in the caller's
    // transaction.
    void GravarValor(std::int64_t codigoBem, int codigoDetalhe, const std::string& valor) const;
    // The values of `origem` given to `destino` (a duplicated or split asset).
    void CopiarValores(std::int64_t origem, std::int64_t destino) const;

private:
    kestro::app::Context& FContext;
};

} // namespace pack
