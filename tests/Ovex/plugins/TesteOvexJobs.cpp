// Test plug-in for the program's job mode: a process that succeeds and says what reached it, one
// that writes an error line, and one that throws.
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Exception.h"
#include "kestro/process/DMPowerParam.h"

#include <fmt/format.h>

using kestro::app::ActionList;
using kestro::app::Context;
using kestro::app::ModuleSet;

class TTesteJobOk : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;

    static void GerarPrincAction(ActionList& list, const ModuleSet& modules, Context&) {
        if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
        auto& a = list.Add("TTesteJobOk");
        a.Category = "02 Processos\\Teste";
        a.Caption = "Processo de teste";
    }

    void Executar() override {
        TnDMPowerParam::Executar();
        const auto& g = GetContext().GetGlobals();
        MsgTree(kestro::ntMsgConfirmacao, fmt::format("texto [{}] número [{}]", Param("pTexto"), Param("pNumero")));
        MsgTree(kestro::ntMsgInformacao,
                fmt::format("usuário {} ({}), empresa [{}] ativa [{}] filial [{}], job {}", g.NomeUsuario(),
                            g.CodigoUsuario(), g.ExternalVar("gCodigoEmpresa"), g.ExternalVar("gCodigoEmpresaAtiva"),
                            g.ExternalVar("gCodigoEstab"), g.EhExecutorJobs() ? "sim" : "não"));
    }

protected:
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
        auto* titulo = MsgTree(kestro::ntMsgInformacao, "Verificação de teste");
        MsgTree(kestro::ntMsgErro, "Falha de teste", titulo);
    }
};

class TTesteJobExcecao : public kestro::TnDMPowerParam {
public:
    using TnDMPowerParam::TnDMPowerParam;
    void Executar() override {
        TnDMPowerParam::Executar();
        throw kestro::Exception("Exceção de teste");
    }
};

KESTRO_REGISTER_CLASS(TTesteJobOk, Process)
KESTRO_REGISTER_CLASS(TTesteJobErro, Process)
KESTRO_REGISTER_CLASS(TTesteJobExcecao, Process)
