#pragma once
// The definition of one column of an in-memory data set, written with designated initialisers:
//   {.Name = "CODIGOBEM", .Type = TnFieldType::Integer, .Required = true, .DisplayLabel = "Bem"}
#include "kestro/core/Value.h"

#include <string>
#include <vector>

namespace kestro {

enum class TnFieldType { Integer, Float, Text, Date, DateTime, Boolean };

struct TnFieldDef {
    std::string Name{};
    TnFieldType Type = TnFieldType::Text;
    int Size = 0; // characters of a text field; 0 = no limit
    bool Required = false;
    bool ReadOnly = false;
    // Filled by code (OnCalcFields or the register), never written to the database.
    bool Calculated = false;
    Value Default{};            // put into a new record before OnNewRecord
    std::string DisplayLabel{}; // empty = the name
    bool Visible = true;        // shown by grids built from the fields (ConfigurarGridFields)
    std::string DisplayFormat{}; // how grids built from the fields show it ("###,###,##0.00")
};

using TnFieldDefs = std::vector<TnFieldDef>;

const char* FieldTypeName(TnFieldType type);

} // namespace kestro
