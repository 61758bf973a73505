#include "kestro/db/Connection.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/core/RegistroTecnico.h"
#include "kestro/core/Text.h"
#include "kestro/db/BindSlot.h"
#include "kestro/db/DatabaseError.h"

#include <soci/firebird/soci-firebird.h>
#include <soci/soci.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <langinfo.h>
#include <list>
#include <unordered_map>

namespace kestro::db::detail {

namespace {

// SOCI keeps the transaction handle private and starts its transactions without parameters, which
// would wait forever on a lock. An explicit instantiation may name a private member; this reads it.
template <class Tag, typename Tag::Type Member> struct Acesso {
    friend typename Tag::Type Membro(Tag) { return Member; }
};
struct TransacaoSoci {
    using Type = isc_tr_handle soci::firebird_session_backend::*;
    friend Type Membro(TransacaoSoci);
};
template struct Acesso<TransacaoSoci, &soci::firebird_session_backend::trhp_>;

isc_tr_handle& TransacaoDe(soci::session& session) {
    auto* backend = static_cast<soci::firebird_session_backend*>(session.get_backend());
    return backend->*Membro(TransacaoSoci{});
}

isc_db_handle& BancoDe(soci::session& session) {
    return static_cast<soci::firebird_session_backend*>(session.get_backend())->dbhp_;
}

std::string TextoStatus(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* cursor = status;
    std::string text;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) text += (text.empty() ? "" : " ") + std::string(buffer);
    return text;
}

constexpr std::size_t CacheCapacity = 256;

} // namespace

