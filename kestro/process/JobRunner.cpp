/*
 * Runs one process without a window, or lists the parameters it takes, and turns the outcome into
 * an exit code. ExecutarJob puts the context in job mode, creates the process, gives its panel the
 * values, runs it, writes the report if one was asked for, and prints the messages. Results and
 * refused values go to `out`; the reasons a process could not run go to `err`. The help reads the
 * same panel, so it must follow the rules by which ExecutarJob accepts names.
 */
#include "kestro/process/JobRunner.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/process/Existencia.h"
#include "kestro/process/RelatorioJob.h"
#include "kestro/ui/JobUserInterface.h"

#include <fmt/format.h>

#include <memory>

namespace kestro {

namespace {

// Two blanks per depth: a warning at depth 2 starts with four blanks, then "AVISO: " and its text.
void Linha(std::ostream& out, int depth, TnTipoMensagem kind, const std::string& text) {
    // Stored texts reach the lines: nothing in them may act on the terminal.
    out << std::string(std::size_t(depth) * 2, ' ') << NomeTipoMensagem(kind) << ": " << SemControles(text, true)
        << '\n';
}

// Job mode and the stand-in interface last for the run only; the context is the caller's.
class JobScope {
public:
    // The earlier mode is read before it is overwritten, so the destructor can put it back on
    // whichever return or exception ends the run.
    explicit JobScope(app::Context& ctx) : FCtx(ctx), FEraJob(ctx.GetGlobals().EhExecutorJobs()) {
        ctx.GetGlobals().SetEhExecutorJobs(true);
        if (!ctx.UI()) {
            FUI = std::make_unique<ui::JobUserInterface>();
            ctx.SetUI(FUI.get());
        }
    }
    ~JobScope() {
        // The pointer is taken out of the context before FUI is destroyed, or the context would
        // keep a dangling one. An interface someone else set in the meantime is left in place.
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

namespace {

std::string DescreverTipo(const TnpqParamItem& item) {
    const TnParamDef& def = item.Def();
    auto opcoes = [&] {
        std::vector<std::string> textos;
        // An option with code "1" and caption "Aberto" reads "1 (Aberto)"; where both are the same
        // the code stands alone. The code comes first in either case.
        for (const TnParamOpcao& o : item.Opcoes())
            textos.push_back(o.Caption == o.Code ? o.Code : o.Code + " (" + o.Caption + ")");
        return Join(textos, ", ");
    };
    // Tested before the kind: a parameter taking many codes is described by its interval form, and
    // the kind only chooses the noun.
    if (def.Multiple) {
        const char* quais = def.Kind == TnParamKind::Empresa ? "empresas" : def.Kind == TnParamKind::Estab ? "filiais"
                                                                                                           : "códigos";
        return fmt::format("{} (lista e faixas: 1-5;8)", quais);
    }
    switch (def.Kind) {
    case TnParamKind::Empresa: return "empresa (código)";
    case TnParamKind::Estab: return "filial (código)";
    case TnParamKind::Inteiro: return "número inteiro";
    case TnParamKind::Float: return "número (1.234,56)";
    case TnParamKind::Data: return "data (dd/mm/aaaa)";
    case TnParamKind::MesAno: return "mês (mm/aaaa)";
    case TnParamKind::Combo: return "uma opção: " + opcoes();
    case TnParamKind::CheckList: return "opções separadas por \";\": " + opcoes();
    case TnParamKind::SimNao: return "Sim ou Não";
    case TnParamKind::ArquivoAbrir: return "arquivo existente";
    case TnParamKind::ArquivoSalvar: return "arquivo a gravar";
    case TnParamKind::Diretorio: return "pasta";
    case TnParamKind::Texto:
    case TnParamKind::Memo:
        // A MaxLength of 0 means that no limit is shown.
        return def.MaxLength > 0 ? fmt::format("texto (até {} caracteres)", def.MaxLength) : std::string("texto");
    }
    return "texto";
}

} // namespace

int ImprimirParametrosJob(app::Context& ctx, const std::string& className, std::ostream& out, std::ostream& err) {
    TnPtr<TnDMPowerParam> process;
    try {
        // Asked before creating the process, so that an unknown name gets a message pointing to
        // --list.
        if (!ctx.Classes().IsRegistered(className)) {
            err << fmt::format("Não existe o processo {}. As classes registradas são listadas por --list.\n",
                               className);
            return 2;
        }
        process = CriarProcessoNovo(ctx, className);
        TnpqPowerParam& panel = process->npqPowerParam();
        out << fmt::format("Parâmetros de {}{}:\n", className,
                           panel.Caption().empty() ? std::string() : " (" + panel.Caption() + ")");
        std::size_t visiveis = 0;
        for (const TnpqParamItem* item : panel.Items()) {
            // Hidden parameters are left out of the help only; ExecutarJob does not look at
            // visibility when it sets values.
            if (!item->Visible()) continue;
            ++visiveis;
            out << fmt::format("  {}=VALOR\n    {}: {}{}{}\n", item->Alias(), TituloParametro(ctx, *item), DescreverTipo(*item),
                               item->Required() ? "; obrigatório" : "; opcional",
                               item->IsEmpty() ? std::string() : "; padrão: " + item->AsString());
            if (!Trim(item->Def().Hint).empty()) out << "    " << Trim(item->Def().Hint) << '\n';
        }
        const std::vector<TnRelatorioInfo> relatorios = process->PegarRelatorios();
        // A parameter the panel itself defines under this name was listed above and takes
        // precedence, just as ExecutarJob asks the panel first. The built-in one is offered only
        // when the process has reports.
        if (!relatorios.empty() && !panel.FindParam(ParamArquivoRelatorio)) {
            ++visiveis;
            out << fmt::format("  {}=ARQUIVO.pdf\n    Relatório gravado em PDF depois da execução; opcional\n",
                               ParamArquivoRelatorio);
            // With a single report there is nothing to choose, so the name is offered from two
            // reports up.
            if (relatorios.size() > 1 && !panel.FindParam(ParamNomeRelatorio)) {
                std::vector<std::string> nomes;
                for (const TnRelatorioInfo& r : relatorios) nomes.push_back(r.Nome + " (" + r.Caption + ")");
                out << fmt::format("  {}=NOME\n    Relatório a gravar: {}; padrão: {}\n", ParamNomeRelatorio,
                                   Join(nomes, ", "), relatorios.front().Nome);
            }
        }
        // The report lines count as well: a process with no visible parameters but with a report
        // does not print "(nenhum)".
        if (visiveis == 0) out << "  (nenhum)\n";
        process->Finalizar();
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 2;
    }
    return 0;
}

void ImprimirMsgTree(const TnMsgTree& tree, std::ostream& out) {
    // Walk gives a parent before its children and the depth with it, so the indentation shows
    // which line belongs to which.
    tree.Walk([&](const TnMsgNode& node, int depth) { Linha(out, depth, node.Tipo(), node.Texto()); });
}

void ImprimirMsgLista(const TnMsgLista& lista, std::ostream& out) {
    for (const TnMsgLinha& linha : lista.Linhas())
        Linha(out, 0, linha.Tipo, linha.Texto);
}

int ExecutarJob(app::Context& ctx, const std::string& className,
                const std::vector<std::pair<std::string, std::string>>& params, std::ostream& out, std::ostream& err) {
    // Declared before the process, and so destroyed after it: job mode and the interface are still
    // in place while `process` is released.
    JobScope scope(ctx);
    AnotarGravado(""); // what an earlier run kept is not this one's
    TnPtr<TnDMPowerParam> process;
    bool ok = false;
    std::string arquivoRelatorio, nomeRelatorio;
    try {
        if (!ctx.Classes().IsRegistered(className)) {
            err << fmt::format("Não existe o processo {}. As classes registradas são listadas por --list.\n",
                               className);
            return 2;
        }
        process = CriarProcessoNovo(ctx, className);
        TnpqPowerParam& panel = process->npqPowerParam();
        // Refused before any value is set or anything runs; the caption is added to the message
        // only if the panel has one.
        if (process->SoPelaJanela()) {
            err << fmt::format("O processo {}{} é feito na sua janela: as linhas são escolhidas na grade e gravadas "
                               "com \"Gravar\". Abra-o pelo menu do programa; por --job nada seria gravado.\n",
                               className, panel.Caption().empty() ? std::string() : " (" + panel.Caption() + ")");
            return 2;
        }
        for (const auto& [alias, value] : params) {
            // The panel is asked first, so a process's own parameter wins over the report names of
            // the same spelling.
            TnpqParamItem* found = panel.FindParam(alias);
            // A process that prints takes the file and the layout of its report by these names.
            if (!found && EhParametroRelatorio(alias) && !process->PegarRelatorios().empty()) {
                (SameText(alias, ParamArquivoRelatorio) ? arquivoRelatorio : nomeRelatorio) = value;
                continue;
            }
            if (!found) {
                // A misspelt name: the person is shown where the right ones are listed.
                err << fmt::format("O processo {} não tem o parâmetro {}. Os parâmetros são listados por "
                                   "--job {} --help.\n",
                                   className, alias, className);
                return 2;
            }
            TnpqParamItem& item = *found;
            try {
                // EnParam is caught here, inside the outer try, to give 1 and an error line;
                // another exception from SetValue goes on to the outer handlers.
                item.SetValue(value);
            } catch (const EnParam& e) {
                // A wrong value is the person's to mend, as a missing one is: same line, same code.
                Linha(out, 0, ntMsgErro, e.Message());
                return 1;
            }
        }
        // The context may hold a caller's interface of another class. The cast then gives null,
        // and the confirmation is left to that interface.
        auto* jobUI = dynamic_cast<ui::JobUserInterface*>(ctx.UI());
        if (jobUI) {
            const TnpqParamItem* confirmar = panel.FindParam(TnDMPowerParam::ParamConfirmar);
            // Confirmation is given ahead only if the parameter exists, is marked SomenteJob, has
            // a value and that value is true. An absent or empty one counts as no.
            jobUI->SetConfirmar(confirmar && confirmar->Def().SomenteJob && !confirmar->IsEmpty() &&
                                confirmar->AsBoolean());
        }
        ok = process->ExecutarPeloFramework();
        // Withdrawn once the run returns, since the interface may be the caller's and outlive this
        // job.
        if (jobUI) jobUI->SetConfirmar(false);
        // The report is written only from a run that went well: never half a result.
        if (ok && !process->TemErro() && !Trim(arquivoRelatorio).empty())
            GravarRelatorioJob(ctx, *process, nomeRelatorio, Trim(arquivoRelatorio));
    } catch (const EInterrompido&) {
        // This handler stands before the general one; in the other order an interruption would end
        // as 2 if its class derives from std::exception.
        err << MensagemInterrupcao() << '\n';
        return CodigoInterrupcao();
    } catch (const std::exception& e) {
        // The text of an exception can carry stored data, so it is cleaned as the message lines
        // are.
        err << SemControles(e.what(), true) << '\n';
        return 2;
    }
    // An interruption need not arrive as an exception: the run may return normally after one. This
    // check comes before the printing, so the messages are not shown as results.
    if (Interrompido()) {
        // Rolled back by the framework's run; what the tree says of the rows is no longer true.
        err << MensagemInterrupcao() << '\n';
        return CodigoInterrupcao();
    }
    // The questions answered for the person come first: they were asked before the results.
    if (auto* jobUI = dynamic_cast<ui::JobUserInterface*>(ctx.UI())) {
        for (const std::string& line : jobUI->Lines())
            Linha(out, 0, ntMsgInformacao, line);
        // Emptied after printing, so a caller's interface does not show the same answers again at
        // the next job.
        jobUI->Clear();
    }
    ImprimirMsgTree(process->GetMsgTree(), out);
    ImprimirMsgLista(process->GetMsgLista(), out);
    // Decided after the printing, so the error lines are out before the code is returned.
    if (process->TemErro()) return 1;
    // The run failed without an error line of its own; this gives the person a reason for the 1.
    if (!ok) {
        err << "Operação abortada\n";
        return 1;
    }
    return 0;
}

} // namespace kestro
