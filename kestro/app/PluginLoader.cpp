/*
 * Maps plug-ins into the process, runs their entry points and takes them out again. A load goes
 * from dlopen through pinning the dependencies, symbol lookup and the entry call to a version
 * check, and the record joins FLibraries only when all of that succeeded. Each plug-in talks to a
 * Host of its own, which collects its class names and failure messages; the loader then moves
 * those messages to its own list. On the way out, whatever runs the plug-in's code has to go
 * before dlclose unmaps that code.
 */
#include "kestro/app/PluginLoader.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginHost.h"
#include "kestro/app/Version.h"
#include "kestro/core/Text.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <filesystem>
#include <fmt/format.h>
#include <set>

namespace kestro::app {

namespace fs = std::filesystem;

namespace {

// Names of the shared objects mapped at this moment. The main program is listed with an empty
// name, so it is skipped.
std::set<std::string> BibliotecasCarregadas() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// The shared libraries a plug-in brought with it (the business package, say) stay for the life of
// the process: objects they own, such as the context's singletons, may outlive the plug-in, and
// their code must not vanish with it. Only the plug-in itself is ever unmapped.
void FixarDependencias(const std::set<std::string>& antes, const std::string& plugin) {
    std::error_code ec;
    // Both sides are made canonical, so a relative path or a symlink to the plug-in still compares
    // equal to the name the dynamic linker reports.
    const fs::path proprio = fs::weakly_canonical(plugin, ec);
    for (const std::string& name : BibliotecasCarregadas()) {
        if (antes.count(name) || fs::weakly_canonical(name, ec) == proprio) continue;
        // RTLD_NOLOAD finds only what is already mapped and RTLD_NODELETE marks it as never to be
        // unmapped. The dlclose drops just the reference taken here; the mark stays.
        if (void* pin = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(pin);
    }
}

} // namespace

// The host a plug-in talks to while it loads and unloads; it remembers what the plug-in registered.
class PluginLoader::Host : public PluginHost {
public:
    Host(Context& context, std::string nome, std::string arquivo)
        : FContext(context), FNome(std::move(nome)), FArquivo(std::move(arquivo)) {}

    Context& GetContext() override { return FContext; }

    // Works in two passes: the first checks the whole list and reports every clash, and only a
    // list without clashes reaches the second, which registers.
    bool RegistrarClasses(const std::vector<ClassInfo>& classes) override {
        ClassRegistry& registry = FContext.Classes();
        bool ok = true;
        std::set<std::string> seen;
        for (const ClassInfo& info : classes) {
            // Names are compared in upper case, so "TBem" and "TBEM" in one list count as a
            // duplicate.
            const std::string key = UpperCase(info.Name);
            if (!seen.insert(key).second) {
                Falha(fmt::format("A classe {} é declarada duas vezes", info.Name));
                ok = false;
            } else if (const ClassInfo* other = registry.Find(info.Name);
                       other && SameText(other->Name, info.Name)) {
                Falha(other->Biblioteca.empty()
                          ? fmt::format("A classe {} já está registrada", info.Name)
                          : fmt::format("A classe {} já está registrada pela biblioteca {}", info.Name,
                                        other->Biblioteca));
                ok = false;
            }
        }
        if (!ok) return false;
        for (const ClassInfo& info : classes) {
            ClassInfo copy = info;
            // The tag goes on a copy, leaving the plug-in's own list unchanged.
            copy.Biblioteca = FNome;
            try {
                registry.nRegisterClass(std::move(copy));
            } catch (const std::exception& e) {
                Falha(e.what());
                DesfazerRegistro();
                return false;
            }
            // Recorded only once the registry has accepted the class, so a name that was refused
            // never counts as this plug-in's.
            FRegistradas.push_back(info.Name);
        }
        return true;
    }

    void DesregistrarClasses(const std::vector<ClassInfo>& classes) override {
        for (const ClassInfo& info : classes) Desregistrar(info.Name);
    }

    // Only stores the message. During loading, a single stored message is enough for
    // CarregarArquivo to reject the plug-in; during unloading it is merely reported.
    void Falha(const std::string& message) override {
        FFalhas.push_back(fmt::format("Biblioteca {}: {}", FArquivo, message));
    }

    // Takes back whatever the plug-in left registered (a plug-in that did not clean up after itself).
    void DesfazerRegistro() {
        while (!FRegistradas.empty()) Desregistrar(FRegistradas.back());
    }

    const std::vector<std::string>& Registradas() const { return FRegistradas; }
    // Leaves the list empty, so messages from a later step can be taken without repeating the
    // earlier ones.
    std::vector<std::string> TomarFalhas() { return std::exchange(FFalhas, {}); }

private:
    void Desregistrar(const std::string& name) {
        auto it = std::find_if(FRegistradas.begin(), FRegistradas.end(),
                               [&](const std::string& n) { return SameText(n, name); });
        if (it == FRegistradas.end()) return; // never ours: leave another library's class alone
        FRegistradas.erase(it);
        FContext.Classes().nUnRegisterClass(name);
    }

