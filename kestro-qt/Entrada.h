#pragma once
// The start of a session in the window: the login (or, on a database without users, the first
// user with its password typed twice), then the choice of company and branch. Every dialog goes
// through the interface's Executar, so tests answer them as a person would.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestro::app {
class Context;
}

namespace kestro::qt {

class QtUserInterface;

// True when a user logged in (or was created and logged in); the context's globals then hold the
// user. False when the person gave up. Passwords are never kept beyond the dialog.
bool Entrar(app::Context& context, QtUserInterface& ui, const std::string& titulo);

struct EmpresaEstab {
    std::int64_t Empresa = 0;
    std::string NomeEmpresa;
    std::int64_t Estab = 0; // 0: the company has no branch
    std::string ApelidoEstab;
};

// The companies and their branches, in code order.
std::vector<EmpresaEstab> ListarEmpresasEstabs(app::Context& context);
// Asks for the company and branch when there is a choice to make (always, when `sempre`: the
// person asked to change) and sets "gCodigoEmpresa", "gCodigoEmpresaAtiva" and "gCodigoEstab".
// A database without companies starts without one (true; false when `sempre`, nothing to choose).
// False when the person cancelled.
bool EscolherEmpresa(app::Context& context, QtUserInterface& ui, bool sempre = false);

} // namespace kestro::qt
