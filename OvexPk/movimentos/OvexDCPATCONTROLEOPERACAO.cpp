/*
 * Supplies two lookup lists, write-offs and transfers, that share the operation header table but
 * reach it through different movement tables. Each list class hands a ready form definition to its
 * base constructor, so query, key and columns are fixed when the object is built. The class
 * registration and the dictionary entries of the plugin hook tie them to the screens: a parameter
 * using CODIGOCONTROLEBAIXA or CODIGOCONTROLETRANSF names its list class as text and is linked to
 * the list's CODIGOCONTROLEOPERACAO column. The hook's second function removes those entries again
 * by their owner.
 */
#include "movimentos/OvexDCPATCONTROLEOPERACAO.h"

#include "kestro/app/Action.h"
#include "kestro/app/Context.h"
#include "kestro/app/ModuleSet.h"
#include "kestro/app/PluginUnit.h"
#include "kestro/data/DataDictionary.h"

namespace ovex {

using kestro::TnDataType;
using kestro::TnFieldDefinition;

namespace {

// Owner under which the dictionary entries are registered and later removed in one call. Both hook
// functions must use the same text, or the removal would miss the entries.
constexpr const char* DonoDicionario = "OvexPk.operacoes";

// A total write-off or a transfer of several allocations is one operation: its rows add up. The
// allocation comes first, so the cancellations restrict the list to their company and asset by its
// columns; the newest operation first, the one a cancellation can undo.
kestro::TnFormDefinition DefControleBaixa() {
    // The inner joins leave out operations without write-off rows, and grouping by company, asset
    // and operation folds the allocations into one row. Two allocations of one asset written off
    // for 100.00 and 50.00 under the same operation show as a single 150.00. min() gives the date
    // and the summary text one value per group, as SQL demands of columns outside the group by.
    return {
        .CommandText =
            "select P.CODIGOEMPRESA, P.CODIGOBEM, C.CODIGOCONTROLEOPERACAO, C.CODIGOCONTROLEOPERACAO as "
            "CODIGOCONTROLEBAIXA, min(B.DATABAIXA) as DATABAIXA, "
            "sum(B.QUANTIDADE) as QUANTIDADE, sum(B.VALOR) as VALOR, min(B.SUMARIABAIXA) as SUMARIABAIXA "
            "from PATBEMCONTACONTABIL P join PATBAIXABEMCONTACONTABIL B on "
            "B.CODIGOBEMCONTACONTABIL = P.CODIGOBEMCONTACONTABIL join PATCONTROLEOPERACAO C on "
            "B.CODIGOCONTROLEBAIXA = C.CODIGOCONTROLEOPERACAO "
            "group by P.CODIGOEMPRESA, P.CODIGOBEM, C.CODIGOCONTROLEOPERACAO "
            "order by min(B.DATABAIXA) desc, C.CODIGOCONTROLEOPERACAO desc",
        .TableName = "PATCONTROLEOPERACAO",
        .KeyFields = "CODIGOCONTROLEOPERACAO",
        .Caption = "Controle Operação",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                TnFieldDefinition{
                    .Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
                TnFieldDefinition{.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Required = true},
                TnFieldDefinition{.Name = "CODIGOCONTROLEOPERACAO",
                                  .Type = TnDataType::Integer64,
                                  .Required = true,
                                  .Caption = "Operação",
                                  .Dictionary = "CODIGOCONTROLEOPERACAO"},
                // The operation again under the name the cancellations' parameters pick it by.
                TnFieldDefinition{
                    .Name = "CODIGOCONTROLEBAIXA", .Type = TnDataType::Integer64, .Visible = false},
                TnFieldDefinition{
                    .Name = "DATABAIXA", .Type = TnDataType::Date, .Required = true, .Caption = "Data Baixa"},
                TnFieldDefinition{.Name = "QUANTIDADE",
                                  .Type = TnDataType::Float,
                                  .Required = true,
                                  .Caption = "Quantidade"},
                TnFieldDefinition{.Name = "VALOR",
                                  .Type = TnDataType::Float,
                                  .Required = true,
                                  .Caption = "Valor",
                                  .DisplayFormat = "###,###,##0.00"},
                TnFieldDefinition{
                    .Name = "SUMARIABAIXA", .Type = TnDataType::Text, .Size = 100, .Caption = "Sumária"},
            },
    };
}

// Same shape as the write-off list, over the transfer rows. There is no quantity or value to add
// up here; min() reduces the date and the destination branch to one value, so rows going to
// branches 3 and 7 under one operation would show 3. The operation is selected twice because the
// transfer parameter picks it as CODIGOCONTROLETRANSF while the key stays CODIGOCONTROLEOPERACAO.
kestro::TnFormDefinition DefControleTransf() {
    return {
        .CommandText =
            "select P.CODIGOEMPRESA, P.CODIGOBEM, C.CODIGOCONTROLEOPERACAO, C.CODIGOCONTROLEOPERACAO as "
            "CODIGOCONTROLETRANSF, min(T.DATATRANSF) as DATATRANSF, min(T.CODIGOESTAB) as CODIGOESTAB "
            "from PATBEMCONTACONTABIL P join PATTRANSFBEMCONTACONTABIL T on "
            "T.CODIGOBEMCONTACONTABIL = P.CODIGOBEMCONTACONTABIL join PATCONTROLEOPERACAO C on "
            "T.CODIGOCONTROLETRANSF = C.CODIGOCONTROLEOPERACAO "
            "group by P.CODIGOEMPRESA, P.CODIGOBEM, C.CODIGOCONTROLEOPERACAO "
            "order by min(T.DATATRANSF) desc, C.CODIGOCONTROLEOPERACAO desc",
        .TableName = "PATCONTROLEOPERACAO",
        .KeyFields = "CODIGOCONTROLEOPERACAO",
        .Caption = "Controle Operação",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                TnFieldDefinition{
                    .Name = "CODIGOEMPRESA", .Type = TnDataType::Integer16, .Caption = "Empresa", .Visible = false},
                TnFieldDefinition{.Name = "CODIGOBEM", .Type = TnDataType::Integer64, .Required = true},
                TnFieldDefinition{.Name = "CODIGOCONTROLEOPERACAO",
                                  .Type = TnDataType::Integer64,
                                  .Required = true,
                                  .Caption = "Operação",
                                  .Dictionary = "CODIGOCONTROLEOPERACAO"},
                TnFieldDefinition{
                    .Name = "CODIGOCONTROLETRANSF", .Type = TnDataType::Integer64, .Visible = false},
                TnFieldDefinition{.Name = "DATATRANSF",
                                  .Type = TnDataType::Date,
                                  .Required = true,
                                  .Caption = "Data Transferência"},
                TnFieldDefinition{
                    .Name = "CODIGOESTAB", .Type = TnDataType::Integer16, .Caption = "Filial Destino"},
            },
    };
}

// Both lists get an action with the same category, caption and index, told apart only by the class
// name. Without the asset module no action is added. CriarMenu is off because the lists are
// reached from a parameter, not on their own.
void AcaoControle(kestro::app::ActionList& list, const kestro::app::ModuleSet& modules, const char* classe) {
    if (!modules.Contains(kestro::app::ModuloPatrimonio)) return;
    kestro::app::TnAction& a = list.Add(classe);
    a.Category = "30 Movimentação";
    a.Caption = "Controle Operação";
    a.MenuIndex = 10;
    a.CriarMenu = false;
}

} // namespace