    Context& FContext;
    std::string FNome;
    std::string FArquivo;
    std::vector<std::string> FRegistradas;
    std::vector<std::string> FFalhas;
};

// What is needed to unload a plug-in. HostObj must live until the exit point has returned, because
// the exit point is handed a pointer to it.
struct PluginLoader::Library {
    std::string Nome;
    std::string Arquivo;
    void* Handle = nullptr;
    const void* Base = nullptr;
    PluginExitFn Exit = nullptr;
    std::unique_ptr<Host> HostObj;
};

namespace {

// Sets the context's current library while a plug-in's code runs, and restores it.
class BibliotecaAtual {
public:
    // Keeps a copy of the previous name, so nested uses restore correctly, also when the plug-in's
    // code throws.
    BibliotecaAtual(std::string& slot, const std::string& nome) : FSlot(slot), FAnterior(slot) { FSlot = nome; }
    ~BibliotecaAtual() { FSlot = FAnterior; }

private:
    std::string& FSlot;
    std::string FAnterior;
};

// dlerror clears the error as it returns it, so call this once, right after the failing call.
std::string UltimoErroDl() {
    const char* e = dlerror();
    return e ? e : "erro desconhecido";
}

} // namespace

PluginLoader::PluginLoader(Context& context) : FContext(context) {}

// Unloading uses FContext, so the context must outlive the loader.
PluginLoader::~PluginLoader() { DescarregarTodos(); }

std::string PluginLoader::PastaPadrao() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("OVEX_PLUGIN_DIR"); env && *env) return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without the executable's path, the folder is taken relative to the current directory.
    if (ec) return "plugins";
    return (exe.parent_path() / "plugins").string();
}

// Drops the folder, then "lib", then ".so"; a bare "OvexPk" passes unchanged. The size tests keep
// the result from becoming empty: "lib.so" loses its prefix and stays ".so".
std::string PluginLoader::NomeBiblioteca(std::string_view fileName) {
    std::string nome = fs::path(fileName).filename().string();
    if (nome.size() > 3 && nome.rfind("lib", 0) == 0) nome.erase(0, 3);
    if (nome.size() > 3 && nome.compare(nome.size() - 3, 3, ".so") == 0) nome.erase(nome.size() - 3);
    return nome;
}

int PluginLoader::CarregarPasta(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Falha(fmt::format("Pasta de plug-ins não encontrada: {}", folder));
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.rfind("lib", 0) == 0 && entry.path().extension() == ".so")
            files.push_back(entry.path());
    }
    if (ec) Falha(fmt::format("Falha ao ler a pasta de plug-ins {}: {}", folder, ec.message()));
    // Directory order is unspecified. Sorting makes the load order repeatable, which decides who
    // wins when two plug-ins declare the same class: the later one is refused.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const fs::path& file : files)
        if (CarregarArquivo(file.string())) ++loaded;
    return loaded;
}

bool PluginLoader::CarregarArquivo(const std::string& path) {
    const std::string arquivo = fs::path(path).filename().string();
    const std::string nome = NomeBiblioteca(arquivo);
    // Tested before dlopen, which would return the library already mapped and let its entry point
    // run twice. Only the name counts, so the same file name in another folder is refused too.
    if (Carregada(nome)) {
        Falha(fmt::format("Biblioteca {}: já está carregada", arquivo));
        return false;
    }
    // Discards any older error, so that the message below belongs to this load.
    dlerror();
    const std::set<std::string> antes = BibliotecasCarregadas();
    // RTLD_LOCAL: one plug-in's symbols never stand in for another's.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        Falha(fmt::format("Biblioteca {}: falha ao carregar: {}", arquivo, UltimoErroDl()));
        return false;
    }
    // Done before the plug-in is accepted, so the dependencies of a rejected one stay mapped as
    // well.
    FixarDependencias(antes, path);
    // The plug-in's static registrars have already run inside dlopen, so its class and hook lists
    // are filled before the entry point is called.
    auto entry = reinterpret_cast<PluginEntryFn>(dlsym(handle, PluginEntryName));
    auto exit = reinterpret_cast<PluginExitFn>(dlsym(handle, PluginExitName));
    if (!entry || !exit) {
        Falha(fmt::format("Biblioteca {}: não exporta os pontos de entrada {} e {} do framework", arquivo,
                          PluginEntryName, PluginExitName));
        dlclose(handle);
        return false;
    }

    auto library = std::make_unique<Library>();
    library->Nome = nome;
    library->Arquivo = arquivo;
    library->Handle = handle;
    library->Exit = exit;
    library->HostObj = std::make_unique<Host>(FContext, nome, arquivo);
    Dl_info info{};
    // The address at which the plug-in is mapped, used later to recognise its singletons. If the
    // lookup fails it stays null and ClearFromLibrary does nothing.
    if (dladdr(reinterpret_cast<void*>(entry), &info) != 0) library->Base = info.dli_fbase;
    Host& host = *library->HostObj;

    int version = 0;
    bool failed = false;
    {
        BibliotecaAtual atual(FContext.FBibliotecaAtual, nome);
        try {
            version = entry(FrameworkVersion, &host);
        } catch (const std::exception& e) {
            host.Falha(fmt::format("falha ao iniciar: {}", e.what()));
        } catch (...) {
            host.Falha("falha ao iniciar");
        }
    }
    // The entry point returns its version even when registration or a load hook failed, so these
    // messages are what reveals such a failure.
    auto falhas = host.TomarFalhas();
    if (version != FrameworkVersion) {
        Falha(fmt::format("Biblioteca {}: compilada para a versão {} do framework; a versão em uso é {}", arquivo,
                          version, FrameworkVersion));
        failed = true;
    }
    for (auto& f : falhas) Falha(std::move(f));
    failed = failed || !falhas.empty();
    if (failed) {
        // Whatever the entry point left behind goes before its code does.
        host.DesfazerRegistro();
        FContext.RemoverGeradoresDe(nome);
        FContext.Singletons().ClearFromLibrary(library->Base);
        // The cleanup can report failures of its own.
        for (auto& f : host.TomarFalhas()) Falha(std::move(f));
        dlclose(handle);
        return false;
    }
    FLibraries.push_back(std::move(library));
    return true;
}

