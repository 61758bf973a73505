#pragma once
// The field-expression functions of the main plug-in, reached from field definitions through
// EXTERNO("NAME", [args]). Arguments arrive as the texts a person reads; a number that cannot be
// read counts as 0. Every value reaches SQL as a bound parameter, and the one column name taken
// from an argument (PEGAVALORPATBEM) must be one of PATBEM's date columns.
#include "kestro/core/Value.h"

#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace ovex {

class TOvexFieldExpressions {
public:
    using Argumentos = std::vector<std::string>;

    // The owner tag the functions are registered under, so unloading takes them all back.
    static constexpr const char* Dono = "OvexPk";

    explicit TOvexFieldExpressions(kestro::app::Context& context) : FContext(context) {}

    // Registers the six functions in the context's registry (nothing when it has none), all or
    // none; Desregistrar takes them back before the library goes away.
    static void Registrar(kestro::app::Context& context);
    static void Desregistrar(kestro::app::Context& context);

    // [company] -> whether PATRIMONIOOBJCTB has a row of the company.
    kestro::Value PATRIMONIOOBJCTBTEMREGISTRO(const Argumentos& args) const;
    // [company, classification] -> the company's group mask for the classification's first
    // digit (1 when it is not a digit); "" without masks or for the digit 0.
    kestro::Value PEGARMASCARACFGGRUPO(const Argumentos& args) const;
    // [company, classification] -> the location mask of the first digit when the company uses
    // physical locations and has masks; otherwise the classification itself.
    kestro::Value PEGARMASCARACFGLOCALFISICO(const Argumentos& args) const;
    // [asset, method, kind] -> whether the asset has a PATCFGBEM row of that method and kind.
    kestro::Value POSSUICFGTIPODEPRECIACAO(const Argumentos& args) const;
    // [column, asset, date] -> whether the asset's date column (zero date when empty) is
    // strictly before the date (zero date when unreadable).
    kestro::Value PEGAVALORPATBEM(const Argumentos& args) const;
    // [asset, company] -> the asset's value over its first allocations (those starting on the
    // earliest allocation date), 0 without allocations.
    kestro::Value PEGARVALORPATBEMCONTACONTABIL(const Argumentos& args) const;

    // The date columns of PATBEM that PEGAVALORPATBEM reads.
    static const std::vector<std::string>& ColunasDataPatBem();

private:
    kestro::app::Context& FContext;
};

} // namespace ovex
