#pragma once
// A converted database with the company configuration's plug-in, the main plug-in (its
// field-expression functions) and the suite's stand-ins loaded by the framework's loader, a
// scripted person and a clock that stands still on 10/05/2026.
#include "pack/PackFixture.h"

#include "kestro/core/Clock.h"
#include "kestro/data/DMClientDataSet.h"
#include "kestro/expr/FunctionRegistry.h"
#include "kestro/ui/ScriptedUserInterface.h"

#include <string>

namespace ovex::test {

class CfgFixture : public PackFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new instance created by name, owned by the test.
    kestro::TnPtr<kestro::TnDMClientDataSet> Cfg();
    kestro::TnClientDataSet& Ds(kestro::TnDMClientDataSet& cfg) { return cfg.nClientDataSet(); }
    kestro::Value Coluna(int empresa, const char* coluna);
    // Legacy rows the register asks about.
    void InserirEncargoCentroCusto(int empresa);
    void InserirEncargoLocalFisico(int empresa);
    void InserirPeriodoApurado(int empresa);
    void InserirItemAntigo(int empresa);
    void SetEmpresa(int empresa);

    kestro::ui::ScriptedUserInterface Ui;
    kestro::expr::FunctionRegistry Funcoes;
    kestro::FixedClock Relogio{kestro::DateTime(kestro::Date::FromYMD(2026, 5, 10))};
};

inline kestro::Date D(int y, int m, int d) {
    return kestro::Date::FromYMD(y, m, d);
}

} // namespace ovex::test
