#pragma once
// The framework's own texts that the modules raise or show, in one place so that every module
// says the same thing. Placeholders, where a text has them, are {fmt} fields.

namespace kestro {

// The active company has no asset configuration, so choosing it was undone.
inline constexpr const char* OvexSCancelamentoSelecaoEmpresa =
    "Seleção de empresa cancelada: a empresa ativa não possui a configuração do patrimônio. "
    "Cadastre a configuração da empresa antes de continuar.";

// A period whose final date is not later than its initial date.
inline constexpr const char* OvexSValidarData = "A data final deve ser maior que a data inicial.";

} // namespace kestro
