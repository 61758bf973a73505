// The suite's entity entries of the data dictionary that the module's fields name. An entry some
// other owner registered first is left as it is, so loading never fails over a label.
#include "kestro/app/Context.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/data/DataDictionary.h"

namespace ovex::suite {

namespace {

constexpr const char* Dono = "OvexSuite";

void Registrar(kestro::app::Context& context) {
    using kestro::TnDataType;
    const kestro::TnDictionaryEntry entradas[] = {
        {.Name = "CODIGOEMPRESA",
         .Type = TnDataType::Integer16,
         .Size = 4,
         .Caption = "Empresa",
         .LookupClass = "nGornDCEmpresa",
         .LookupLink = "CODIGOEMPRESA"},
        {.Name = "CODIGOESTAB",
         .Type = TnDataType::Integer16,
         .Size = 4,
         .Caption = "Filial",
         .LookupClass = "TnGornDCEstab",
         .LookupLink = "CODIGOEMPRESA;CODIGOESTAB"},
        // A standard history of the accounting: picked in its lookup, and a code that names none is
        // refused where it is typed.
        {.Name = "CODIGOHISTCTBATIVO",
         .Type = TnDataType::Integer32,
         .Caption = "Histórico",
         .LookupClass = "TRuloDCHistoricoCtb",
         .LookupLink = "CODIGOHISTCTB",
         .TabelaCadastro = "HISTORICOCTB",
         .ColunaCadastro = "CODIGOHISTCTB",
         .VerificarEmCadastros = true},
        {.Name = "CONTACTB",
         .Type = TnDataType::Integer64,
         .Caption = "Conta Contábil",
         .LookupClass = "TRuloDCPlanoEspec",
         .LookupLink = "CODIGOEMPRESA;CONTACTB"},
        // A fixed-asset account: the chart's account picked among the fixed-asset ones.
        {.Name = "CONTACTBIMOB",
         .Type = TnDataType::Integer64,
         .Caption = "Conta Contábil",
         .LookupClass = "TRuloDCPlanoEspec",
         .LookupLink = "CODIGOEMPRESA;CONTACTB"},
        {.Name = "CODIGOCENTROCUSTO",
         .Type = TnDataType::Integer64,
         .Caption = "Centro de Custo",
         .LookupClass = "TRuloDCCentroCusto",
         .LookupLink = "CODIGOEMPRESA;CODIGOCENTROCUSTO"},
        {.Name = "CODIGOPESSOA", .Type = TnDataType::Integer32, .Caption = "Pessoa"},
    };
    kestro::TnDataDictionary& dicionario = context.Singleton<kestro::TnDataDictionary>();
    for (const kestro::TnDictionaryEntry& e : entradas)
        if (!dicionario.Find(e.Name)) dicionario.RegistrarDicionario(e, Dono);
}

} // namespace

KESTRO_PLUGIN_HOOK(
    DicionarioSuite, [](kestro::app::Context& c) { Registrar(c); },
    [](kestro::app::Context& c) { c.Singleton<kestro::TnDataDictionary>().RemoverDicionarios(Dono); })

} // namespace ovex::suite
