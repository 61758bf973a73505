#include "kestro/db/Connection.h"

#include "kestro/core/Exception.h"
#include "kestro/db/BindSlot.h"
#include "kestro/db/DatabaseError.h"

#include <soci/firebird/soci-firebird.h>
#include <soci/soci.h>

#include <fmt/format.h>

#include <list>
#include <unordered_map>

namespace kestro::db::detail {

namespace {

constexpr std::size_t CacheCapacity = 256;

TipoErroBanco Classify(const std::vector<ISC_STATUS>& status) {
    // The vector is a run of (kind, argument...) clusters; gds codes follow isc_arg_gds.
    for (std::size_t i = 0; i + 1 < status.size() && status[i] != isc_arg_end;) {
        ISC_STATUS kind = status[i];
        if (kind == isc_arg_gds) {
            switch (status[i + 1]) {
            case isc_unique_key_violation:
            case isc_no_dup: return TipoErroBanco::ChaveDuplicada;
            case isc_foreign_key: return TipoErroBanco::ChaveEstrangeira;
            case isc_lock_conflict:
            case isc_deadlock:
            case isc_update_conflict:
            case isc_concurrent_transaction:
            case isc_lock_timeout: return TipoErroBanco::Bloqueio;
            case isc_not_valid:
            case isc_not_valid_for: return TipoErroBanco::CampoObrigatorio;
            case isc_check_constraint: return TipoErroBanco::Validacao;
            case isc_network_error:
            case isc_net_read_err:
            case isc_net_write_err:
            case isc_lost_db_connection:
            case isc_shutdown:
            case isc_att_shutdown:
            case isc_conn_lost: return TipoErroBanco::ConexaoPerdida;
            default: break;
            }
        }
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return TipoErroBanco::Outro;
}

// SOCI appends the statement to the engine's text; we keep the statement apart.
std::string EngineText(std::string text) {
    std::size_t cut = text.find(" while executing \"");
    if (cut != std::string::npos) text.erase(cut);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}

} // namespace

void RethrowAsDatabaseError(const std::string& sql) {
    try {
        throw;
    } catch (const EDatabaseError&) {
        throw;
    } catch (const soci::firebird_soci_error& e) {
        TipoErroBanco kind = Classify(e.status_);
        // The engine says "validation error" both for a null and for a domain check.
        if (kind == TipoErroBanco::CampoObrigatorio && std::string_view(e.what()).find("*** null ***") == std::string::npos)
            kind = TipoErroBanco::Validacao;
        throw EDatabaseError(kind, EngineText(e.what()), sql);
    } catch (const kestro::Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw EDatabaseError(TipoErroBanco::Outro, EngineText(e.what()), sql);
    }
}

class PreparedStatement {
public:
    PreparedStatement(soci::session& session, const ParsedSql& sql) : FStatement(session), FSql(sql) {
        FStatement.alloc();
        FStatement.prepare(sql.Text);
        auto* backend = static_cast<soci::firebird_statement_backend*>(FStatement.get_backend());
        XSQLDA* in = backend->sqlda2p_;
        // Never resized again: SOCI keeps the addresses.
        FSlots.resize(std::size_t(in->sqld));
        FInds.resize(std::size_t(in->sqld), soci::i_ok);
        for (int i = 0; i < in->sqld; ++i) {
            XSQLVAR& var = in->sqlvar[i];
            BindSlot& slot = FSlots[std::size_t(i)];
            soci::indicator& ind = FInds[std::size_t(i)];
            slot.Configure(var.sqltype & ~1, var.sqlscale);
            if (slot.Kind == BindSlot::NullMarker) {
                // "? is null": the engine wants only the indicator; hand it a one-byte text.
                var.sqltype = SQL_TEXT | 1;
                var.sqllen = 1;
            }
            switch (slot.Kind) {
            case BindSlot::Integer: FStatement.exchange(soci::use(slot.I, ind)); break;
            case BindSlot::Float: FStatement.exchange(soci::use(slot.D, ind)); break;
            case BindSlot::Moment: FStatement.exchange(soci::use(slot.T, ind)); break;
            default: FStatement.exchange(soci::use(slot.S, ind)); break;
            }
        }
        XSQLDA* out = backend->sqldap_;
        for (int i = 0; i < out->sqld; ++i) {
            XSQLVAR& var = out->sqlvar[i];
            ColumnReader reader;
            reader.Configure(var.sqltype & ~1, var.sqlscale);
            FColumns.push_back({std::string(var.aliasname, std::size_t(var.aliasname_length)), reader.Type});
            FReaders.push_back(reader);
        }
        if (!FColumns.empty()) FStatement.exchange(soci::into(FRow));
        FStatement.define_and_bind();
    }

    long long Run(const Values& values, SQLDataSet* out) {
        if (values.size() != FSlots.size())
            throw Exception(fmt::format("A instrução SQL tem {} parâmetros e foram informados {} valores", FSlots.size(),
                                        values.size()));
        for (std::size_t i = 0; i < FSlots.size(); ++i) {
            const std::string& name = i < FSql.Occurrences.size() ? FSql.Occurrences[i] : std::string("?");
            FSlots[i].Assign(values[i], name);
            FInds[i] = FSlots[i].Null ? soci::i_null : soci::i_ok;
        }
        if (FColumns.empty()) {
            FStatement.execute(true);
            if (out) out->Reset({}, out->LastParams());
            return FStatement.get_affected_rows();
        }
        FStatement.execute(false);
        if (out) out->Reset(FColumns, out->LastParams());
        long long rows = 0;
        while (FStatement.fetch()) {
            ++rows;
            if (!out) continue;
            Values row;
            row.reserve(FColumns.size());
            for (std::size_t i = 0; i < FColumns.size(); ++i) row.push_back(ReadColumn(i));
            out->AddRow(std::move(row));
        }
        return rows;
    }

