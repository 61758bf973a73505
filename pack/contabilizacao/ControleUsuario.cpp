/*
 * Decides whether a user may post in a period: a right that lifts the limit is asked for first,
 * then the period is compared with the company's window in CFGEMPRESAPAT. The period checks return
 * the refusal text or raise it on request, while the date checks raise it. The window is not kept
 * between calls. MotivoFilialNaoLimpa reuses the text of the accounting check, so it depends on
 * how that text ends.
 */
#include "pack/contabilizacao/ControleUsuario.h"

#include "pack/config/DMControleEstab.h"

#include "kestro/app/Context.h"
#include "kestro/app/DireitosUsuario.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

namespace pack {

using kestro::Date;
using kestro::Value;

TnDMControleUsuario::Janela TnDMControleUsuario::LerJanela(int empresa) const {
    const kestro::Values valores =
        FContext.Db().PegarValoresCampo("CFGEMPRESAPAT", "DATAINICIALLCTOUSU, DATAFINALLCTOUSU",
                                        "CODIGOEMPRESA = :CODIGOEMPRESA", {{"CODIGOEMPRESA", empresa}});
    Janela janela;
    Date d;
    // A null column, or one that holds no date, leaves its side unset, which Permite takes as
    // open.
    if (!valores[0].IsNull() && valores[0].TryAsDate(d)) janela.Inicio = d;
    if (!valores[1].IsNull() && valores[1].TryAsDate(d)) janela.Fim = d;
    return janela;
}

bool TnDMControleUsuario::PodeLancarFora(const char* direito) const {
    return kestro::app::DireitosUsuario(FContext).TemDireito(direito);
}

std::string TnDMControleUsuario::Verificar(int empresa, Date inicio, Date fim, const char* prefixo, const char* direito,
                                           bool levantar) const {
    // Asked before the window, so a holder of the right is let through without reading the table.
    if (PodeLancarFora(direito)) return "";
    const Janela janela = LerJanela(empresa);
    if (janela.Permite(inicio, fim)) return "";
    std::string texto = prefixo;
    // At least one side is set here, since Permite accepts everything when both are open. That is
    // why the last branch can use Fim untested.
    if (janela.Inicio && janela.Fim) texto += ": " + janela.Inicio->FormatBr() + " a " + janela.Fim->FormatBr() + ".";
    else if (janela.Inicio) texto += " a partir de " + janela.Inicio->FormatBr() + ".";
    else texto += " até " + janela.Fim->FormatBr() + ".";
    // The asset prefix starts with a blank meant for callers that append the text; a raised
    // message stands alone, so it is trimmed.
    if (levantar) throw kestro::Exception(kestro::Trim(texto));
    return texto;
}

// The branch number is left unnamed because the window belongs to the company.
std::string TnDMControleUsuario::VerificarLimiteUsuarioLctoPat(int empresa, int, Date inicio, Date fim,
                                                               bool levantar) const {
    return Verificar(empresa, inicio, fim, " Período liberado para lançamentos", DireitoLctoPat, levantar);
}

std::string TnDMControleUsuario::VerificarLimiteUsuarioCtb(int empresa, int, Date inicio, Date fim,
                                                           bool levantar) const {
    return Verificar(empresa, inicio, fim, "Período liberado para lançamentos contábeis", DireitoLctoCtb, levantar);
}

void TnDMControleUsuario::ValidarData(int codigoEmpresa, Date data) const {
    if (PodeLancarFora(DireitoLctoPat)) return;
    const Janela janela = LerJanela(codigoEmpresa);
    // One date is a period that starts and ends on itself. Both limits are included: with a window
    // up to 30/06/2024, that day passes and 01/07/2024 is refused.
    if (janela.Permite(data, data)) return;
    throw kestro::Exception(fmt::format("A data {} está fora do período liberado para lançamentos do usuário ({} a {}).",
                                        data.FormatBr(), janela.Inicio ? janela.Inicio->FormatBr() : std::string("..."),
                                        janela.Fim ? janela.Fim->FormatBr() : std::string("...")));
}

void TnDMControleUsuario::ValidarAcaoUsuarioPat(const kestro::TnClientDataSet& ds, std::string_view field) const {
    const Value value = ds.FieldByName(field).Value();
    Date data;
    // An empty field, or one without a valid date, is not judged here.
    if (value.IsNull() || !value.TryAsDate(data)) return;
    int empresa = 0;
    if (const kestro::TnField* f = ds.FindField("CODIGOEMPRESA"); f && !f->IsNull())
        empresa = int(f->AsInteger());
    else
        empresa = int(kestro::StrToIntDef(FContext.GetGlobals().ExternalVar("gCodigoEmpresa"), 0));
    try {
        ValidarData(empresa, data);
    } catch (const kestro::Exception& e) {
        // Raised again with the field's name, so the message is tied to the field that holds the
        // date.
        throw kestro::EnField(std::string(field), e.what());
    }
}

TnDMControleUsuario& ControleUsuario(kestro::app::Context& context) {
    return context.Singleton<TnDMControleUsuario>();
}

std::string MotivoFilialNaoLimpa(kestro::app::Context& context, int empresa, int estab, kestro::Date inicio,
                                 kestro::Date fim) {
    if (!ControleEstab(context).AsBoolean(empresa, estab, "UsaContabilidade"))
        return "O módulo da contabilidade não está disponível ou esta filial não utiliza Contabilização.";
    const std::string limite = ControleUsuario(context).VerificarLimiteUsuarioCtb(empresa, estab, inicio, fim, false);
    if (limite.empty()) return "";
    // The text ends in a full stop, which is cut so the sentence can go on: "... a 30/06/2024 no
    // módulo da Contabilidade."
    return limite.substr(0, limite.size() - 1) + " no módulo da Contabilidade.";
}

} // namespace pack
