/*
 * Gives the asset reports their common steps: suggesting the company, reading the period, building
 * the page header and adding the menu entry. The period is checked only in LerPeriodoRelatorio,
 * which throws on a bad date or a reversed pair; NovoRelatorioPat prints the dates it is given.
 * The free functions keep nothing between calls, while the nickname cache lives in the object that
 * owns it.
 */
#include "relatorios/RelatorioPat.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Numbers.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

namespace ovex {

std::unique_ptr<kestro::TnRelatorio>
NovoRelatorioPat(kestro::TnDMPowerParam& processo, const std::string& nome, const std::string& titulo,
                 kestro::Date inicial, kestro::Date final_, const std::string& complemento,
                 const std::vector<std::pair<std::string, std::string>>& filtros) {
    std::unique_ptr<kestro::TnRelatorio> r = processo.NovoRelatorio(nome, titulo);
    r->Sistema = "Kalvara - Dravik";
    r->Subtitulo = "Período: " + inicial.FormatBr() + " a " + final_.FormatBr() +
                   (complemento.empty() ? std::string() : " - " + complemento);
    std::vector<std::string> partes;
    // Values are trimmed and blank ones dropped, then the rest share a single line: "Filiais" with
    // "1-3", "Bens" with spaces and "Contas" with "5" give "Filiais: 1-3    Contas: 5". With
    // nothing left, no line is added.
    for (const auto& [rotulo, valor] : filtros)
        if (!kestro::Trim(valor).empty()) partes.push_back(rotulo + ": " + kestro::Trim(valor));
    if (!partes.empty()) r->Filtros.push_back(kestro::Join(partes, "    "));
    return r;
}

std::string TApelidosEstab::Apelido(kestro::app::Context& context, int empresa, int estab) {
    // try_emplace inserts an empty text for a new pair, and only then is the database asked. An
    // empty nickname is kept too, so it is not looked up again. The company is part of the key
    // because branch numbers can repeat between companies.
    auto [it, novo] = FLidos.try_emplace({empresa, estab});
    if (novo)
        it->second = context.Db()
                         .PegarValorCampo("ESTAB", "APELIDOESTAB", "CODIGOEMPRESA = :E and CODIGOESTAB = :B",
                                          {{"E", empresa}, {"B", estab}})
                         .AsString();
    return it->second;
}

void LerPeriodoRelatorio(kestro::TnDMPowerParam& processo, kestro::Date& inicial, kestro::Date& final_) {
    // The dates are written straight into the caller's variables, so after an exception they may
    // already have changed and should not be used.
    if (!kestro::Date::TryParse(kestro::Trim(processo.Param("pDataInicial")), inicial))
        throw kestro::Exception("Valor inválido para Data Inicial");
    if (!kestro::Date::TryParse(kestro::Trim(processo.Param("pDataFinal")), final_))
        throw kestro::Exception("Valor inválido para Data Final");
    if (final_ < inicial) throw kestro::Exception("A data inicial deve ser menor que a final");
}

void SugerirEmpresaEmUso(kestro::TnDMPowerParam& processo) {
    const std::string empresa = processo.GetContext().GetGlobals().ExternalVar("gCodigoEmpresa");
    // A company already in the panel is kept. Text that is not a number counts as 0 and, like zero
    // or a negative number, suggests nothing.
    if (!kestro::Trim(processo.Param("pCodigoEmpresa")).empty() ||
        kestro::ParseInteiroBr(empresa).value_or(0) <= 0)
        return;
    try {
        processo.SetParam("pCodigoEmpresa", empresa);
    } catch (const kestro::EnParam&) {
        // A company the selection cannot hold is no suggestion; the person types one.
    }
}

void AddAcaoRelatorio(kestro::app::ActionList& list, kestro::app::Context& context, const std::string& classe,
                      const std::string& relatorio, const std::string& caption, int menuIndex) {
    kestro::app::TnAction& a = list.Add(classe);
    // The name comes from the layout because the class name is also used by the process's own
    // entry.
    a.Name = "act" + relatorio;
    a.Category = CategoriaRelatorios;
    a.Caption = caption;
    a.MenuIndex = menuIndex;
    a.VerificaSelecao = "CodigoEmpresa";
    // The layout name is copied into the handler, since the parameter may be gone when the entry
    // is chosen. The context is held by reference and must outlive the action.
    a.OnExecute = [&context, relatorio](kestro::app::TnAction& acao) {
        kestro::TnDataModule& dm = context.CriarDM(acao.ClassName, &acao, relatorio);
        context.Apresentar(dm, false);
    };
}

} // namespace ovex