TipoErroBanco Classify(const std::vector<ISC_STATUS>& status) {
    // The system's own error beneath the engine's says the disk is full, whatever the engine calls it.
    for (std::size_t i = 0; i + 1 < status.size() && status[i] != isc_arg_end;) {
        if (status[i] == isc_arg_unix && status[i + 1] == ENOSPC) return TipoErroBanco::DiscoCheio;
        i += status[i] == isc_arg_cstring ? 3 : 2;
    }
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

// SOCI appends the statement and the bound values to the engine's text; a person sees neither.
std::string EngineText(std::string text) {
    for (const char* marca : {"while executing", "while preparing", "while fetching", "while describing",
                              "with :1=", " with :", "\nSQL:"}) {
        std::size_t cut = text.find(marca);
        if (cut != std::string::npos) text.erase(cut);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}

static std::string TextoExcecaoUsuario(const std::vector<ISC_STATUS>& status) {
    // A rule of the database raising its own exception: its text was written for a person. The
    // engine gives the exception's name, then its message, each after isc_random.
    bool excecao = false;
    std::string texto;
    for (std::size_t i = 0; i + 1 < status.size() && status[i] != isc_arg_end;) {
        const ISC_STATUS kind = status[i];
        if (kind == isc_arg_gds && status[i + 1] == isc_except) excecao = true;
        else if (excecao && kind == isc_arg_gds && status[i + 1] != isc_random) break;
        if (excecao && kind == isc_arg_gds && status[i + 1] == isc_random && i + 3 < status.size() &&
            status[i + 2] == isc_arg_string && status[i + 3] != 0)
            texto = reinterpret_cast<const char*>(status[i + 3]);
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return texto;
}

[[noreturn]] static void LancarRegistrado(TipoErroBanco kind, std::string mensagem, std::string engine, const std::string& sql) {
    RegistrarDetalhe(fmt::format("{} {}{}", mensagem, engine, sql.empty() ? std::string() : " [" + sql + "]"));
    throw EDatabaseError(kind, mensagem, std::move(engine), sql);
}

void RethrowAsDatabaseError(const std::string& sql) {
    try {
        throw;
    } catch (const EDatabaseError&) {
        throw;
    } catch (const soci::firebird_soci_error& e) {
        // A statement cancelled by an interruption is the interruption, never a database fault.
        if (Interrompido()) throw EInterrompido();
        TipoErroBanco kind = Classify(e.status_);
        // The engine says "validation error" both for a null and for a domain check.
        if (kind == TipoErroBanco::CampoObrigatorio && std::string_view(e.what()).find("*** null ***") == std::string::npos)
            kind = TipoErroBanco::Validacao;
        std::string mensagem = DescreverErroBanco(kind);
        if (const std::string regra = TextoExcecaoUsuario(e.status_); !regra.empty()) mensagem += "\n" + regra;
        LancarRegistrado(kind, std::move(mensagem), EngineText(e.what()), sql);
    } catch (const kestro::Exception&) {
        throw;
    } catch (const std::exception& e) {
        if (Interrompido()) throw EInterrompido();
        LancarRegistrado(TipoErroBanco::Outro, DescreverErroBanco(TipoErroBanco::Outro), EngineText(e.what()), sql);
    }
}

class PreparedStatement {
public:
    PreparedStatement(soci::session& session, const ParsedSql& sql) : FStatement(session), FSql(sql) {
        try {
            Preparar();
        } catch (...) {
            // The member's own destructor would free the handle again and throw while this unwinds.
            Liberar();
            throw;
        }
    }

    ~PreparedStatement() { Liberar(); }
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

private:
    void Preparar() {
        FStatement.alloc();
        FStatement.prepare(FSql.Text);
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

    // Freeing a statement of a connection the engine already shut (an interruption, a lost server)
    // fails; nothing here may throw, so the handle is dropped with the connection.
    void Liberar() noexcept {
        try {
            FStatement.clean_up();
        } catch (...) {
            if (auto* backend = static_cast<soci::firebird_statement_backend*>(FStatement.get_backend()))
                backend->stmtp_ = 0;
            try {
                FStatement.clean_up();
            } catch (...) {
            }
        }
    }

public:
    // A statement without parameters nor rows (DDL, savepoints): no count of rows to ask for.
    void Executar() { FStatement.execute(true); }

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
            VerificarInterrupcao();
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
    std::unique_ptr<soci::session> Session;
    // Least recently used at the back; the map points into the list.
    std::list<std::pair<std::string, std::shared_ptr<PreparedStatement>>> Lru;
    std::unordered_map<std::string, decltype(Lru)::iterator> Index;
    int LockTimeout = 0;
    bool SomenteLeitura = false;
    int Cancelamento = 0;

    explicit Impl(const std::string& connect) : Session(std::make_unique<soci::session>("firebird", connect)) {}

    // Every transaction, the ones SOCI would start on its own included, starts here: it waits on
    // a lock for LockTimeout seconds at most (0: not at all), then fails as a lock conflict.
    void GarantirTransacao() {
        isc_tr_handle& tr = TransacaoDe(*Session);
        if (tr != 0) return;
        std::vector<char> tpb{isc_tpb_version3, SomenteLeitura ? char(isc_tpb_read) : char(isc_tpb_write),
                              isc_tpb_concurrency};
        if (LockTimeout > 0) {
            const ISC_LONG seconds = LockTimeout;
            tpb.insert(tpb.end(), {isc_tpb_wait, isc_tpb_lock_timeout, 4, char(seconds & 0xff),
                                   char((seconds >> 8) & 0xff), char((seconds >> 16) & 0xff),
                                   char((seconds >> 24) & 0xff)});
        } else {
            tpb.push_back(isc_tpb_nowait);
        }
        ISC_STATUS_ARRAY status{};
        if (isc_start_transaction(status, &tr, 1, &BancoDe(*Session), static_cast<unsigned short>(tpb.size()),
                                  tpb.data())) {
            tr = 0;
            std::vector<ISC_STATUS> copy(status, status + ISC_STATUS_LENGTH);
            const TipoErroBanco kind = Classify(copy);
            RegistrarDetalhe(fmt::format("{} {} [START TRANSACTION]", DescreverErroBanco(kind), TextoStatus(status)));
            throw EDatabaseError(kind, TextoStatus(status), "START TRANSACTION");
        }
    }
};

Connection::Connection(const std::string& sociConnect, int lockTimeoutSeconds) {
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
    FImpl->LockTimeout = lockTimeoutSeconds;
    // An interruption stops the statement the engine is running, from the watcher's thread.
    soci::session* session = FImpl->Session.get();
    FImpl->Cancelamento = RegistrarCancelamento([session] {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &BancoDe(*session), fb_cancel_raise);
    });
}

Connection::~Connection() {
    RemoverCancelamento(FImpl->Cancelamento);
    ClearCache();
    soci::session& session = *FImpl->Session;
    isc_tr_handle& tr = TransacaoDe(session);
    if (tr != 0) {
        ISC_STATUS_ARRAY status{};
        // Closing anyway: a lost connection has nothing left to undo. SOCI would commit what is left.
        if (isc_rollback_transaction(status, &tr)) tr = 0;
    }
    // SOCI's session throws from its destructor when the engine already shut the attachment; such
    // a session is let go instead (the program is ending or the connection is gone).
    ISC_STATUS_ARRAY status{};
    char item = isc_info_attachment_id;
    char buffer[16];
    if (isc_database_info(status, &BancoDe(session), 1, &item, sizeof buffer, buffer)) (void)FImpl->Session.release();
}

void Connection::Begin() { FImpl->GarantirTransacao(); }

void Connection::SetSomenteLeitura(bool on) { FImpl->SomenteLeitura = on; }

void Connection::Commit() {
    try {
        VerificarInterrupcao(); // nothing of an interrupted run is committed
        FImpl->Session->commit();
    } catch (...) {
        RethrowAsDatabaseError("COMMIT");
    }
}

void Connection::Rollback() {
    try {
        FImpl->Session->rollback();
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
        FImpl->GarantirTransacao();
        prepared = std::make_shared<PreparedStatement>(*FImpl->Session, sql);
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
        VerificarInterrupcao();
        FImpl->GarantirTransacao();
        return statement.Run(values, out);
    } catch (...) {
        RethrowAsDatabaseError(statement.Sql().Text);
    }
}

void Connection::ExecuteRaw(const std::string& sql) {
    try {
        VerificarInterrupcao();
        FImpl->GarantirTransacao();
        // Not SOCI's one-shot form: it runs the statement from a destructor, which then throws
        // ("connection shutdown") while an interruption unwinds the stack.
        ParsedSql parsed{sql, sql, {}, {}};
        PreparedStatement statement(*FImpl->Session, parsed);
        statement.Executar();
    } catch (...) {
        RethrowAsDatabaseError(sql);
    }
}

void Connection::ClearCache() {
    FImpl->Index.clear();
    FImpl->Lru.clear();
}

std::size_t Connection::CacheSize() const { return FImpl->Lru.size(); }

void PrepararNomeArquivo(const std::string& path) {
    if (!IsValidUtf8(path))
        throw Exception("O caminho do banco de dados tem caracteres que não são UTF-8: renomeie a pasta ou o arquivo.");
    bool ascii = true;
    for (char c : path) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // The engine reads a file name in the program's character type and converts it to UTF-8; in
    // the "C" locale an accented name cannot be converted. The names are UTF-8 already. The client
    // keeps the conversion of its first attachment for the whole process, so the character type is
    // set before any attachment, with or without accents.
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::string_view(codeset) == "UTF-8") return;
    for (const char* locale : {"C.UTF-8", "C.utf8", "pt_BR.UTF-8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, locale)) return;
    if (ascii) return;
    throw Exception(fmt::format("O caminho do banco de dados {} tem letras acentuadas, e este sistema não tem uma "
                                "configuração regional UTF-8 para abri-lo: use um caminho sem acentos.",
                                path));
}

void CreateDatabaseFile(const std::string& path, const std::optional<Credentials>& credentials) {
    PrepararNomeArquivo(path);
    auto literal = [](const std::string& text) { return "'" + ReplaceAll(text, "'", "''") + "'"; };
    std::string sql = fmt::format("CREATE DATABASE {} USER {}", literal(path),
                                  literal(credentials ? credentials->User : std::string("SYSDBA")));
    if (credentials && !credentials->Password.empty()) sql += " PASSWORD " + literal(credentials->Password);
    sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const bool falhou = isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr) != 0;
    std::fill(sql.begin(), sql.end(), '\0'); // held the password
    if (falhou) {
        std::vector<ISC_STATUS> copy(status, status + ISC_STATUS_LENGTH);
        const std::string text = TextoStatus(status);
        const std::string mensagem = fmt::format("Não foi possível criar o banco de dados {}.", path);
        RegistrarDetalhe(mensagem + " " + text);
        throw EDatabaseError(Classify(copy), mensagem, text, "");
    }
    isc_detach_database(status, &db);
}

void BackupServidor(const std::string& service, const Credentials& credentials, const std::string& file) {
    // "host[/port]:path": the server's service manager, and the database as the server names it.
    const std::size_t colon = service.find(':');
    if (colon == std::string::npos) throw Exception("Banco de dados sem servidor: não há cópia pelo servidor a fazer");
    const std::string manager = service.substr(0, colon) + ":service_mgr";
    const std::string banco = service.substr(colon + 1);
    auto curto = [](std::vector<char>& out, char tag, const std::string& text) {
        out.push_back(tag);
        out.push_back(char(std::min<std::size_t>(text.size(), 255)));
        out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(std::min<std::size_t>(text.size(), 255)));
    };
    auto longo = [](std::vector<char>& out, char tag, const std::string& text) {
        out.push_back(tag);
        out.push_back(char(text.size() & 0xff));
        out.push_back(char((text.size() >> 8) & 0xff));
        out.insert(out.end(), text.begin(), text.end());
    };
    std::vector<char> spb{isc_spb_version, isc_spb_current_version};
    curto(spb, isc_spb_user_name, credentials.User);
    if (!credentials.Password.empty()) curto(spb, isc_spb_password, credentials.Password);
    ISC_STATUS_ARRAY status{};
    isc_svc_handle svc = 0;
    auto falha = [&](const std::string& what) {
        std::vector<ISC_STATUS> copy(status, status + ISC_STATUS_LENGTH);
        const std::string text = TextoStatus(status);
        if (svc) {
            ISC_STATUS_ARRAY ignored{};
            isc_service_detach(ignored, &svc);
        }
        RegistrarDetalhe(what + " " + text);
        throw EDatabaseError(Classify(copy), what, text, "");
    };
    const bool attached = isc_service_attach(status, 0, manager.c_str(), &svc, static_cast<unsigned short>(spb.size()),
                                             spb.data()) == 0;
    std::fill(spb.begin(), spb.end(), '\0'); // held the password
    if (!attached) falha("Não foi possível pedir ao servidor a cópia de segurança do banco de dados.");
    std::vector<char> request{isc_action_svc_backup};
    longo(request, isc_spb_dbname, banco);
    longo(request, isc_spb_bkp_file, file);
    if (isc_service_start(status, &svc, nullptr, static_cast<unsigned short>(request.size()), request.data()))
        falha("O servidor não fez a cópia de segurança do banco de dados.");
    // The backup runs on the server; its lines are read until it says it is done.
    char pedido = isc_info_svc_line;
    for (;;) {
        char buffer[1024];
        if (isc_service_query(status, &svc, nullptr, 0, nullptr, 1, &pedido, sizeof buffer, buffer))
            falha("O servidor não terminou a cópia de segurança do banco de dados.");
        if (buffer[0] != isc_info_svc_line) break;
        const unsigned length = static_cast<unsigned char>(buffer[1]) | (static_cast<unsigned char>(buffer[2]) << 8);
        if (length == 0) break;
    }
    isc_service_detach(status, &svc);
}

} // namespace kestro::db::detail
