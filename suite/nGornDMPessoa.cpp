/*
 * Maintains PESSOA as a single register without detail pages: the static Definicao feeds the base
 * constructor, and GerarPrincAction lists the action that names this class.
 */
#include "nGornDMPessoa.h"

#include "SuiteAcoes.h"

#include "kestro/app/PluginUnit.h"

namespace ovex::suite {

kestro::TnFormDefinition TnGornDMPessoa::Definicao() {
    using kestro::TnDataType;
    // CODIGOPESSOA gives no Size, unlike the integer codes of the company and branch registers, so
    // the default of the field structure applies. INSCRFEDERAL takes either document: a punctuated
    // CNPJ has 18 characters and a CPF 14, both within 20. It is not Required, so a person can be
    // entered without one.
    return {
        .CommandText = "select t_t.CODIGOPESSOA, t_t.NOMEPESSOA, t_t.INSCRFEDERAL from PESSOA t_t "
                       "order by t_t.CODIGOPESSOA",
        .TableName = "PESSOA",
        .KeyFields = "CODIGOPESSOA",
        .Caption = "Pessoas",
        .RecordOrder = "CodigoPessoa",
        .PodeAlterarChave = false,
        .Fields =
            {
                {.Name = "CODIGOPESSOA",
                 .Type = TnDataType::Integer32,
                 .Required = true,
                 .Caption = "Pessoa"},
                {.Name = "NOMEPESSOA",
                 .Type = TnDataType::Text,
                 .Size = 150,
                 .Required = true,
                 .Caption = "Nome"},
                {.Name = "INSCRFEDERAL", .Type = TnDataType::Text, .Size = 20, .Caption = "CNPJ/CPF"},
            },
    };
}

TnGornDMPessoa::TnGornDMPessoa(kestro::app::Context& context) : TnDMClientDataSet(context, Definicao()) {}

void TnGornDMPessoa::GerarPrincAction(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules,
                                      kestro::app::Context&) {
    // The class name is passed as text, so renaming the class means changing it here as well.
    AcaoCadastro(list, modules, "TnGornDMPessoa", "Pessoas", "Pessoas", 1);
}

KESTRO_REGISTER_CLASS(TnGornDMPessoa, Register)

} // namespace ovex::suite
