#pragma once
// A large company of the legacy item structure, generated once per benchmark run into a copy of
// the converted database: OVEX_BENCH_ITENS items (default 100,000) over ten accounts and two
// branches, acquired in June 2023, with twelve months of 2024 charges each; one in fifty written
// off in full on 30/06/2024 (their charges to June) and one in fifty in part; every month
// calculated and posted in both branches.
#include "BancoBench.h"

#include <chrono>
#include <string>

namespace ovex::bench {

int ItensAntigos();
double Segundos(std::chrono::steady_clock::time_point t0);

class TEmpresaItensAntigos : public TBancoBench {
public:
    TEmpresaItensAntigos();

    int Quantos() const { return FItens; }

private:
    void Gerar();

    int FItens;
};

} // namespace ovex::bench
