/*
 * Describes the PATENCCONTACONTABIL table to the data framework and registers a data module for
 * it. Def() supplies the select, the key and the field list, the constructor passes them to the
 * base class, and DataModuleCreate sets the order of the client rows. GerarPrincAction lists the
 * module as an action through AcaoTabelaBem, which gives it no menu entry and takes it out of
 * rights control. That action names the class by string, so the string and the registered class
 * have to stay the same.
 */
#include "OvexDMPATENCCONTACONTABIL.h"
#include "OvexTabelaBem.h"

#include "kestro/app/PluginUnit.h"

namespace ovex {

using kestro::TnDataType;

namespace {

// The select and Fields name the same thirteen columns, so a column added to one goes into the
// other too. The key is repeated by ChavePrimaria() and the object type 2 by PegarTipoObjeto() in
// the header; change them together. Only CODIGOCENTROCUSTO and CODIGOLOCALFISICO are not marked as
// required.
kestro::TnFormDefinition Def() {
    // ComboItems pairs a caption with the stored code, so the order shown is free but the numbers
    // are data. In TIPOENCARGO code 7 stands before codes 4 to 6; a row holding 7 shows "Baixa por
    // Devolução".
    return {
        .CommandText =
            "Select t_t.CODIGOENCCONTACONTABIL,t_t.CODIGOBEM,t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,"
            "t_t.CONTACTB,t_t.CODIGOCENTROCUSTO,t_t.CODIGOLOCALFISICO,t_t.DATAINICIAL,t_t.DATAFINAL,"
            "t_t.VALOR,t_t.TIPOENCARGO,t_t.TIPODEPRECIACAO,t_t.TIPOCONFIGURACAO from PATENCCONTACONTABIL t_t",
        .TableName = "PATENCCONTACONTABIL",
        .KeyFields = "CODIGOENCCONTACONTABIL",
        .Caption = "Encargo por Conta Contabil",
        .LibrarySuffix = "Pb",
        .TipoObjeto = 2,
        .PodeAlterarChave = false,
        .LogChanges = false,
        .Fields =
            {
                {.Name = "CODIGOENCCONTACONTABIL",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Código Encargo"},
                {.Name = "CODIGOBEM",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Chave do Lançamento"},
                {.Name = "CODIGOEMPRESA",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Empresa"},
                {.Name = "CODIGOESTAB", .Type = TnDataType::Integer16, .Required = true, .Caption = "Filial"},
                {.Name = "CONTACTB",
                 .Type = TnDataType::Integer64,
                 .Required = true,
                 .Caption = "Conta Contábil",
                 .LookupLink = "CODIGOEMPRESA;CONTACTB"},
                {.Name = "CODIGOCENTROCUSTO", .Type = TnDataType::Integer64, .Caption = "Centro de Custo"},
                {.Name = "CODIGOLOCALFISICO", .Type = TnDataType::Integer64, .Caption = "Local Físico"},
                {.Name = "DATAINICIAL",
                 .Type = TnDataType::Date,
                 .Required = true,
                 .Caption = "Data Inicial"},
                {.Name = "DATAFINAL", .Type = TnDataType::Date, .Required = true, .Caption = "Data Final"},
                {.Name = "VALOR",
                 .Type = TnDataType::Float,
                 .Required = true,
                 .Default = 0,
                 .Caption = "Valor Encargo",
                 .DisplayFormat = "###,###,##0.00",
                 .Decimals = 2},
                {.Name = "TIPOENCARGO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Tipo do Encargo",
                 .ComboItems = "Encargo do Mês=1;Baixa por Perda=2;Baixa por Venda=3;Baixa por Devolução=7;"
                               "Baixa por Tranferência=4;Saldo de Tranferência=5;Saldo Anterior=6"},
                {.Name = "TIPODEPRECIACAO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Caption = "Forma de Depreciação",
                 .Hint = "Informe a forma como deve ser calculado o Encargo para o Bem",
                 .ComboItems = "Fiscal=1;Linha reta=2;Saldos Crescentes=5;Saldos Decrescentes=3;"
                               "Unidades produzidas=4"},
                {.Name = "TIPOCONFIGURACAO",
                 .Type = TnDataType::Integer16,
                 .Required = true,
                 .Default = 1,
                 .Caption = "Tipo da Configuração",
                 .ComboItems = "Vida Útil=1;Valor Justo=2"},
            },
    };
}

} // namespace

TOvexDMPATENCCONTACONTABIL::TOvexDMPATENCCONTACONTABIL(kestro::app::Context& context)
    : TnDMClientDataSet(context, Def()) {}

void TOvexDMPATENCCONTACONTABIL::DataModuleCreate() {
    // The select has no ORDER BY, so without this index the rows would keep whatever order the
    // database returned.
    nClientDataSet().SetIndexFieldNames("CODIGOENCCONTACONTABIL");
}

void TOvexDMPATENCCONTACONTABIL::GerarPrincAction(kestro::app::ActionList& list,
                                                  const kestro::app::ModuleSet& modules,
                                                  kestro::app::Context&) {
    // Without the asset module the action list is left untouched. The context is not needed and
    // stays unnamed.
    if (modules.Contains(kestro::app::ModuloPatrimonio))
        AcaoTabelaBem(list, "TOvexDMPATENCCONTACONTABIL", "Encargo por Conta Contabil", "30 Movimentação",
                      10);
}

KESTRO_REGISTER_CLASS(TOvexDMPATENCCONTACONTABIL, Lookup)

} // namespace ovex
