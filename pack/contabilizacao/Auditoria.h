#pragma once
// The auditors of the current structure: each checks one kind of data a posting depends on and
// lists what it finds, with the register to open and the keys that find the row there. They only
// read, in the caller's transaction.
#include "pack/Export.h"

#include "kestro/core/Value.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace pack {

struct IItemAuditoria {
    virtual ~IItemAuditoria() = default;
    virtual std::string Cadastro() const = 0;  // register name, at most 20 characters
    virtual std::string Descricao() const = 0; // at most 400 characters
    virtual const std::map<std::string, kestro::Value>& Chaves() const = 0;
};

struct IAuditor {
    virtual ~IAuditor() = default;
    virtual std::string Titulo() const = 0;
    // Computed on the first call, then kept.
    virtual const std::vector<std::shared_ptr<IItemAuditoria>>& Itens() = 0;
};

struct PACK_API TOvexFactoryAuditoria {
    static std::unique_ptr<IAuditor> AuditorValoresAlocadosCentroCusto(kestro::app::Context& context, int empresa);
    static std::unique_ptr<IAuditor> AuditorValoresAlocadosLocalFisico(kestro::app::Context& context, int empresa);
    static std::unique_ptr<IAuditor> AuditorSaldoAnterior(kestro::app::Context& context, int empresa);
    static std::unique_ptr<IAuditor> AuditorContasPorBem(kestro::app::Context& context, int empresa);
    static std::unique_ptr<IAuditor> AuditorDocumentosFiscaisCompra(kestro::app::Context& context, int empresa);
    static std::unique_ptr<IAuditor> AuditorContasContabeisEncargo(kestro::app::Context& context, int empresa);
};

} // namespace pack
