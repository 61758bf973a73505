#pragma once
// A process's printed report written without a window: job mode's "pArquivo=FILE.pdf" (and
// "pRelatorio=NAME" to choose among several layouts) for a process that offers reports and has no
// parameter of its own by those names.
#include "kestro/app/Export.h"

#include <string>
#include <string_view>

namespace kestro::app {
class Context;
}

namespace kestro {

class TnDMPowerParam;

inline constexpr const char* ParamArquivoRelatorio = "pArquivo";
inline constexpr const char* ParamNomeRelatorio = "pRelatorio";
KESTRO_APP_API bool EhParametroRelatorio(std::string_view alias);

// Builds the layout `nome` (name or caption; empty: the first one offered) over the process's
// result and writes it to `arquivo` through the context's report output. Says in the process's
// tree what was written ("Relatório ... gravado em ... (3 páginas).") or why nothing was (an error
// line). True when the file was written.
KESTRO_APP_API bool GravarRelatorioJob(app::Context& ctx, TnDMPowerParam& process, const std::string& nome,
                                       const std::string& arquivo);

} // namespace kestro
