/*
 * Holds the query and the field list for PLANOESPEC in one place, so that the register and the
 * lookup built from them cannot drift apart. The two pieces go together: each column the query
 * selects has a field definition of the same name. A column added or renamed has to change in
 * both, and the change then reaches both classes.
 */
#pragma once
// The columns of the chart of accounts, shared by its register and its lookup.
#include "kestro/data/FormDefinition.h"

#include <vector>

namespace ovex::suite {

// Accounts come by company and then by classification, the order both users also declare in
// RecordOrder. CLASSIFCONTA is a text column, so the order follows its characters and not a
// numeric value.
inline constexpr const char* SqlPlanoEspec =
    "select t_t.CODIGOEMPRESA, t_t.CONTACTB, t_t.CLASSIFCONTA, t_t.DESCRCONTA, t_t.TIPOCONTA, t_t.CONTAIMOB, "
    "t_t.TIPOENCARGO, t_t.TAXAENCARGO, t_t.LIMITEENCARGO from PLANOESPEC t_t "
    "order by t_t.CODIGOEMPRESA, t_t.CLASSIFCONTA";

// Each call builds a fresh vector, so a definition that receives it can change its fields without
// touching the other's.
inline std::vector<kestro::TnFieldDefinition> CamposPlanoEspec() {
    using kestro::TnDataType;
    // The defaults make a new account analytic (2), outside the fixed assets (0), and without
    // charges (type 1, rate 0, limit 100). Company, account, classification and description have
    // no default and must be filled in.
    return {
        {.Name = "CODIGOEMPRESA",
         .Type = TnDataType::Integer32,
         .Size = 4,
         .Required = true,
         .Caption = "Empresa"},
        {.Name = "CONTACTB", .Type = TnDataType::Integer64, .Required = true, .Caption = "Conta"},
        {.Name = "CLASSIFCONTA",
         .Type = TnDataType::Text,
         .Size = 30,
         .Required = true,
         .Caption = "Classificação"},
        {.Name = "DESCRCONTA",
         .Type = TnDataType::Text,
         .Size = 50,
         .Required = true,
         .Caption = "Descrição"},
        // The asset module places assets only on analytic accounts (any kind but 1).
        {.Name = "TIPOCONTA",
         .Type = TnDataType::Integer16,
         .Required = true,
         .Default = 2,
         .Caption = "Tipo",
         .ComboItems = "Sintética=1;Analítica=2"},
        {.Name = "CONTAIMOB",
         .Type = TnDataType::Integer16,
         .Required = true,
         .Default = 0,
         .Caption = "Conta do Imobilizado",
         .ComboItems = "Sim=1;Não=0"},
        {.Name = "TIPOENCARGO",
         .Type = TnDataType::Integer16,
         .Required = true,
         .Default = 1,
         .Caption = "Tipo de Encargo",
         .Hint = "1: a conta não recebe encargos"},
        {.Name = "TAXAENCARGO",
         .Type = TnDataType::Float,
         .Required = true,
         .Default = 0.0,
         .Caption = "Taxa de Encargo",
         .Dictionary = "DICPERCENTUAL"},
        {.Name = "LIMITEENCARGO",
         .Type = TnDataType::Float,
         .Required = true,
         .Default = 100.0,
         .Caption = "Limite de Encargo",
         .Dictionary = "DICPERCENTUAL"},
    };
}

} // namespace ovex::suite
