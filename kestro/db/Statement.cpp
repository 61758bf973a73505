/*
 * The SQL text is parsed once into distinct names and their occurrences. Each distinct name has
 * one slot in FValues and one flag in FSet, and FOcorrencias holds a pointer to the right slot for
 * each occurrence. Setting a parameter writes its slot in place, so those pointers see the new
 * value with no rebinding. Prepare must come first; Execute, Run and Open then check that every
 * slot was set before handing the pointers to the Database.
 */
#include "kestro/db/Statement.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>

namespace kestro::db {

// Only `name` is folded to upper case, so the list must already be: " :codigo " is looked up as
// "CODIGO".
std::size_t IndiceParametro(const std::vector<std::string>& distintos, std::string_view name) {
    std::string key = UpperCase(Trim(name));
    if (!key.empty() && key[0] == ':') key.erase(0, 1);
    auto it = std::find(distintos.begin(), distintos.end(), key);
    if (it == distintos.end()) throw Exception(fmt::format("Parâmetro {} não existe na instrução SQL", key));
    return std::size_t(it - distintos.begin());
}

Statement::Statement(Database& db) : FDb(db) {}

Statement::Statement(Database& db, const std::string& sql) : FDb(db) { Prepare(sql); }

Statement::~Statement() = default;

void Statement::Prepare(const std::string& sql) {
    FSql = ParseSql(sql);
    // Sized before the loop below takes addresses; a later resize would leave FOcorrencias
    // dangling. Occurrences X, X, Y give two slots and pointers to slots 0, 0, 1.
    FValues.assign(FSql.Distinct.size(), Value());
    FSet.assign(FSql.Distinct.size(), false);
    FOcorrencias.clear();
    for (const auto& name : FSql.Occurrences)
        FOcorrencias.push_back(&FValues[IndiceParametro(FSql.Distinct, name)]);
    FPrepared.reset();
    FDb.Prepare(FSql, FPrepared);
}

std::size_t Statement::ParamIndex(std::string_view name) const { return IndiceParametro(FSql.Distinct, name); }

void Statement::SetParam(std::size_t index, Value value) {
    // The index counts from 0 but the message from 1: index 2 of two parameters is reported as 3.
    if (index >= FValues.size()) throw Exception(fmt::format("Parâmetro {} não existe na instrução SQL", index + 1));
    FValues[index] = std::move(value);
    FSet[index] = true;
}

void Statement::SetParam(std::string_view name, Value value) { SetParam(ParamIndex(name), std::move(value)); }

// The pointer leads into FValues: a later SetParam changes what it shows, and Prepare invalidates
// it.
const Value* Statement::ParamValue(std::string_view name) const {
    for (std::size_t i = 0; i < FSql.Distinct.size(); ++i)
        if (FSet[i] && SameText(FSql.Distinct[i], name)) return &FValues[i];
    return nullptr;
}

void Statement::SetParams(const NamedParams& params) {
    for (const auto& p : params) SetParam(p.Name, p.Val);
}

void Statement::ClearParams() {
    // Overwritten in place, keeping the size, so FOcorrencias stays valid.
    std::fill(FValues.begin(), FValues.end(), Value());
    std::fill(FSet.begin(), FSet.end(), false);
}

void Statement::VerificarValores() const {
    // Without this test an unprepared statement would pass, since its FSet is empty. A parameter
    // set to Null counts as set.
    if (FSql.Original.empty()) throw Exception("Instrução SQL não preparada");
    for (std::size_t i = 0; i < FSet.size(); ++i)
        if (!FSet[i]) throw Exception(fmt::format("Parâmetro {} sem valor", FSql.Distinct[i]));
}

long long Statement::Execute() {
    VerificarValores();
    return FDb.RunPrepared(FSql, FPrepared, FOcorrencias, nullptr);
}

void Statement::Run() {
    VerificarValores();
    FDb.RunPrepared(FSql, FPrepared, FOcorrencias, nullptr, false);
}

std::unique_ptr<SQLDataSet> Statement::Open() {
    VerificarValores();
    NamedParams named;
    for (std::size_t i = 0; i < FSql.Distinct.size(); ++i)
        if (FSet[i]) named.push_back({FSql.Distinct[i], FValues[i]});
    auto ds = std::make_unique<SQLDataSet>(FSql.Original, Params(std::move(named)));
    FDb.RunPrepared(FSql, FPrepared, FOcorrencias, ds.get());
    return ds;
}

} // namespace kestro::db
