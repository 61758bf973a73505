#pragma once
// The database a benchmark works in: a copy of the converted database, opened, with a context
// over it and the plug-in given loaded; unloaded, closed and removed at the end
// (OVEX_BENCH_MANTER keeps the file, to study its plans afterwards).
#include "support/DatabaseFixture.h"

#include "kestro/app/Context.h"
#include "kestro/app/PluginLoader.h"
#include "kestro/db/Database.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ovex::bench {

class TBancoBench {
public:
    explicit TBancoBench(const char* plugin = nullptr) : FCaminho(ovex::test::NewDatabaseCopy()) {
        FDb.Open(FCaminho);
        FCtx.SetDatabase(&FDb);
        if (plugin && !FCtx.Plugins().CarregarArquivo(plugin)) std::abort();
    }
    ~TBancoBench() {
        FCtx.Classes().DestroyAllOwned();
        FCtx.Plugins().DescarregarTodos();
        FDb.Close();
        std::error_code e;
        if (!std::getenv("OVEX_BENCH_MANTER"))
            std::filesystem::remove(FCaminho, e);
        else
            std::fprintf(stderr, "banco mantido: %s\n", FCaminho.c_str());
    }
    TBancoBench(const TBancoBench&) = delete;
    TBancoBench& operator=(const TBancoBench&) = delete;

    kestro::db::Database& Db() { return FDb; }
    kestro::app::Context& Ctx() { return FCtx; }

protected:
    std::string FCaminho;
    kestro::db::Database FDb;
    kestro::app::Context FCtx;
};

} // namespace ovex::bench
