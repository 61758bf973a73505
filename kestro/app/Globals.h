#pragma once
// The framework's global values and switches: current company and branch, module, user, and the
// switches of the installation (web-served, web client, internal use, job mode).
#include "kestro/app/Export.h"
#include "kestro/app/ModuleSet.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kestro::app {

class KESTRO_APP_API Globals {
public:
    // "gCodigoEmpresa", "gCodigoEstab", "gCodigoEmpresaAtiva"... as text; "" for a name never set.
    std::string ExternalVar(std::string_view name) const;
    void SetExternalVar(std::string_view name, std::string value);

    int ModuloAtual() const { return FModuloAtual; }
    void SetModuloAtual(int module) { FModuloAtual = module; }

    std::int64_t CodigoUsuario() const { return FCodigoUsuario; }
    const std::string& NomeUsuario() const { return FNomeUsuario; }
    void SetUsuario(std::int64_t code, std::string name);
    // The user who logged in (the window's access, the job mode's --user): the user rights apply
    // to them. A user set without a login (the logic run on its own) is not restricted.
    void SetUsuarioAutenticado(std::int64_t code, std::string name) {
        SetUsuario(code, std::move(name));
        FAutenticado = true;
    }
    bool UsuarioAutenticado() const { return FAutenticado; }

    bool EhCloud() const { return FEhCloud; }
    bool EhWeb() const { return FEhWeb; }
    bool EhUsoInterno() const { return FEhUsoInterno; }
    bool EhExecutorJobs() const { return FEhExecutorJobs; }
    void SetEhCloud(bool value) { FEhCloud = value; }
    void SetEhWeb(bool value) { FEhWeb = value; }
    void SetEhUsoInterno(bool value) { FEhUsoInterno = value; }
    void SetEhExecutorJobs(bool value) { FEhExecutorJobs = value; }

private:
    std::map<std::string, std::string> FVars; // upper-case name
    int FModuloAtual = ModuloPatrimonio;
    std::int64_t FCodigoUsuario = 0;
    std::string FNomeUsuario;
    bool FAutenticado = false;
    bool FEhCloud = false; // the desktop program is neither web-served nor a web client
    bool FEhWeb = false;
    bool FEhUsoInterno = false;
    bool FEhExecutorJobs = false;
};

} // namespace kestro::app
