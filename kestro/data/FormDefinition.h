#pragma once
// A register's form definition as data, written next to the register with designated
// initialisers so it reads like the register's table of columns:
//
//   {.Name = "INICIOUTILCENTROCUSTO", .Type = TnDataType::Date, .Caption = "Data Inicial Centro de Custo",
//    .EnabledExpression = "IGUAL(UTILCENTROCUSTO, 1)", .RequiredExpression = "IGUAL(UTILCENTROCUSTO, 1)",
//    .ClearExpression = "DIFERENTE(UTILCENTROCUSTO, 1)"}
#include "kestro/core/Value.h"
#include "kestro/data/Export.h"
#include "kestro/data/FieldDef.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro {

// Auto: the type comes from the field's dictionary entry.
enum class TnDataType { Auto, Integer16, Integer32, Integer64, Float, Text, FixedText, Date, DateTime };

// The control a front end draws for a field; Auto: derived from the type and the combo items.
enum class TnEditor { Auto, Texto, Inteiro, Numero, Data, MesAno, DataHora, Combo, Memo, Lookup };

struct TnComboItem {
    std::string Caption;
    std::string Value; // what is stored
    bool operator==(const TnComboItem&) const = default;
};

// "Sim=1;Não=0": caption=value pairs; an item without "=" is its own value. Blank items are skipped.
KESTRO_DATA_API std::vector<TnComboItem> ParseComboItems(std::string_view text);

struct TnFieldDefinition {
    std::string Name{};
    TnDataType Type = TnDataType::Auto;
    int Size = 0; // characters of a text; most digits of an integer; 0: the dictionary's, or no limit
    bool Required = false;
    Value Default{};
    std::string Caption{}; // display label; empty: the dictionary's, else the name
    std::string Hint{};
    std::string Dictionary{}; // empty: the entry of the field's own name, when there is one
    std::string ComboItems{}; // "Sim=1;Não=0"
    std::string DisplayFormat{};
    TnEditor Editor = TnEditor::Auto;
    int Decimals = -1; // -1: the dictionary's
    bool Visible = true;
    bool ReadOnly = false;   // never enabled in the form; code may still set it
    bool Importar = true;    // offered to the framework's import
    bool Calculated = false; // filled by code, never read from nor written to the table
    std::string LookupClass{};
    std::string LookupLink{}; // "CODIGOEMPRESA;CODIGOESTAB": the lookup's key fields, named as here
    std::string Page{};       // page of a page register; empty: the main area
    // Field expressions over the current row (see kestro/expr). A field name followed by OLD reads
    // that field's value before the edit.
    std::string EnabledExpression{};
    std::string RequiredExpression{};
    std::string ClearExpression{};      // true while editing: the field is set to Null
    std::string ValueExpression{};      // assigned on a new row and when a field it reads changes
    bool ForceValue = false;            // the value expression is assigned after every change
    std::string MaskExpression{};       // display mask
    std::string ConstraintExpression{}; // must hold on save
    std::string ConstraintMessage{};
};

struct TnFormDefinition {
    std::string CommandText{};
    std::string TableName{};
    std::string KeyFields{}; // "CODIGOEMPRESA;CODIGOBEM"
    std::string Caption{};
    std::string RecordOrder{};
    std::string Attributes{};
    std::string Selection{};     // fields selected before the register opens ("CodigoEmpresa")
    std::string LibrarySuffix{}; // "Pb", "PbCfg"
    std::string LookupClass{};   // a register's paired lookup
    std::string RegisterClass{}; // a lookup's paired register
    // The column a field that picks in this lookup shows beside the code picked ("DESCRCONTA");
    // empty: the first text column named DESCR..., NOME... or APELIDO...
    std::string CampoDescricao{};
    int TipoObjeto = 1;          // 1 register, 2 lookup
    bool OnLine = true;          // each save is written at once; otherwise ApplyUpdates writes the log
    bool AutoInsert = true;
    bool PodeAlterarChave = true;
    bool LogChanges = true;
    std::vector<TnFieldDefinition> Fields{};
};

// The in-memory type of a definition's type.
KESTRO_DATA_API TnFieldType ToFieldType(TnDataType type);
KESTRO_DATA_API bool IsIntegerType(TnDataType type);

} // namespace kestro
