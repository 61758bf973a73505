/*
 * Splits a corporate value over the allocations of an asset in force on a date, and stores the
 * resulting VALORSOCIETARIO figures. Gerar and Cancelar share the same splitter and differ in
 * where the value comes from: the caller gives it, or it is worked out from the corporate
 * configuration in force the day before. Both change just the asset object in memory, so
 * SalvarValoresSocietarios has to run afterwards for the table to follow.
 */
#include "pack/encargos/ReavaliacaoGerador.h"

#include "pack/encargos/Centavos.h"
#include "pack/encargos/Configuracao.h"
#include "pack/encargos/RepositorioConfiguracao.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/Transaction.h"

#include <vector>

namespace pack {

namespace {

// Both ends are inclusive: an allocation from 01/03 to 31/03 is in force on either day.
bool EmVigor(const IAlocacao& a, kestro::Date dia) {
    return a.DataInicial <= dia && (a.Aberta() || a.DataFinal >= dia);
}

// `valor` over the allocations in force by their VALOR, in cents; the last takes the remainder.
void Repartir(IBem& bem, kestro::Date data, double valor) {
    // Pointers to the asset's own items, so the shares are written into the caller's object.
    std::vector<IAlocacao*> vigentes;
    Inteiro total = 0;
    for (std::size_t i = 0; i < bem.Alocacoes().Count(); ++i) {
        IAlocacao& a = bem.Alocacoes().Item(i);
        if (!EmVigor(a, data)) continue;
        vigentes.push_back(&a);
        total += Centavos(a.Valor);
    }
    // With nothing in force the value goes nowhere, and the caller gets no error.
    if (vigentes.empty()) return;
    const std::int64_t centavos = Centavos(valor);
    std::int64_t repartido = 0;
    for (std::size_t i = 0; i < vigentes.size(); ++i) {
        const bool ultimo = i + 1 == vigentes.size();
        std::int64_t parte;
        // 100.00 over three equal allocations gives 3333 and 3333 cents, then 10000 - 6666 = 3334.
        if (ultimo) parte = centavos - repartido;
        else if (total == 0) parte = DividirArredondado(centavos, Inteiro(vigentes.size()));
        else parte = DividirArredondado(Inteiro(centavos) * Centavos(vigentes[i]->Valor), total);
        repartido += parte;
        vigentes[i]->ValorSocietario = DeCentavos(parte);
    }
}

class TGeradorReavaliacao : public IGeradorReavaliacao {
public:
    explicit TGeradorReavaliacao(kestro::app::Context& context) : FContext(context) {}

    void Gerar(IBem& bem, kestro::Date data, double valor) override { Repartir(bem, data, valor); }

    void Cancelar(IBem& bem, kestro::Date data) override {
        // Once the change is undone, what is in force is what ran up to the day before it.
        const kestro::Date dia = data.AddDays(-1);
        ConfiguracaoPtr vigente;
        // The list comes ordered by DATAINICIAL, so the last match is the latest one started by
        // `dia`.
        for (const ConfiguracaoPtr& c : TOvexRepositorioConfiguracao(FContext).ConfiguracoesBem(bem.CodigoBem))
            if (c->LivroDaConfiguracao() == Livro::Societario && c->DataInicial() <= dia) vigente = c;
        if (!vigente)
            throw kestro::Exception("O bem não possui configuração societária anterior à data da reavaliação!");
        double base = vigente->ValorSocietario() - vigente->ValorResidual();
        const kestro::Value anterior = FContext.Db().PegarValorCampo(
            "PATREAVALIACAO", "sum(VALORRESIDUALENCARGO)",
            "DATA = :INICIO and CODIGOCFGBEM in (select CODIGOCFGBEM from PATCFGBEM where CODIGOBEM = :B)", {{"B", bem.CodigoBem}, {"INICIO", vigente->DataInicial()}});
        // The sum is null when no revaluation has that start date. With VS 1000, VR 100 and a sum
        // of 250, the base is 650.
        if (!anterior.IsNull()) base -= anterior.AsFloat();
        Repartir(bem, data, kestro::RoundValor(base, 2));
    }

private:
    kestro::app::Context& FContext;
};

} // namespace

std::unique_ptr<IGeradorReavaliacao> TOvexFactoryGerador::GerarorReavaliacao(kestro::app::Context& context) {
    return std::make_unique<TGeradorReavaliacao>(context);
}

void SalvarValoresSocietarios(kestro::app::Context& context, const IBem& bem) {
    kestro::db::Database& db = context.Db();
    kestro::db::Savepoint escrita(db);
    for (std::size_t i = 0; i < bem.Alocacoes().Count(); ++i) {
        const IAlocacao& a = bem.Alocacoes().Item(i);
        // NULL <> :V2 is not true in SQL, so a null column needs its own test or it would never be
        // filled.
        db.ExecutarSQLDireto("update PATBEMCONTACONTABIL set VALORSOCIETARIO = :V where CODIGOBEMCONTACONTABIL = :C "
                             "and (VALORSOCIETARIO is null or VALORSOCIETARIO <> :V2)",
                             {{"V", a.ValorSocietario}, {"C", a.CodigoBemContaContabil}, {"V2", a.ValorSocietario}});
    }
    escrita.Release();
}

} // namespace pack
