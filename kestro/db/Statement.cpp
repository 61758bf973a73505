#include "kestro/db/Statement.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Database.h"

#include <fmt/format.h>

#include <algorithm>

namespace kestro::db {

Statement::Statement(Database& db) : FDb(db) {}

Statement::Statement(Database& db, const std::string& sql) : FDb(db) { Prepare(sql); }

Statement::~Statement() = default;

void Statement::Prepare(const std::string& sql) {
    FSql = ParseSql(sql);
    FValues.assign(FSql.Distinct.size(), Value());
    FSet.assign(FSql.Distinct.size(), false);
    FPrepared.reset();
    FDb.Prepare(FSql, FPrepared);
}

void Statement::SetParam(std::string_view name, Value value) {
    std::string key = UpperCase(Trim(name));
    if (!key.empty() && key[0] == ':') key.erase(0, 1);
    auto it = std::find(FSql.Distinct.begin(), FSql.Distinct.end(), key);
    if (it == FSql.Distinct.end()) throw Exception(fmt::format("Parâmetro {} não existe na instrução SQL", key));
    std::size_t i = std::size_t(it - FSql.Distinct.begin());
    FValues[i] = std::move(value);
    FSet[i] = true;
}

const Value* Statement::ParamValue(std::string_view name) const {
    for (std::size_t i = 0; i < FSql.Distinct.size(); ++i)
        if (FSet[i] && SameText(FSql.Distinct[i], name)) return &FValues[i];
    return nullptr;
}

void Statement::SetParams(const NamedParams& params) {
    for (const auto& p : params) SetParam(p.Name, p.Val);
}

void Statement::ClearParams() {
    std::fill(FValues.begin(), FValues.end(), Value());
    std::fill(FSet.begin(), FSet.end(), false);
}

Values Statement::OccurrenceValues() const {
    if (FSql.Original.empty()) throw Exception("Instrução SQL não preparada");
    Values out;
    out.reserve(FSql.Occurrences.size());
    for (const auto& name : FSql.Occurrences) {
        std::size_t i = std::size_t(std::find(FSql.Distinct.begin(), FSql.Distinct.end(), name) - FSql.Distinct.begin());
        if (!FSet[i]) throw Exception(fmt::format("Parâmetro {} sem valor", name));
        out.push_back(FValues[i]);
    }
    return out;
}

long long Statement::Execute() { return FDb.RunPrepared(FSql, FPrepared, OccurrenceValues(), nullptr); }

std::unique_ptr<SQLDataSet> Statement::Open() {
    NamedParams named;
    for (std::size_t i = 0; i < FSql.Distinct.size(); ++i)
        if (FSet[i]) named.push_back({FSql.Distinct[i], FValues[i]});
    auto ds = std::make_unique<SQLDataSet>(FSql.Original, Params(std::move(named)));
    FDb.RunPrepared(FSql, FPrepared, OccurrenceValues(), ds.get());
    return ds;
}

} // namespace kestro::db
