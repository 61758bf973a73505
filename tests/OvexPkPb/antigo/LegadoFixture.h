#pragma once
// The asset plug-ins loaded on a company with the accounts, cost centres and locations the legacy
// items are placed in: 1231 takes charges at 10 % a year, 1232 takes none, 1200 is synthetic and
// 3000 is no fixed-asset account; cost centre 5 and location 8 are analytic, 6 and 9 synthetic.
#include "OvexPkPb/bens/BemFixture.h"

#include "kestro/data/DMClientDataSet.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ovex::test {

class LegadoFixture : public BemFixture {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The item register as the menu opens it, with its form.
    kestro::TnDMClientDataSet& Itens();
    // A new item typed as a person would: branch 1, account 1231, item 1 addition 0, acquired
    // 16/03/2023, 10 units for 1,200.00; `ajuste` changes fields before the save.
    void DigitarItem(kestro::TnDMClientDataSet& cad, const std::function<void(kestro::TnClientDataSet&)>& ajuste = {});
    // The same, saved; gives the item's key.
    std::int64_t NovoItem(const std::function<void(kestro::TnClientDataSet&)>& ajuste = {});
    // An item and its header written straight to the tables.
    void InserirItem(std::int64_t item, std::int64_t objeto, kestro::Date data, int quantidade, double valor,
                     const kestro::db::NamedParams& colunas = {});
    void Apurar(kestro::Date inicio, kestro::Date fim);
    void UsarCentroCustoELocal();
    // What the share registers opened after a save met: one call per register shown.
    std::function<void(kestro::TnDMClientDataSet&)> AoMostrar;
    std::vector<std::string> Mostrados;
};

} // namespace ovex::test
