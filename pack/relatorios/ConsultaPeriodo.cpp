/*
 * Gives the period consultations their common parts: filters, the opening of an asset from a row
 * and the look of total rows. AdicionarFiltrosAlocacao adds parameters under the aliases that
 * TFiltrosPeriodo::Ler reads, and Condicoes turns the texts into SQL. HabilitarFiltrosEmpresa
 * loads the settings of the chosen company into ControlePat. Condicoes reads those settings
 * without choosing a company, so the right one must be loaded before it is called.
 */
#include "pack/relatorios/ConsultaPeriodo.h"

#include "pack/bens/ServicosBem.h"
#include "pack/config/UtilCFGPat.h"

#include "kestro/app/Context.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/SqlText.h"
#include "kestro/data/ClientDataSet.h"
#include "kestro/process/DMPowerParamConsulta.h"

namespace pack {

void AbrirBemDaLinha(kestro::app::Context& context, kestro::TnClientDataSet& ds, std::string_view campoBem) {
    // Requiring the browse state keeps the register from opening while the row is being edited or
    // inserted.
    if (!ds.Active() || ds.IsEmpty() || ds.State() != kestro::TnDataSetState::Browse) return;
    // FindField is used because the field is optional; a data set without it has all its rows
    // treated as asset rows.
    if (const kestro::TnField* tipo = ds.FindField("TipoItemGrid"); tipo && tipo->AsInteger() != 2) return;
    const kestro::TnField& bem = ds.FieldByName(campoBem);
    if (bem.IsNull() || bem.AsInteger() <= 0) return;
    TOvexServicosBem(context).AbrirDMPatBemParaCodigo(bem.AsInteger());
}

void OferecerAbrirCadastro(kestro::TnDMPowerParam& processo, kestro::TnGradeConsulta& grade,
                           std::function<void()> abrir) {
    // The handler is copied here and moved only in the last line, since both places need it.
    // Setting it before the cloud test keeps the double click working there without the button.
    grade.SetAoAbrir(abrir);
    if (processo.GetContext().GetGlobals().EhCloud()) return;
    processo.AddAction("actAbrirCadastro", "Abrir Cadastro", "Abrir Cadastro", "Ctrl+Enter", std::move(abrir));
}

void ConfigurarLinhaTotal(kestro::TnGerenteDBGrid& gerente, std::string campoTexto, std::vector<std::string> valores) {
    // The handlers run after this function has returned, so they hold copies of this test and of
    // campoTexto, not references.
    const auto total = [](const kestro::TnLinhaGrade& linha) { return linha.Valor("TipoItemGrid").AsInteger() != 2; };
    gerente.SetOnLinhaTitulo([total, campoTexto](const kestro::TnLinhaGrade& linha) {
        return total(linha) ? linha.Valor(campoTexto).AsString() : std::string();
    });
    gerente.SetColunasValorTitulo(std::move(valores));
    gerente.SetOnDrawDataCell([total](const kestro::TnLinhaGrade& linha, const kestro::TnColunaGrid&,
                                      kestro::TnEstiloCelula& estilo) {
        if (total(linha)) estilo.CorFundo = "#e2e2e2";
    });
}

TFiltrosPeriodo TFiltrosPeriodo::Ler(kestro::TnDMPowerParam& processo) {
    TFiltrosPeriodo f;
    f.CodigoEmpresa = int(processo.ParamInteiro("pCodigoEmpresa"));
    if (f.CodigoEmpresa <= 0) throw kestro::EnParam("pCodigoEmpresa", "Valor inválido para Codigo da Empresa");
    f.DataInicial = processo.ParamData("pDataInicial");
    // A default-constructed Date stands for no valid date, here and for the end date. Both are
    // tested before they are compared.
    if (f.DataInicial == kestro::Date()) throw kestro::EnParam("pDataInicial", "Data inicial inválida");
    f.DataFinal = processo.ParamData("pDataFinal");
    if (f.DataFinal == kestro::Date()) throw kestro::EnParam("pDataFinal", "Data final inválida");
    if (f.DataFinal < f.DataInicial)
        throw kestro::EnParam("pDataInicial", "A Data Inicial não pode ser maior que a Data Final");
    // The four selections are only trimmed here; their contents are checked when Condicoes hands
    // them to FilterInterval.
    f.Estab = kestro::Trim(processo.Param("pCodigoEstab"));
    f.Conta = kestro::Trim(processo.Param("pContaContabil"));
    f.CentroCusto = kestro::Trim(processo.Param("pCentroCusto"));
    f.LocalFisico = kestro::Trim(processo.Param("pLocalFisico"));
    return f;
}

std::string TFiltrosPeriodo::Condicoes(kestro::app::Context& context, const std::string& a) const {
    // The interval texts are checked and written as numbers by the filter.
    const TnUtilCFGPat& cfg = ControlePat(context);
    // Each piece brings its own "and", so the query must already have a condition before it; with
    // no filters the result is empty.
    std::string sql;
    if (!Estab.empty()) sql += kestro::db::FilterInterval(a + ".CODIGOESTAB", Estab);
    if (!Conta.empty()) sql += kestro::db::FilterInterval(a + ".CONTACTB", Conta);
    // A cost centre given for a company that does not use them is ignored, not refused, and the
    // location below is treated alike.
    if (!CentroCusto.empty() && cfg.UtilizaCentroCusto())
        sql += kestro::db::FilterInterval(a + ".CODIGOCENTROCUSTO", CentroCusto);
    if (!LocalFisico.empty() && cfg.UtilizaLocalFisico())
        sql += kestro::db::FilterInterval(a + ".CODIGOLOCALFISICO", LocalFisico);
    return sql;
}

// Uses four positions: with ordem 5 the parameters take 5 to 8, so the next one should start at
// ordem + 4.
void AdicionarFiltrosAlocacao(kestro::TnDMPowerParam& processo, int ordem) {
    using kestro::TnParamKind;
    kestro::TnpqPowerParam& p = processo.npqPowerParam();
    p.AddParam({.Alias = "pCodigoEstab", .Kind = TnParamKind::Estab, .Dictionary = "CODIGOESTAB", .Multiple = true,
                .Order = ordem});
    p.AddParam({.Alias = "pContaContabil", .Caption = "Conta Contábil", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CONTACTBIMOB", .Multiple = true, .Order = ordem + 1});
    p.AddParam({.Alias = "pCentroCusto", .Caption = "Centro de Custo", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOCENTROCUSTO", .Multiple = true, .Order = ordem + 2});
    p.AddParam({.Alias = "pLocalFisico", .Caption = "Local Físico", .Kind = TnParamKind::Inteiro,
                .Dictionary = "CODIGOLOCALFISICO", .Multiple = true, .Order = ordem + 3});
}

void HabilitarFiltrosEmpresa(kestro::TnDMPowerParam& processo, std::string_view centro, std::string_view local,
                             std::vector<std::string> grupo) {
    TnUtilCFGPat& cfg = ControlePat(processo.GetContext());
    const int empresa = int(processo.ParamInteiro("pCodigoEmpresa"));
    // The settings are loaded only when the company changes. Without a company they stay as they
    // were, and the filters follow those.
    if (empresa > 0 && cfg.GetCodigoEmpresa() != empresa) cfg.SetCodigoEmpresa(empresa);
    kestro::TnpqPowerParam& p = processo.npqPowerParam();
    // The flags are read here, so this must come after the company has been set; otherwise they
    // would describe the previous one.
    std::vector<std::pair<std::string, bool>> usos{{std::string(centro), cfg.UtilizaCentroCusto()},
                                                   {std::string(local), cfg.UtilizaLocalFisico()}};
    // All group aliases share one setting. The strings can be moved out because grupo is this
    // function's own copy.
    for (std::string& g : grupo) usos.emplace_back(std::move(g), cfg.UsaControleGrupo());
    for (const auto& [alias, usa] : usos) {
        // An empty alias means the caller has no such filter, and it is passed over without a
        // search.
        kestro::TnpqParamItem* item = alias.empty() ? nullptr : p.FindParam(alias);
        if (!item) continue;
        item->SetEnabled(usa);
        // Disabling alone would leave a text chosen earlier in the filter, perhaps for another
        // company, so it is also cleared.
        if (!usa && !item->IsEmpty()) item->Clear();
    }
}

} // namespace pack
