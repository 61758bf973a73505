#pragma once
// What the asset register and the asset lookup offer beyond a register, for callers that reach
// them by class name (the package, the web client, the front end's inactive-rows grid).
#include "pack/Export.h"
#include "pack/bens/OvexDMPatBemDetalhe.h"

#include "kestro/app/Action.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pack {

class PACK_API IOvexCadastroBem {
public:
    virtual ~IOvexCadastroBem();
    // The company's next free asset number.
    virtual std::int64_t PegarProximoNumeroBem() = 0;
    // Boolean settings for the web client, as a JSON object.
    virtual std::string PegarJsonConfigExtra() = 0;
    // The status line beside the asset code.
    virtual const std::string& TextoStatus() const = 0;
    // The toolbar's actions, run by name.
    virtual const kestro::app::ActionList& AcoesBem() const = 0;
    // The detail pages kept in step with the asset, and their preparation.
    virtual const std::vector<TOvexDMPatBemDetalhe*>& Detalhes() const = 0;
    virtual const std::vector<std::string>& TitulosDetalhes() const = 0;
    virtual void PrepararDetalhes() = 0;
    // The fiscal-entry lookup's filter with the asset's acquisition day added.
    virtual std::string DoDepoisCriarFiltro(const std::string& filtro) = 0;
};

// A lookup whose grid sets apart inactive rows by status columns and values.
class PACK_API IConsultaInativos {
public:
    virtual ~IConsultaInativos();
    virtual int TipoInativo() const = 0;
    // "SITUACAO;DATASITUACAO"
    virtual std::string CamposBaixa() const = 0;
    // The status values that make a row inactive, joined by ";".
    virtual std::string FiltroBaixados() const = 0;
    virtual std::string FormClass() const = 0;
    // Whether the current row is inactive.
    virtual bool Inativo() = 0;
};

} // namespace pack