TOvexDCPATCONTROLEBAIXA::TOvexDCPATCONTROLEBAIXA(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefControleBaixa()) {}

void TOvexDCPATCONTROLEBAIXA::GerarPrincAction(kestro::app::ActionList& list,
                                               const kestro::app::ModuleSet& modules, kestro::app::Context&) {
    AcaoControle(list, modules, "TOvexDCPATCONTROLEBAIXA");
}

TOvexDCPATCONTROLETRANSF::TOvexDCPATCONTROLETRANSF(kestro::app::Context& context)
    : TnDMClientDataSet(context, DefControleTransf()) {}

void TOvexDCPATCONTROLETRANSF::GerarPrincAction(kestro::app::ActionList& list,
                                                const kestro::app::ModuleSet& modules,
                                                kestro::app::Context&) {
    AcaoControle(list, modules, "TOvexDCPATCONTROLETRANSF");
}

// The class names registered here must stay equal to the texts given to AcaoControle and to
// LookupClass below; the compiler cannot check those strings when a class is renamed.
KESTRO_REGISTER_CLASS(TOvexDCPATCONTROLEBAIXA, Lookup)
KESTRO_REGISTER_CLASS(TOvexDCPATCONTROLETRANSF, Lookup)

// The operation parameters of the cancellations name these lists.
KESTRO_PLUGIN_HOOK(
    DicionarioOperacoes,
    [](kestro::app::Context& context) {
        kestro::TnDataDictionary& d = context.Singleton<kestro::TnDataDictionary>();
        // Only this entry has a numbering source, a database generator. The two after it refer to
        // an operation that already exists, so they carry a lookup instead.
        d.RegistrarDicionario({.Name = "CODIGOCONTROLEOPERACAO",
                               .Type = TnDataType::Integer64,
                               .Caption = "Operação",
                               .Numeracao = kestro::TnNumeracao::Generator,
                               .Generator = "GEN_CODIGOCONTROLEOPERACAO"},
                              DonoDicionario);
        // LookupLink is the key column of the list, so a parameter of this entry stands for a
        // whole operation and not for a single write-off row.
        d.RegistrarDicionario({.Name = "CODIGOCONTROLEBAIXA",
                               .Type = TnDataType::Integer64,
                               .Caption = "Baixa",
                               .LookupClass = "TOvexDCPATCONTROLEBAIXA",
                               .LookupLink = "CODIGOCONTROLEOPERACAO"},
                              DonoDicionario);
        d.RegistrarDicionario({.Name = "CODIGOCONTROLETRANSF",
                               .Type = TnDataType::Integer64,
                               .Caption = "Transferência",
                               .LookupClass = "TOvexDCPATCONTROLETRANSF",
                               .LookupLink = "CODIGOCONTROLEOPERACAO"},
                              DonoDicionario);
    },
    [](kestro::app::Context& context) {
        // Removal goes by owner, so what other owners put into the shared dictionary stays.
        context.Singleton<kestro::TnDataDictionary>().RemoverDicionarios(DonoDicionario);
    })

} // namespace ovex
