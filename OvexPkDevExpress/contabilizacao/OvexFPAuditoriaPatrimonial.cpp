/*
 * Builds one tab for each result set found in the process panel and opens the register behind the
 * finding selected in it. ConjuntosAuditoria drives both directions: it gives the code, caption
 * and data set name from which tabs are made, and leads from the tab in front back to its data
 * set. The process must have its data sets in the panel before it runs actConfigurarCxGrid, since
 * a set that is not there gets no tab.
 */
#include "contabilizacao/OvexFPAuditoriaPatrimonial.h"

#include "OvexPk/contabilizacao/ConjuntosAuditoria.h"

#include "kestro/app/ActAbrirCadastro.h"
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/core/Text.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamConsulta.h"
#include "kestro/ui/UserInterface.h"

namespace ovex {


void TOvexFPAuditoriaPatrimonial::Configurar() {
    // No grid over "dataset": each set gets its own tab when the audit hands it over.
    kestro::TnDMPowerParamConsulta& p = Processo();
    p.AddAction("nActAbrirCadastro", "Abrir", "Abrir cadastro relacionado", "Ctrl+Enter",
                [this] { nActAbrirCadastroExecute(); });
    p.AddAction("nActPatBem", "Abrir", "Abrir cadastro relacionado", "", [this] { nActAbrirCadastroExecute(); }).Botao = false;
    // Unlike the two actions above, this one does not look at the tab in front: it works on the
    // accounts' set by name.
    p.AddAction("nActPatTabelaCtb", "Abrir", "Abrir cadastro relacionado", "", [this] { Abrir("cdsContasCtbEncargo"); })
        .Botao = false;
}

void TOvexFPAuditoriaPatrimonial::ConfigurarGerente() {
    PainelProcesso().AddAction("actConfigurarCxGrid", [this] { actConfigurarCxGridExecute(); });
}

void TOvexFPAuditoriaPatrimonial::FormShow() { SetAbrirMaximizado(true); }

// Can run again after each audit: tabs are found by caption and reused, while columns, band and
// visibility are set anew.
void TOvexFPAuditoriaPatrimonial::actConfigurarCxGridExecute() {
    kestro::TnpqPowerParam& painel = PainelProcesso();
    // The audits chosen, as the list the panel holds ("5;8"): only their tabs show.
    std::vector<std::string> escolhidas;
    if (kestro::TnpqPowerParam* auditoria = painel.Objeto("npqPowerParam").Painel)
        if (kestro::TnpqParamItem* item = auditoria->FindParam("pAuditoria")) escolhidas = item->AsList();
    // An empty list or a "0" selects every audit. With "5;8", code 5 gives true and code 6 false.
    const auto escolhida = [&](int codigo) {
        if (escolhidas.empty()) return true;
        for (const std::string& e : escolhidas)
            if (kestro::Trim(e) == std::to_string(codigo) || kestro::Trim(e) == "0") return true;
        return false;
    };
    for (const TConjuntoAuditoria& t : ConjuntosAuditoria) {
        kestro::TnClientDataSet* ds = painel.ObjetoDataSet(t.Nome);
        if (!ds) continue;
        kestro::TnAbaConsulta* aba = AbaPorCaption(t.Caption);
        if (!aba) {
            aba = &CriarTabSheetBanded(t.Caption, *ds);
            kestro::TnGradeConsulta& grade = aba->Grades().front();
            grade.SetOrdenar(false); // the findings stay under their titles
            // The handler outlives this loop, so it keeps its own copy of the name.
            const std::string nome = t.Nome;
            grade.SetAoAbrir([this, nome] { Abrir(nome); });
            // FlagTitulo 1 marks a title row, whose text is returned; an empty text means an
            // ordinary row.
            grade.Gerente().SetOnLinhaTitulo([](const kestro::TnLinhaGrade& linha) {
                return linha.Valor("FlagTitulo").AsInteger(0) == 1 ? linha.Valor("DescricaoAuditoria").AsString()
                                                                   : std::string();
            });
        }
        kestro::TnGerenteDBGrid& g = aba->Grades().front().Gerente();
        kestro::ConfigurarGridFields(g, true, true);
        g.BandaUnica();
        const bool mostrar = escolhida(t.Codigo);
        // Tabs of audits not chosen are hidden, not removed, so a later run can show them again.
        aba->SetVisivel([mostrar] { return mostrar; });
    }
}

void TOvexFPAuditoriaPatrimonial::nActAbrirCadastroExecute() {
    const std::string& atual = Processo().AbaAtual();
    for (const TConjuntoAuditoria& t : ConjuntosAuditoria)
        if (kestro::SameText(kestro::NomeDeCaption(t.Caption), atual)) {
            Abrir(t.Nome);
            return;
        }
}

// Only rows with FlagTitulo 2 lead to a register; others get a message when there is a user
// interface. The key is copied from the current row by field name: company 1 and account 3210 give
// CodigoEmpresa=1 and ContaCtb=3210, while the other sets pass CodigoBem alone.
void TOvexFPAuditoriaPatrimonial::Abrir(const std::string& nomeDataSet) {
    kestro::TnClientDataSet* ds = PainelProcesso().ObjetoDataSet(nomeDataSet);
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    if (ds->FieldByName("FlagTitulo").AsInteger() != 2) {
        if (kestro::ui::UserInterface* ui = GetContext().UI())
            ui->nMessageDlg("Escolha um dos problemas listados abaixo do título para abrir o cadastro relacionado.",
                            kestro::ui::TipoDlg::Informacao, {kestro::ui::Botao::OK});
        return;
    }
    const bool contas = nomeDataSet == "cdsContasCtbEncargo";
    const kestro::TnActAbrirCadastro abrir = contas ? kestro::TnActAbrirCadastro{"TOvexDMPATTABELACTB", "CodigoEmpresa;ContaCtb"}
                                                    : kestro::TnActAbrirCadastro{"TOvexDMPatBem", "CodigoBem"};
    kestro::app::NameValueList chave;
    for (const std::string& campo : abrir.Campos()) chave.emplace_back(campo, ds->FieldByName(campo).Value());
    abrir.Abrir(GetContext(), chave);
}

KESTRO_REGISTER_CLASS(TOvexFPAuditoriaPatrimonial, Form)

} // namespace ovex
