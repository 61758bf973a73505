/*
 * Writes a process's report as a PDF without a window: it settles the layout, has the process
 * build it, paginates it and hands the pages to the context's output. Each return is preceded by a
 * line in the process's tree that says how it ended.
 */
#include "kestro/process/RelatorioJob.h"

#include "kestro/app/Context.h"
#include "kestro/core/Text.h"
#include "kestro/process/DMPowerParam.h"
#include "kestro/report/PaginadorRelatorio.h"
#include "kestro/report/SaidaRelatorio.h"

#include <fmt/format.h>

namespace kestro {

bool EhParametroRelatorio(std::string_view alias) {
    return SameText(alias, ParamArquivoRelatorio) || SameText(alias, ParamNomeRelatorio);
}

bool GravarRelatorioJob(app::Context& ctx, TnDMPowerParam& process, const std::string& nome,
                        const std::string& arquivo) {
    const std::vector<TnRelatorioInfo> oferecidos = process.PegarRelatorios();
    // A blank name takes the first layout offered; any other is resolved by the process. Either
    // way an empty result means there is nothing to print, and the error lists what is offered.
    std::string escolhido = Trim(nome).empty()
                                ? (oferecidos.empty() ? std::string() : oferecidos.front().Nome)
                                : process.NomeRelatorio(Trim(nome));
    if (escolhido.empty()) {
        std::vector<std::string> nomes;
        for (const TnRelatorioInfo& r : oferecidos)
            nomes.push_back(r.Nome);
        process.MsgTree(ntMsgErro, fmt::format("O processo não oferece o relatório {}. Relatórios: {}.",
                                               Trim(nome), Join(nomes, ", ")));
        return false;
    }
    // Looked up before the layout is built, so no report is put together that could not be
    // written.
    TnSaidaRelatorio* saida = ctx.SaidaRelatorio();
    if (!saida) {
        process.MsgTree(ntMsgErro, "Esta instalação do programa não grava relatórios em PDF.");
        return false;
    }
    try {
        std::unique_ptr<TnRelatorio> relatorio = process.CriarRelatorio(escolhido);
        // Thrown instead of reported here, so that a missing report takes the same path as any
        // other failure and gets the file's name in its message.
        if (!relatorio) throw Exception(fmt::format("O relatório {} não pôde ser montado.", escolhido));
        // Works over the report by reference; being declared after it, the paginator is destroyed
        // first.
        const TnPaginadorRelatorio paginas(*relatorio);
        saida->GravarPdf(paginas, arquivo);
        process.MsgTree(ntMsgConfirmacao,
                        fmt::format("Relatório \"{}\" gravado em {} ({} {}).", relatorio->Titulo, arquivo,
                                    paginas.Paginas(), paginas.Paginas() == 1 ? "página" : "páginas"));
        return true;
    } catch (const std::exception& e) {
        process.MsgTree(ntMsgErro, fmt::format("O relatório não foi gravado em {}: {}", arquivo, e.what()));
        return false;
    }
}

} // namespace kestro