    const ParsedSql& Sql() const { return FSql; }

private:
    Value ReadColumn(std::size_t i) {
        if (FRow.get_indicator(i) == soci::i_null) return Value();
        switch (FRow.get_properties(i).get_data_type()) {
        case soci::dt_string: return FReaders[i].FromText(FRow.get<std::string>(i));
        case soci::dt_integer: return FReaders[i].FromInteger(FRow.get<int>(i));
        case soci::dt_long_long: return FReaders[i].FromInteger(FRow.get<long long>(i));
        case soci::dt_unsigned_long_long: return FReaders[i].FromInteger(static_cast<long long>(FRow.get<unsigned long long>(i)));
        case soci::dt_double: return FReaders[i].FromFloat(FRow.get<double>(i));
        case soci::dt_date: return FReaders[i].FromMoment(FRow.get<std::tm>(i));
        default:
            throw Exception(fmt::format("Tipo de coluna não suportado: {} (use VARCHAR em vez de BLOB)", FColumns[i].Name));
        }
    }

    soci::statement FStatement;
    ParsedSql FSql;
    std::vector<BindSlot> FSlots;
    std::vector<soci::indicator> FInds;
    std::vector<SQLColumn> FColumns;
    std::vector<ColumnReader> FReaders;
    soci::row FRow;
};

struct Connection::Impl {
    soci::session Session;
    // Least recently used at the back; the map points into the list.
    std::list<std::pair<std::string, std::shared_ptr<PreparedStatement>>> Lru;
    std::unordered_map<std::string, decltype(Lru)::iterator> Index;

    explicit Impl(const std::string& connect) : Session("firebird", connect) {}
};

Connection::Connection(const std::string& sociConnect) {
    try {
        FImpl = std::make_unique<Impl>(sociConnect);
    } catch (...) {
        try {
            RethrowAsDatabaseError("");
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(e.ErroBanco() == TipoErroBanco::Outro ? TipoErroBanco::ConexaoPerdida : e.ErroBanco(),
                                 "Não foi possível conectar ao banco de dados.", e.EngineText(), "");
        }
    }
}

Connection::~Connection() {
    ClearCache();
    try {
        FImpl->Session.rollback();
    } catch (...) {
        // Closing anyway: a lost connection has nothing left to undo.
    }
}

void Connection::Begin() {
    try {
        FImpl->Session.begin();
    } catch (...) {
        RethrowAsDatabaseError("START TRANSACTION");
    }
}

void Connection::Commit() {
    try {
        FImpl->Session.commit();
    } catch (...) {
        RethrowAsDatabaseError("COMMIT");
    }
}

void Connection::Rollback() {
    try {
        FImpl->Session.rollback();
    } catch (...) {
        RethrowAsDatabaseError("ROLLBACK");
    }
}

std::shared_ptr<PreparedStatement> Connection::Prepare(const ParsedSql& sql, bool cache) {
    if (cache) {
        auto found = FImpl->Index.find(sql.Text);
        if (found != FImpl->Index.end()) {
            FImpl->Lru.splice(FImpl->Lru.begin(), FImpl->Lru, found->second);
            return found->second->second;
        }
    }
    std::shared_ptr<PreparedStatement> prepared;
    try {
        prepared = std::make_shared<PreparedStatement>(FImpl->Session, sql);
    } catch (...) {
        RethrowAsDatabaseError(sql.Text);
    }
    if (cache) {
        FImpl->Lru.emplace_front(sql.Text, prepared);
        FImpl->Index[sql.Text] = FImpl->Lru.begin();
        if (FImpl->Lru.size() > CacheCapacity) {
            FImpl->Index.erase(FImpl->Lru.back().first);
            FImpl->Lru.pop_back();
        }
    }
    return prepared;
}

long long Connection::Run(PreparedStatement& statement, const Values& values, SQLDataSet* out) {
    try {
        return statement.Run(values, out);
    } catch (...) {
        RethrowAsDatabaseError(statement.Sql().Text);
    }
}

void Connection::ExecuteRaw(const std::string& sql) {
    try {
        FImpl->Session << sql;
    } catch (...) {
        RethrowAsDatabaseError(sql);
    }
}

void Connection::ClearCache() {
    FImpl->Index.clear();
    FImpl->Lru.clear();
}

std::size_t Connection::CacheSize() const { return FImpl->Lru.size(); }

void CreateDatabaseFile(const std::string& path) {
    if (path.find('\'') != std::string::npos)
        throw Exception(fmt::format("Caminho inválido para o banco de dados: {}", path));
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    std::string sql = fmt::format("CREATE DATABASE '{}' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8", path);
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr)) {
        std::vector<ISC_STATUS> copy(status, status + ISC_STATUS_LENGTH);
        char buffer[512];
        const ISC_STATUS* cursor = status;
        std::string text;
        while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) text += (text.empty() ? "" : " ") + std::string(buffer);
        throw EDatabaseError(Classify(copy), fmt::format("Não foi possível criar o banco de dados {}.", path), text, "");
    }
    isc_detach_database(status, &db);
}

} // namespace kestro::db::detail
