#pragma once
// A large company of the legacy item structure, generated once per benchmark run into a copy of
// the converted database: OVEX_BENCH_ITENS items (default 100,000) over ten accounts and two
// branches, acquired in June 2023, with twelve months of 2024 charges each; one in fifty written
// off in full on 30/06/2024 (their charges to June) and one in fifty in part; every month
// calculated and posted in both branches.
#include "kestro/app/Context.h"
#include "kestro/db/Database.h"

#include <chrono>
#include <string>

namespace ovex::bench {

int ItensAntigos();
double Segundos(std::chrono::steady_clock::time_point t0);

class TEmpresaItensAntigos {
public:
    TEmpresaItensAntigos();
    ~TEmpresaItensAntigos();
    TEmpresaItensAntigos(const TEmpresaItensAntigos&) = delete;
    TEmpresaItensAntigos& operator=(const TEmpresaItensAntigos&) = delete;

    kestro::db::Database& Db() { return FDb; }
    kestro::app::Context& Ctx() { return FCtx; }
    int Quantos() const { return FItens; }

private:
    void Gerar();

    std::string FCaminho;
    int FItens;
    kestro::db::Database FDb;
    kestro::app::Context FCtx;
};

} // namespace ovex::bench
