/*
 * Provides a scriptable process, a fixture that registers it on a test database, and helpers that
 * turn rows and messages into plain values to compare. SetUp binds the context to the database,
 * registers the class and inserts the work company, in that order, before a test creates a process
 * through Novo. The process logs its lifecycle hooks in Passos and counts checks and runs apart
 * from them, and its Executar hands control to the test's function once the base class has let it
 * through. TearDown destroys what the context owns while the database is still there.
 */
#pragma once
// A context over a fresh database, with a small test process registered by name. The process's
// work is a function the test hands in, so one class covers every transaction case.
#include "kestro/app/ClassFactory.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"
#include "support/DatabaseFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kestro::test {

class TTesteProcesso : public TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    // May stay empty: Executar tests it first, so a process without work still goes through its
    // checks.
    std::function<void(TTesteProcesso&)> Trabalho;
    std::vector<std::string> Passos; // what ran, in order
    int Validacoes = 0;
    int Execucoes = 0;

protected:
    void CriarParametros() override {
        TnpqPowerParam& p = npqPowerParam();
        p.SetCaption("Processo de Teste");
        p.AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = TnParamKind::Empresa, .Required = true});
        // The default "1" lies outside the codes that enable pTaxa, so a new process can run
        // without a rate.
        p.AddParam({.Alias = "pTipoEncargo", .Caption = "Tipo de Encargo", .Kind = TnParamKind::Combo,
                    .Items = "Nenhum=1;Linear=2;Acelerado=3", .Default = "1"});
        // Required and EnabledExpr work together: the rate must be filled for codes 2 and 3 and
        // may stay empty for code 1.
        p.AddParam({.Alias = "pTaxa", .Caption = "Taxa", .Kind = TnParamKind::Float, .Required = true,
                    .EnabledExpr = "IN( PTIPOENCARGO, [2,3] )"});
        p.AddParam({.Alias = "pTipoLancamento", .Caption = "Tipo Lançamento", .Kind = TnParamKind::CheckList,
                    .Items = "Normal=LN;Fiscal=LF;Societário=LS"});
        p.AddParam({.Alias = "pDataInicial", .Caption = "Período Inicial", .Kind = TnParamKind::MesAno, .Order = 0});
        Passos.push_back("CriarParametros");
    }
public:
    void ValidarDado() override {
        // Counted before the base class checks, because those may throw and a refused check must
        // count too.
        ++Validacoes;
        TnDMPowerParam::ValidarDado();
    }
    void Executar() override {
        // The base call comes first and throws when a check fails, so neither the counter nor the
        // work below is reached. The counter goes up before the work, so a run whose work throws
        // is counted as well.
        TnDMPowerParam::Executar();
        ++Execucoes;
        if (Trabalho) Trabalho(*this);
    }

protected:
    void DataModuleCreate() override { Passos.push_back("DataModuleCreate"); }
    // Uses members of this class, so it must be called while the derived object is still whole; a
    // base destructor would no longer reach this override.
    void DataModuleDestroy() override {
        Passos.push_back("DataModuleDestroy");
        if (AoDestruir) AoDestruir();
    }

public:
    // Lets a test see the destruction from outside, since Passos disappears together with the
    // object.
    std::function<void()> AoDestruir;
    void AntesConfigurar(ui::FormModel&) override { Passos.push_back("AntesConfigurar"); }
    void DepoisConfigurar(ui::FormModel& form) override {
        Passos.push_back("DepoisConfigurar:" + std::to_string(form.Controls().size()));
    }
};

inline void InserirEmpresa(db::Database& db, int codigo) {
    db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (:C, :N)",
                         {{"C", codigo}, {"N", "Empresa " + std::to_string(codigo)}});
}
// The company the processes run on; it must exist, and it is not counted as the work's.
constexpr int EmpresaDeTrabalho = 9;
inline long long ContarEmpresas(db::Database& db) {
    // The literal 9 must stay equal to EmpresaDeTrabalho, or the counts of the tests would include
    // the company inserted by SetUp.
    return db.PegarValorCampo("EMPRESA", "count(*)", "CODIGOEMPRESA <> 9").AsInteger();
}

// The tree as the job runner prints it, one entry per line.
inline std::vector<std::string> Linhas(const TnMsgTree& tree) {
    std::vector<std::string> lines;
    tree.Walk([&](const TnMsgNode& n, int depth) {
        // Two spaces per level, then the type's name and the text: a top-level error reads "ERRO:
        // Falha simulada", and a child of it starts two columns further in.
        lines.push_back(std::string(std::size_t(depth) * 2, ' ') + std::string(NomeTipoMensagem(n.Tipo())) + ": " +
                        n.Texto());
    });
    return lines;
}

class ProcessoTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        Ctx.SetDatabase(&Db());
        Ctx.Classes().nRegisterClass(app::MakeClassInfo<TTesteProcesso>("TTesteProcesso", app::ClassKind::Process));
        InserirEmpresa(EmpresaDeTrabalho);
    }
    void TearDown() override {
        // Goes before the base TearDown, so that instances owned by the context run their destroy
        // hooks with the database still in place.
        Ctx.Classes().DestroyAllOwned();
        DatabaseFixture::TearDown();
    }

    TnPtr<TTesteProcesso> Novo() {
        auto process = CriarProcessoNovo(Ctx, "TTesteProcesso");
        // Ownership moves from the base pointer to the typed one. The cast holds because the name
        // was registered with exactly this class.
        return TnPtr<TTesteProcesso>(static_cast<TTesteProcesso*>(process.release()));
    }
    // The call is qualified because this member hides the free function of the same name.
    void InserirEmpresa(int codigo) { kestro::test::InserirEmpresa(Db(), codigo); }
    long long Empresas() { return ContarEmpresas(Db()); }

    app::Context Ctx;
};

} // namespace kestro::test
