/*
 * Turns a consultation's code into rows on a grid. DataModuleCreate settles pCodigoConsulta from
 * the action's Tag, or else offers a list of the saved ones; Executar reads the code back from
 * that parameter, so both ways of opening share one path. The builder is made on first use and
 * kept for later runs.
 */
#include "kestro/process/DPConsultaPersonalizada.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/db/Database.h"
#include "kestro/process/DPConfiguradorConsultaPersonalizada.h"

namespace kestro {

TnDPConsultaPersonalizada::TnDPConsultaPersonalizada(app::Context& context) : TnDMPowerParamcxGrid(context) {}

void TnDPConsultaPersonalizada::CreateContructor() {
    FConstrutor = std::make_unique<TnConstrutorConsultaPersonalizada>(GetContext());
}

TnConstrutorConsultaPersonalizada& TnDPConsultaPersonalizada::Construtor() {
    // Made here and not in the constructor, where the virtual CreateContructor would not reach a
    // derived class's override.
    if (!FConstrutor) CreateContructor();
    return *FConstrutor;
}

void TnDPConsultaPersonalizada::CriarParametros() {
    npqPowerParam().SetCaption("Consulta Personalizada");
    npqPowerParam().AddParam({.Alias = "pCodigoConsulta", .Caption = "Consulta", .Kind = TnParamKind::Inteiro,
                              .Required = true, .Hint = "O código da consulta gravada no gerador de consultas",
                              .Order = 0});
}

void TnDPConsultaPersonalizada::DataModuleCreate() {
    // From its menu action the consultation is known: the panel has nothing to ask.
    if (app::TnAction* a = GetAction(); a && a->Tag > 0) {
        TnpqParamItem& codigo = npqPowerParam().Param("pCodigoConsulta");
        codigo.SetAsInteger(a->Tag);
        codigo.SetVisible(false);
        npqPowerParam().SetCaption(a->Caption);
    } else if (GetContext().Database()) {
        // Several consultations may be run by hand: the panel lists them.
        try {
            std::vector<TnParamOpcao> opcoes;
            auto rs = GetContext().Db().ExecutarSQL(
                "select CODIGOCONSULTA, TITULO from CONSULTAPERSONALIZADA order by TITULO, CODIGOCONSULTA");
            // An option takes the title first and the value second, the reverse of the select's
            // columns. An Exception from the query is swallowed, so creation goes on without the
            // list.
            for (rs->First(); !rs->Eof(); rs->Next()) opcoes.push_back({rs->Field(1).AsString(), rs->Field(0).AsString()});
            npqPowerParam().Param("pCodigoConsulta").SetOpcoesDicionario(std::move(opcoes));
        } catch (const Exception&) {
        }
    }
    CriarGradeCx(FResultado);
}

void TnDPConsultaPersonalizada::Executar() {
    TnDMPowerParamcxGrid::Executar();
    const int codigo = int(ParamInteiro("pCodigoConsulta", 0));
    // An unknown code throws here, before the builder runs or FResultado is refilled.
    const TnDefinicaoConsulta def = TnDPConfiguradorConsultaPersonalizada::LerConsulta(GetContext(), codigo);
    const TnSqlConsulta sql = Construtor().Construir(def);
    TnDPConfiguradorConsultaPersonalizada::PreencherResultado(GetContext(), sql, FResultado);
    // Comes last because PreencherResultado is what gives FResultado this consultation's fields
    // and titles.
    ConfigurarGridFields(GerenteCxGrid());
}

} // namespace kestro
