#pragma once
// The user rights: which actions subject to rights (TnAction::ControlaDireito) and which pure
// rights ("DireitoLctoPat") each user holds, granted by the actions' names in USUARIODIREITO. An
// administrator (USUARIO.ADMINISTRADOR) may run every action and is the one who grants the rights.
// Without a user who logged in (Globals::UsuarioAutenticado: the conversion, the logic run on its
// own in a test) no action is restricted and no pure right is held: the program logs someone in,
// the window and the job mode alike.
#include "kestro/app/Export.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {

class Context;
class TnAction;

inline constexpr const char* DireitoAdministrador = "Administrador";

class KESTRO_APP_API TnDireitosUsuario {
public:
    explicit TnDireitosUsuario(Context& context) : FContext(context) {}

    // The logged user.
    bool Administrador();
    // An action (a menu entry, a process, a register): open when it is not subject to rights, to
    // an administrator, to one granted it, and when nobody logged in.
    bool PodeExecutar(const TnAction& action);
    // A pure right ("DireitoLctoPat": to post outside the users' posting window) is held only when
    // granted to the user who logged in, administrators included: the windows a company set keep
    // limiting everyone until someone is given leave.
    bool TemDireito(std::string_view direito);
    // "O usuário ANA não tem direito a \"Baixar Bem\"."
    std::string MensagemSemDireito(const std::string& caption) const;

    // Of any user, for the rights screen.
    bool EhAdministrador(std::int64_t usuario);
    std::set<std::string> Concedidos(std::int64_t usuario);
    // Grants what `concedidos` names and revokes the rest of `listados` (the rights the screen
    // showed; others, of modules not installed here, stay), in the caller's transaction 1 (or its
    // own). Only an administrator changes rights; the last administrator stays one.
    void Gravar(std::int64_t usuario, const std::vector<std::string>& listados, const std::set<std::string>& concedidos,
                bool administrador);

    // Another workstation may have changed them: read again at the next question.
    void Invalidar() { FUsuario.reset(); }

private:
    void Carregar();
    Context& FContext;
    std::optional<std::int64_t> FUsuario; // whose rights are kept below
    bool FAdministrador = false;
    std::set<std::string> FConcedidos; // upper-cased names
};

KESTRO_APP_API TnDireitosUsuario& DireitosUsuario(Context& context);

} // namespace kestro::app
