#include "pack/contabilizacao/ControleUsuario.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace pack {

using kestro::Date;

std::string TnDMControleUsuario::Verificar(int empresa, Date inicio, Date fim, const char* prefixo,
                                           bool levantar) const {
    const kestro::Values janela =
        FContext.Db().PegarValoresCampo("CFGEMPRESAPAT", "DATAINICIALLCTOUSU, DATAFINALLCTOUSU",
                                        "CODIGOEMPRESA = :E", {{"E", empresa}});
    Date de, ate;
    const bool temDe = !janela[0].IsNull() && janela[0].TryAsDate(de);
    const bool temAte = !janela[1].IsNull() && janela[1].TryAsDate(ate);
    if ((!temDe || !(inicio < de)) && (!temAte || !(ate < fim))) return "";
    std::string texto = prefixo;
    if (temDe && temAte) texto += ": " + de.FormatBr() + " a " + ate.FormatBr() + ".";
    else if (temDe) texto += " a partir de " + de.FormatBr() + ".";
    else texto += " até " + ate.FormatBr() + ".";
    if (levantar) throw kestro::Exception(kestro::Trim(texto));
    return texto;
}

std::string TnDMControleUsuario::VerificarLimiteUsuarioLctoPat(int empresa, int, Date inicio, Date fim,
                                                               bool levantar) const {
    return Verificar(empresa, inicio, fim, " Período liberado para lançamentos", levantar);
}

std::string TnDMControleUsuario::VerificarLimiteUsuarioCtb(int empresa, int, Date inicio, Date fim,
                                                           bool levantar) const {
    return Verificar(empresa, inicio, fim, "Período liberado para lançamentos contábeis", levantar);
}

TnDMControleUsuario& ControleUsuario(kestro::app::Context& context) {
    return context.Singleton<TnDMControleUsuario>();
}

} // namespace pack
