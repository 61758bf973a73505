#pragma once
// Loads the plug-ins (every lib*.so of the plug-in folder), checks the framework version each was
// built against, lets each register its classes and unloads them in reverse order. A library
// that fails is reported by file name and unloaded; it never stops the others.
#include "kestro/app/Export.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::app {

class Context;

class KESTRO_APP_API PluginLoader {
public:
    explicit PluginLoader(Context& context);
    ~PluginLoader();
    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // OVEX_PLUGIN_DIR when set, otherwise the folder "plugins" beside the executable.
    static std::string PastaPadrao();

    // Loads every lib*.so of the folder, in name order; returns how many loaded.
    int CarregarPlugins() { return CarregarPasta(PastaPadrao()); }
    int CarregarPasta(const std::string& folder);
    bool CarregarArquivo(const std::string& path);

    // By plug-in name ("OvexPk") or file name ("libOvexPk.so"); false when not loaded.
    bool Descarregar(std::string_view biblioteca);
    void DescarregarTodos();

    // Plug-in names, in load order.
    std::vector<std::string> Bibliotecas() const;
    bool Carregada(std::string_view biblioteca) const;

    // Every failure met, one Portuguese message each, naming the file.
    const std::vector<std::string>& Falhas() const { return FFalhas; }
    void LimparFalhas() { FFalhas.clear(); }

    // "libOvexPk.so" -> "OvexPk".
    static std::string NomeBiblioteca(std::string_view fileName);

private:
    struct Library;
    class Host;

    void Falha(std::string message) { FFalhas.push_back(std::move(message)); }
    void DescarregarBiblioteca(Library& library);

    Context& FContext;
    std::vector<std::unique_ptr<Library>> FLibraries; // in load order
    std::vector<std::string> FFalhas;
};

} // namespace kestro::app
