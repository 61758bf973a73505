/*
 * Keeps a process's result data sets in a map keyed by name, where the process owns them through
 * unique_ptr. CriarDataSet adds one; FindDataSet answers a missing name with nullptr, and DataSet
 * builds on it but throws instead.
 */
#include "kestro/process/DMPowerParamInterno.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"

#include <fmt/format.h>

namespace kestro {

TnClientDataSet& TnDMPowerParamInterno::CriarDataSet(std::string name) {
    if (Trim(name).empty()) throw Exception("Nome de conjunto de dados vazio");
    // Names compare without case, so "Itens" and "ITENS" collide.
    if (FDataSets.count(name)) throw Exception(fmt::format("O conjunto de dados {} já existe no processo", name));
    auto dataSet = std::make_unique<TnClientDataSet>(name);
    // The reference is to the heap object, so it survives the move into the map and later
    // insertions.
    TnClientDataSet& ref = *dataSet;
    FDataSets.emplace(std::move(name), std::move(dataSet));
    return ref;
}

TnClientDataSet* TnDMPowerParamInterno::FindDataSet(std::string_view name) const {
    auto it = FDataSets.find(name);
    return it == FDataSets.end() ? nullptr : it->second.get();
}

TnClientDataSet& TnDMPowerParamInterno::DataSet(std::string_view name) const {
    if (TnClientDataSet* ds = FindDataSet(name)) return *ds;
    throw Exception(fmt::format("Conjunto de dados não encontrado no processo {}: {}", ClassName(), name));
}

std::vector<std::string> TnDMPowerParamInterno::DataSetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, ds] : FDataSets)
        names.push_back(name);
    return names;
}

} // namespace kestro
