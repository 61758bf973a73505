#include "kestro/process/JobRunner.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/ui/JobUserInterface.h"

#include <memory>

namespace kestro {

namespace {

void Linha(std::ostream& out, int depth, TnTipoMensagem kind, const std::string& text) {
    out << std::string(std::size_t(depth) * 2, ' ') << NomeTipoMensagem(kind) << ": " << text << '\n';
}

// Job mode and the stand-in interface last for the run only; the context is the caller's.
class JobScope {
public:
    explicit JobScope(app::Context& ctx) : FCtx(ctx), FEraJob(ctx.GetGlobals().EhExecutorJobs()) {
        ctx.GetGlobals().SetEhExecutorJobs(true);
        if (!ctx.UI()) {
            FUI = std::make_unique<ui::JobUserInterface>();
            ctx.SetUI(FUI.get());
        }
    }
    ~JobScope() {
        if (FUI && FCtx.UI() == FUI.get()) FCtx.SetUI(nullptr);
        FCtx.GetGlobals().SetEhExecutorJobs(FEraJob);
    }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    app::Context& FCtx;
    bool FEraJob;
    std::unique_ptr<ui::JobUserInterface> FUI;
};

} // namespace

void ImprimirMsgTree(const TnMsgTree& tree, std::ostream& out) {
    tree.Walk([&](const TnMsgNode& node, int depth) { Linha(out, depth, node.Tipo(), node.Texto()); });
}

void ImprimirMsgLista(const TnMsgLista& lista, std::ostream& out) {
    for (const TnMsgLinha& linha : lista.Linhas())
        Linha(out, 0, linha.Tipo, linha.Texto);
}

int ExecutarJob(app::Context& ctx, const std::string& className,
                const std::vector<std::pair<std::string, std::string>>& params, std::ostream& out, std::ostream& err) {
    JobScope scope(ctx);
    TnPtr<TnDMPowerParam> process;
    bool ok = false;
    try {
        process = CriarProcessoNovo(ctx, className);
        TnpqPowerParam& panel = process->npqPowerParam();
        for (const auto& [alias, value] : params) {
            TnpqParamItem& item = panel.Param(alias);
            try {
                item.SetValue(value);
            } catch (const EnParam& e) {
                // A wrong value is the person's to mend, as a missing one is: same line, same code.
                Linha(out, 0, ntMsgErro, e.Message());
                return 1;
            }
        }
        ok = process->ExecutarPeloFramework();
    } catch (const EInterrompido&) {
        err << MensagemInterrompida << '\n';
        return CodigoInterrupcao();
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 2;
    }
    if (Interrompido()) {
        // Rolled back by the framework's run; what the tree says of the rows is no longer true.
        err << MensagemInterrompida << '\n';
        return CodigoInterrupcao();
    }
    ImprimirMsgTree(process->GetMsgTree(), out);
    ImprimirMsgLista(process->GetMsgLista(), out);
    if (auto* jobUI = dynamic_cast<ui::JobUserInterface*>(ctx.UI())) {
        for (const std::string& line : jobUI->Lines())
            Linha(out, 0, ntMsgInformacao, line);
        jobUI->Clear();
    }
    if (process->TemErro()) return 1;
    if (!ok) {
        err << "Operação abortada\n";
        return 1;
    }
    return 0;
}

} // namespace kestro
