#pragma once
// A large company generated once per benchmark run into a copy of the converted database: every
// asset with one allocation, one fiscal and one straight-line corporate configuration. The size
// comes from OVEX_BENCH_BENS (default 2,000 for a plain run; the measured runs set 10,000 to
// 100,000).
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovex::bench {

constexpr int EmpresaGrande = 1;

class TEmpresaGrande {
public:
    TEmpresaGrande();
    ~TEmpresaGrande();
    TEmpresaGrande(const TEmpresaGrande&) = delete;
    TEmpresaGrande& operator=(const TEmpresaGrande&) = delete;

    const std::string& Caminho() const { return FCaminho; }
    int Bens() const { return FBens; }
    kestro::db::Database& Db() { return *FDb; }
    kestro::app::Context& Ctx() { return *FContext; }
    // Charge rows stored for the company.
    long long Encargos();

private:
    void Gerar();

    std::string FCaminho;
    int FBens = 0;
    std::unique_ptr<kestro::db::Database> FDb;
    std::unique_ptr<kestro::app::Context> FContext;
};

// The one company of this run, built on first use (outside any timed region).
TEmpresaGrande& Empresa();

} // namespace ovex::bench