void PluginLoader::DescarregarBiblioteca(Library& library) {
    ClassRegistry& registry = FContext.Classes();
    Host& host = *library.HostObj;
    // A copy, because the exit point empties the host's list while the names are still needed to
    // count open instances.
    const std::vector<std::string> classes = host.Registradas();
    // Framework-owned instances and actions first: their code lives in the library.
    for (const std::string& name : classes)
        while (TnDataModule* dm = registry.FindGlobalDataModule(name)) registry.DestruirDMDefinitivo(dm);
    FContext.Actions().RemoveBiblioteca(library.Nome);
    {
        BibliotecaAtual atual(FContext.FBibliotecaAtual, library.Nome);
        try {
            library.Exit(&host);
        } catch (const std::exception& e) {
            host.Falha(fmt::format("falha ao descarregar: {}", e.what()));
        } catch (...) {
            host.Falha("falha ao descarregar");
        }
    }
    // Counted after the exit point, whose unload hooks may still release instances. Two classes
    // with 2 and 1 open instances give 3, and the library stays mapped.
    std::size_t emUso = 0;
    for (const std::string& name : classes) emUso += registry.OpenInstances(name).size();
    host.DesfazerRegistro();
    FContext.RemoverGeradoresDe(library.Nome);
    FContext.Singletons().ClearFromLibrary(library.Base);
    for (auto& f : host.TomarFalhas()) Falha(std::move(f));
    if (emUso > 0) {
        // Instances owned by callers still run the library's code: unmapping it would crash them.
        Falha(fmt::format("Biblioteca {}: mantida na memória, {} instância(s) de suas classes ainda em uso",
                          library.Arquivo, emUso));
        // The handle stays open on purpose, yet the plug-in has already left FLibraries and no
        // longer counts as loaded.
        return;
    }
    if (dlclose(library.Handle) != 0)
        Falha(fmt::format("Biblioteca {}: falha ao descarregar: {}", library.Arquivo, UltimoErroDl()));
}

bool PluginLoader::Descarregar(std::string_view biblioteca) {
    const std::string nome = NomeBiblioteca(biblioteca);
    auto it = std::find_if(FLibraries.begin(), FLibraries.end(),
                           [&](const auto& l) { return SameText(l->Nome, nome); });
    if (it == FLibraries.end()) return false;
    // Taken out of the list first, so code that runs during the unload can't find the plug-in and
    // unload it again. The result is true even when the library has to stay in memory.
    std::unique_ptr<Library> library = std::move(*it);
    FLibraries.erase(it);
    DescarregarBiblioteca(*library);
    return true;
}

void PluginLoader::DescarregarTodos() {
    // Takes the last one each time: A, B, C loaded in that order unload as C, B, A. The list is
    // tested anew on each turn, since unloading runs plug-in code.
    while (!FLibraries.empty()) {
        std::unique_ptr<Library> library = std::move(FLibraries.back());
        FLibraries.pop_back();
        DescarregarBiblioteca(*library);
    }
}

std::vector<std::string> PluginLoader::Bibliotecas() const {
    std::vector<std::string> nomes;
    for (const auto& l : FLibraries) nomes.push_back(l->Nome);
    return nomes;
}

bool PluginLoader::Carregada(std::string_view biblioteca) const {
    const std::string nome = NomeBiblioteca(biblioteca);
    return std::any_of(FLibraries.begin(), FLibraries.end(), [&](const auto& l) { return SameText(l->Nome, nome); });
}

} // namespace kestro::app
