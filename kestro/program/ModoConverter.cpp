#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/db/Schema.h"
#include "kestro/program/Modos.h"

#include <fmt/format.h>

namespace kestro::program {

int ModoConverter(Sessao& s) {
    // The after-conversion hook may reach plug-in classes by name.
    CarregarPlugins(s);
    int aplicadas = 0;
    try {
        aplicadas = db::Converter(s.Db, [&] {
            try {
                s.Ctx.ExecutarDepoisConverter();
            } catch (const std::exception& e) {
                throw Exception(fmt::format("O banco de dados foi convertido, mas a rotina de depois da conversão "
                                            "falhou: {}",
                                            e.what()));
            }
        });
    } catch (const std::exception& e) {
        s.Err << e.what() << '\n';
        return 1;
    }
    if (aplicadas == 0) s.Out << fmt::format("O banco de dados {} já está convertido.\n", s.Db.ConnectionText());
    else
        s.Out << fmt::format("Banco de dados {} convertido: {} etapa{} aplicada{}.\n", s.Db.ConnectionText(),
                             aplicadas, aplicadas == 1 ? "" : "s", aplicadas == 1 ? "" : "s");
    return 0;
}

} // namespace kestro::program
