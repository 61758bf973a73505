// Test plug-in for the program's job mode: a process that succeeds and says what reached it, one
// that writes an error line, and one that throws.
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/process/DMPowerParam.h"

#include <fmt/format.h>

#include <chrono>
#include <fstream>

using kestro::app::ActionList;
using kestro::app::Context;
using kestro::app::ModuleSet;

class TTesteJobOk : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    // Adds the menu entry only when the asset module is among those in use; otherwise the process
    // gets no action here.
    static void GerarPrincAction(ActionList& list, const ModuleSet& modules, Context&) {
        if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
        auto& a = list.Add("TTesteJobOk");
        a.Category = "02 Processos\\Teste";
        a.Caption = "Processo de teste";
    }

    void Executar() override {
        TnDMPowerParam::Executar();
        const auto& g = GetContext().GetGlobals();
        // The brackets make an empty parameter visible: it prints as [] instead of vanishing from
        // the line.
        MsgTree(kestro::ntMsgConfirmacao, fmt::format("texto [{}] número [{}]", Param("pTexto"), Param("pNumero")));
        // Reports the session as the process sees it, so a test can compare user, company, branch
        // and job flag with what it asked for.
        MsgTree(kestro::ntMsgInformacao,
                fmt::format("usuário {} ({}), empresa [{}] ativa [{}] filial [{}], job {}", g.NomeUsuario(),
                            g.CodigoUsuario(), g.ExternalVar("gCodigoEmpresa"), g.ExternalVar("gCodigoEmpresaAtiva"),
                            g.ExternalVar("gCodigoEstab"), g.EhExecutorJobs() ? "sim" : "não"));
    }

protected:
    // Declares the two parameters that Executar reads. The number is declared as an integer but
    // printed through Param as text.
    void CriarParametros() override {
        npqPowerParam().AddParam({.Alias = "pTexto", .Caption = "Texto"});
        npqPowerParam().AddParam({.Alias = "pNumero", .Caption = "Número", .Kind = kestro::TnParamKind::Inteiro});
    }
};

class TTesteJobErro : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void Executar() override {
        TnDMPowerParam::Executar();
        // The returned node becomes the parent of the error, which therefore sits one level down:
        // looking only at the top lines would not find it.
        auto* titulo = MsgTree(kestro::ntMsgInformacao, "Verificação de teste");
        MsgTree(kestro::ntMsgErro, "Falha de teste", titulo);
    }
};

class TTesteJobExcecao : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void Executar() override {
        TnDMPowerParam::Executar();
        // Thrown after the base Executar and before any message of its own, so the exception is
        // all this process has to report.
        throw kestro::Exception("Exceção de teste");
    }
};

// Writes a company, leaves a mark file for the test, then works until it is interrupted: with
// pModo=0 one short statement after another, with pModo=1 inside one long statement.
class TTesteJobLento : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void Executar() override {
        TnDMPowerParam::Executar();
        auto& db = GetContext().Db();
        db.ExecutarSQLDireto("insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (77, 'Interrompida')");
        // The temporary stream is closed at the end of this statement, so the mark is on disk
        // before the loop begins. It comes after the insert: whoever sees the file knows the
        // insert has been executed.
        std::ofstream(Param("pMarca")) << "1";
        // Limits a run that nobody interrupts to about a minute. The clock is read only between
        // statements, so a long one can go past it.
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < fim) {
            // Four copies of the table without a join condition multiply: 100 rows would give 100
            // million combinations to count. A value other than 1 takes the short statement.
            if (ParamInteiro("pModo") == 1)
                db.ExecutarSQL("select count(*) from RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D");
            else
                db.ExecutarSQL("select count(*) from RDB$RELATIONS");
        }
    }

protected:
    void CriarParametros() override {
        npqPowerParam().AddParam({.Alias = "pMarca", .Required = true});
        npqPowerParam().AddParam({.Alias = "pModo", .Kind = kestro::TnParamKind::Inteiro});
    }
};

// Renames a company: what another workstation may be changing at the same time.
class TTesteJobAltera : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void Executar() override {
        TnDMPowerParam::Executar();
        // The code is bound as a parameter rather than joined to the SQL text.
        GetContext().Db().ExecutarSQLDireto("update EMPRESA set NOMEEMPRESA = 'Alterada' where CODIGOEMPRESA = :C",
                                            {{"C", ParamInteiro("pCodigoEmpresa")}});
        MsgTree(kestro::ntMsgConfirmacao, "Empresa alterada");
    }

protected:
    void CriarParametros() override {
        npqPowerParam().AddParam({.Alias = "pCodigoEmpresa", .Caption = "Empresa", .Kind = kestro::TnParamKind::Empresa,
                                  .Required = true});
    }
};

// Registers each class as a process under its own name.
KESTRO_REGISTER_CLASS(TTesteJobOk, Process)
KESTRO_REGISTER_CLASS(TTesteJobAltera, Process)
KESTRO_REGISTER_CLASS(TTesteJobLento, Process)
KESTRO_REGISTER_CLASS(TTesteJobErro, Process)
KESTRO_REGISTER_CLASS(TTesteJobExcecao, Process)
