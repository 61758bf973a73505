/*
 * Provides a fresh open table for each test, a helper that posts a row and one that reads a column
 * back as text. SetUp creates the table from the shared field definitions, and derived fixtures
 * call it before adding rows. Some tests address fields by position, so the order of the
 * definitions is part of what they rely on.
 */
#pragma once
// A small table of assets used by the data set tests.
#include "kestro/data/ClientDataSet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestro::test {

inline TnFieldDefs BemDefs() {
    return {
        {.Name = "CODIGO", .Type = TnFieldType::Integer, .Required = true, .DisplayLabel = "Código"},
        {.Name = "DESCRICAO", .Type = TnFieldType::Text, .Size = 10, .DisplayLabel = "Descrição"},
        {.Name = "VALOR", .Type = TnFieldType::Float},
        {.Name = "DATA", .Type = TnFieldType::Date, .DisplayLabel = "Data de aquisição"},
        {.Name = "MOMENTO", .Type = TnFieldType::DateTime},
        {.Name = "ATIVO", .Type = TnFieldType::Boolean, .Default = true},
    };
}

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override { Ds.CreateDataSet(BemDefs()); }

    // Goes through a real insert and post, so it raises events, enters the change log and leaves
    // the new row current. Omitted values are written as Null.
    void Add(const Value& codigo, const Value& descricao = Value(), const Value& valor = Value()) {
        Ds.Append();
        Ds.FieldByName("CODIGO").SetValue(codigo);
        Ds.FieldByName("DESCRICAO").SetValue(descricao);
        Ds.FieldByName("VALOR").SetValue(valor);
        Ds.Post();
    }

    // The values of one field over the visible rows, walked from the first; Null reads "-".
    static std::vector<std::string> Column(TnClientDataSet& ds, const char* field) {
        std::vector<std::string> out;
        // Moves the cursor of the data set it is given and leaves it at the end.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const TnField& f = ds.FieldByName(field);
            out.push_back(f.IsNull() ? "-" : f.AsString());
        }
        return out;
    }

    TnClientDataSet Ds{"cdsBem"};
};

using Strings = std::vector<std::string>;

} // namespace kestro::test
