/*
 * Runs SQL on Firebird through the engine's C interface, borrowing the database and transaction
 * handles of a SOCI session. Preparing a statement describes it and allots its buffers; running it
 * binds values into them, and fetching decodes one row at a time out of them. Before a statement
 * is prepared or run, GarantirTransacao makes sure a transaction is open in SOCI's own handle, so
 * that SOCI's commit and rollback end that same transaction. Failures reported by the engine are
 * sorted by status vector, written to the technical log and thrown as EDatabaseError. Creating a
 * database file and asking a server for a backup work on handles of their own, without a
 * Connection.
 */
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
    // Defined inside the template, so each instantiation emits a Membro for its tag that returns
    // the pointer to member.
    friend typename Tag::Type Membro(Tag) { return Member; }
};
// The tag ties the pointer's type to one declaration of Membro, which argument-dependent lookup
// finds when a TransacaoSoci is passed.
struct TransacaoSoci {
    using Type = isc_tr_handle soci::firebird_session_backend::*;
    friend Type Membro(TransacaoSoci);
};
// This line makes the compiler generate Membro's body. Without it the call in TransacaoDe would
// compile and fail to link.
template struct Acesso<TransacaoSoci, &soci::firebird_session_backend::trhp_>;

// Returns a reference, not a copy: the engine's calls write the new handle straight into SOCI's
// session, or zero it there. The cast holds because Impl opens its session with the "firebird"
// backend.
isc_tr_handle& TransacaoDe(soci::session& session) {
    auto* backend = static_cast<soci::firebird_session_backend*>(session.get_backend());
    return backend->*Membro(TransacaoSoci{});
}

// This handle is a public member of the backend, so it needs no accessor of the kind used for the
// transaction.
isc_db_handle& BancoDe(soci::session& session) {
    return static_cast<soci::firebird_session_backend*>(session.get_backend())->dbhp_;
}

// fb_interpret moves the cursor on by one message at each call and returns 0 when none is left,
// which ends the loop. The messages are joined with blanks into a single line.
std::string TextoStatus(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* cursor = status;
    std::string text;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) text += (text.empty() ? "" : " ") + std::string(buffer);
    return text;
}

// Statements kept prepared per connection. Inserting number 257 drops the one used longest ago.
constexpr std::size_t CacheCapacity = 256;

} // namespace

// Maps a status vector to the kind of error the program reacts to. The first code listed in the
// switch decides; an unlisted one is passed over, so a general code at the head does not hide a
// precise one behind it. With no match the answer is Outro.
TipoErroBanco Classify(const std::vector<ISC_STATUS>& status) {
    // The system's own error beneath the engine's says the disk is full, whatever the engine calls it.
    for (std::size_t i = 0; i + 1 < status.size() && status[i] != isc_arg_end;) {
        // After isc_arg_unix comes the errno of the operating system. This pass over the whole
        // vector comes first, because otherwise an engine code standing earlier would win.
        if (status[i] == isc_arg_unix && status[i + 1] == ENOSPC) return TipoErroBanco::DiscoCheio;
        // A counted string takes three places (kind, length, pointer), the other kinds two. A
        // wrong step would read an argument as a kind from there on.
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
    // Each marker cuts the text from its first appearance to the end, so the earliest one present
    // decides what is left. "deadlock\nwhile executing ..." becomes "deadlock\n", and the trimming
    // below leaves "deadlock".
    for (const char* marca : {"while executing", "while preparing", "while fetching", "while describing",
                              "with :1=", " with :", "\nSQL:"}) {
        std::size_t cut = text.find(marca);
        if (cut != std::string::npos) text.erase(cut);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}

// Gives the message of an exception raised inside the database, or an empty text when the vector
// holds none. Each string found replaces the one before it, so the name is overwritten by the
// message that follows.
static std::string TextoExcecaoUsuario(const std::vector<ISC_STATUS>& status) {
    // A rule of the database raising its own exception: its text was written for a person. The
    // engine gives the exception's name, then its message, each after isc_random.
    bool excecao = false;
    std::string texto;
    for (std::size_t i = 0; i + 1 < status.size() && status[i] != isc_arg_end;) {
        const ISC_STATUS kind = status[i];
        // Only strings after isc_except count. The next code that is neither that nor isc_random
        // ends the search, so later texts, such as a stack trace, do not replace the message.
        if (kind == isc_arg_gds && status[i + 1] == isc_except) excecao = true;
        else if (excecao && kind == isc_arg_gds && status[i + 1] != isc_random) break;
        // The vector holds a pointer, not the text, so both its place and its value are checked
        // before the characters are copied.
        if (excecao && kind == isc_arg_gds && status[i + 1] == isc_random && i + 3 < status.size() &&
            status[i + 2] == isc_arg_string && status[i + 3] != 0)
            texto = reinterpret_cast<const char*>(status[i + 3]);
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return texto;
}

// Logs before throwing, so the engine's detail is recorded even if a caller swallows the
// exception. The message is passed on as a copy; only the engine's text is moved, after the log
// line has used it.
[[noreturn]] static void LancarRegistrado(TipoErroBanco kind, std::string mensagem, std::string engine, const std::string& sql) {
    RegistrarDetalhe(fmt::format("{} {}{}", mensagem, engine, sql.empty() ? std::string() : " [" + sql + "]"));
    throw EDatabaseError(kind, mensagem, std::move(engine), sql);
}

// To be called only from inside a catch block: it rethrows the exception in flight to find out its
// type, and with none in flight the program would terminate. It does not return normally, which is
// why callers have no return after it.
void RethrowAsDatabaseError(const std::string& sql) {
    try {
        throw;
    } catch (const EDatabaseError&) {
        // Already converted and logged further down, so it goes on unchanged and is not logged
        // twice.
        throw;
    } catch (const soci::firebird_soci_error& e) {
        // A statement cancelled by an interruption is the interruption, never a database fault.
        if (Interrompido()) throw EInterrompido();
        // SOCI's exception carries the engine's status vector, so the kind comes from codes and
        // not from the wording of the message.
        TipoErroBanco kind = Classify(e.status_);
        // The engine says "validation error" both for a null and for a domain check.
        if (kind == TipoErroBanco::CampoObrigatorio && std::string_view(e.what()).find("*** null ***") == std::string::npos)
            kind = TipoErroBanco::Validacao;
        std::string mensagem = DescreverErroBanco(kind);
        if (const std::string regra = TextoExcecaoUsuario(e.status_); !regra.empty()) mensagem += "\n" + regra;
        LancarRegistrado(kind, std::move(mensagem), EngineText(e.what()), sql);
    } catch (const kestro::Exception&) {
        // The program's own exceptions, such as a wrong number of values, keep their text and
        // type.
        throw;
    } catch (const std::exception& e) {
        // What remains has no status vector to classify, so it is reported as Outro with its own
        // text as the detail.
        if (Interrompido()) throw EInterrompido();
        LancarRegistrado(TipoErroBanco::Outro, DescreverErroBanco(TipoErroBanco::Outro), EngineText(e.what()), sql);
    }
}

namespace {

// The engine's text of a status vector, one line per message as SOCI gives it.
std::string TextoLinhas(const ISC_STATUS* status) {
    char buffer[512];
    const ISC_STATUS* cursor = status;
    std::string text;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) text += (text.empty() ? "" : "\n") + std::string(buffer);
    return text;
}

// A failed call of the engine as EDatabaseError (an interruption as itself), told as SOCI's
// failures are: the kind's explanation, a rule's own text, the engine's detail in the log.
[[noreturn]] void Falha(const ISC_STATUS* status, const std::string& sql) {
    // Asked first because a cancelled statement comes back from the engine as an ordinary failure.
    if (Interrompido()) throw EInterrompido();
    // Classify and TextoExcecaoUsuario take a vector. The copy still holds pointers to the
    // engine's strings, so it is used at once and not kept.
    std::vector<ISC_STATUS> copy(status, status + ISC_STATUS_LENGTH);
    TipoErroBanco kind = Classify(copy);
    std::string text = TextoLinhas(status);
    // The engine says "validation error" both for a null and for a domain check.
    if (kind == TipoErroBanco::CampoObrigatorio && text.find("*** null ***") == std::string::npos)
        kind = TipoErroBanco::Validacao;
    std::string mensagem = DescreverErroBanco(kind);
    if (const std::string regra = TextoExcecaoUsuario(copy); !regra.empty()) mensagem += "\n" + regra;
    LancarRegistrado(kind, std::move(mensagem), EngineText(std::move(text)), sql);
}

// An XSQLDA of `n` variables, owned.
class Sqlda {
public:
    // The structure ends in an array whose length is known only at run time, so it lives in a byte
    // buffer of the computed size.
    explicit Sqlda(int n) { Resize(n); }
    // Starts again from zeroed memory: earlier descriptions and every pointer obtained from Get
    // are lost, so the caller must describe again afterwards. Asking for 0 gives room for one
    // variable, since the structure contains at least that.
    void Resize(int n) {
        FMemoria.assign(XSQLDA_LENGTH(std::max(n, 1)), 0);
        Get()->version = SQLDA_VERSION1;
        Get()->sqln = static_cast<ISC_SHORT>(std::max(n, 1));
    }
    XSQLDA* Get() { return reinterpret_cast<XSQLDA*>(FMemoria.data()); }
    const XSQLDA* Get() const { return reinterpret_cast<const XSQLDA*>(FMemoria.data()); }

private:
    std::vector<char> FMemoria;
};

// Gives the declaration of a character set and, in porCaracter, its bytes per character. A text's
// subtype carries the collation in its high byte, hence the mask: 0x0304 and 0x0004 both give
// UTF8. A porCaracter of 0 tells Declaracoes to leave the type empty.
std::string Charset(int id, int bytes, int& porCaracter) {
    switch (id & 0xff) {
    case 0: porCaracter = 1; return " CHARACTER SET NONE";
    case 1: porCaracter = 1; return " CHARACTER SET OCTETS";
    case 2: porCaracter = 1; return " CHARACTER SET ASCII";
    case 3: porCaracter = 3; return " CHARACTER SET UNICODE_FSS";
    case 4: porCaracter = 4; return " CHARACTER SET UTF8";
    default: (void)bytes; porCaracter = 0; return ""; // not declared here: the caller goes without
    }
}

} // namespace

// One statement prepared in the engine, with the buffers its values go in by and its rows come out
// by. It can be run many times, but holds one cursor at a time.
class PreparedStatement {
public:
    // Both descriptors begin with room for one variable; Descrever enlarges them once the engine
    // says how many there are.
    PreparedStatement(soci::session& session, const ParsedSql& sql) : FSession(session), FSql(sql), FIn(1), FOut(1) {
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_allocate_statement(status, &BancoDe(FSession), &FHandle)) Falha(status, FSql.Text);
        try {
            Descrever();
        } catch (...) {
            // A destructor does not run for an object whose constructor threw, so the handle is
            // dropped here.
            isc_dsql_free_statement(status, &FHandle, DSQL_drop);
            throw;
        }
    }

    // Prepares the text, learns its columns and parameters, then points both descriptors at this
    // object's memory. Meant to run once per object: ConfigurarSaidas appends to the lists of
    // columns and readers, and a second call would double them.
    void Descrever() {
        ISC_STATUS_ARRAY status{};
        // A length of 0 with the text ended by a null: no limit of 64 KB on the text.
        if (isc_dsql_prepare(status, &TransacaoDe(FSession), &FHandle, 0, FSql.Text.c_str(), SQL_DIALECT_V6,
                             FOut.Get()))
            Falhar(status);
        // sqld is how many columns there are, sqln how many fit. A query of 5 columns meets sqln =
        // 1, so only the count is usable; the descriptor grows to 5 and is filled by a second
        // describe.
        if (FOut.Get()->sqld > FOut.Get()->sqln) {
            FOut.Resize(FOut.Get()->sqld);
            if (isc_dsql_describe(status, &FHandle, SQL_DIALECT_V6, FOut.Get())) Falhar(status);
        }
        // The same two steps for the parameters, which the prepare call above does not describe.
        if (isc_dsql_describe_bind(status, &FHandle, SQL_DIALECT_V6, FIn.Get())) Falhar(status);
        if (FIn.Get()->sqld > FIn.Get()->sqln) {
            FIn.Resize(FIn.Get()->sqld);
            if (isc_dsql_describe_bind(status, &FHandle, SQL_DIALECT_V6, FIn.Get())) Falhar(status);
        }
        LerTipo();
        ConfigurarEntradas();
        ConfigurarSaidas();
    }

    // Freeing a statement of a connection the engine already shut (an interruption, a lost server)
    // fails; a destructor must never throw, so the handle is then left to go with the connection.
    ~PreparedStatement() {
        ISC_STATUS_ARRAY status{};
        if (FHandle) isc_dsql_free_statement(status, &FHandle, DSQL_drop);
    }
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const ParsedSql& Sql() const { return FSql; }
    const std::vector<SQLColumn>& Columns() const { return FColumns; }
    bool TemCursor() const { return FCursor; }

    // Runs and reads to the end. With columns the result is the number of rows read; without them,
    // the number of rows changed, or 0 when contar is false, which saves the extra question to the
    // engine.
    long long Run(ValoresRef values, SQLDataSet* out, bool contar) {
        Executar(values);
        if (FColumns.empty()) {
            // Leaves an empty set without columns, so rows of an earlier query do not linger,
            // while the parameters last noted stay.
            if (out) out->Reset({}, out->LastParams());
            return contar ? LinhasAfetadas() : 0;
        }
        if (out) out->Reset(FColumns, out->LastParams());
        long long rows = 0;
        Values row;
        try {
            // Without a destination the rows are fetched and counted but not decoded.
            while (Proxima(out ? &row : nullptr)) {
                ++rows;
                // The row is moved out and used again; Ler clears it first, so its state after the
                // move does not matter.
                if (out) out->AddRow(std::move(row));
            }
        } catch (...) {
            // The cursor is closed before the error goes on, because the statement may be in the
            // cache and run again later.
            Fechar();
            throw;
        }
        return rows;
    }

    // Binds and runs; a query's cursor stays open for Proxima.
    void Executar(ValoresRef values) {
        // The engine counts positions, not names: a name used twice in the text needs two values.
        if (values.size() != FSlots.size())
            throw Exception(fmt::format("A instrução SQL tem {} parâmetros e foram informados {} valores", FSlots.size(),
                                        values.size()));
        if (FAberto) Fechar(); // a query left unread: its cursor goes before it runs again
        Vincular(values);
        ISC_STATUS_ARRAY status{};
        // Without parameters the engine gets no input descriptor at all.
        XSQLDA* in = FSlots.empty() ? nullptr : FIn.Get();
        // Three ways to run: a select opens a cursor and brings no row yet; a statement with
        // columns but no cursor delivers its row in this very call; the rest only take effect.
        if (FCursor) {
            if (isc_dsql_execute(status, &TransacaoDe(FSession), &FHandle, SQL_DIALECT_V6, in)) Falhar(status);
            FAberto = true;
        } else if (!FColumns.empty()) {
            // A procedure or "returning": one row of results, no cursor.
            if (isc_dsql_execute2(status, &TransacaoDe(FSession), &FHandle, SQL_DIALECT_V6, in, FOut.Get()))
                Falhar(status);
            // The row is already in the output buffer. The flag makes Proxima deliver it once.
            FLinhaUnica = true;
        } else if (isc_dsql_execute(status, &TransacaoDe(FSession), &FHandle, SQL_DIALECT_V6, in)) {
            Falhar(status);
        }
    }

    // The next row into `row` (when given); false at the end, the cursor closed.
    bool Proxima(Values* row) {
        // The first call clears the flag and gives the row. The second finds no open cursor and
        // answers false, so callers loop in the same way for both forms.
        if (FLinhaUnica) {
            FLinhaUnica = false;
            if (row) Ler(*row);
            return true;
        }
        if (!FAberto) return false;
        // Checked at every row, so a long read stops between two fetches as well as inside one.
        VerificarInterrupcao();
        ISC_STATUS_ARRAY status{};
        const ISC_STATUS r = isc_dsql_fetch(status, &FHandle, SQL_DIALECT_V6, FOut.Get());
        // 100 is the fetch's answer for no more rows, not an error. The cursor is closed at once
        // and the statement is ready to run again.
        if (r == 100) {
            Fechar();
            return false;
        }
        // The cursor is left open on a failure; Run and Connection::Fetch close it when they catch
        // the exception.
        if (r != 0) Falhar(status);
        if (row) Ler(*row);
        return true;
    }

    // May be called at any time, with or without a cursor. DSQL_close ends only the cursor and
    // keeps the statement prepared, unlike DSQL_drop. The flag falls before the call and the
    // status is ignored, so a failed close is not tried again.
    void Fechar() noexcept {
        FLinhaUnica = false;
        if (!FAberto) return;
        FAberto = false;
        ISC_STATUS_ARRAY status{};
        isc_dsql_free_statement(status, &FHandle, DSQL_close);
    }

    // Writes each parameter's type as SQL text, from the description saved before
    // ConfigurarEntradas rewrote the descriptor. A type that cannot be written is given as an
    // empty text, which callers must expect.
    std::vector<Connection::DeclaracaoParametro> Declaracoes() const {
        std::vector<Connection::DeclaracaoParametro> out;
        const XSQLDA* in = FIn.Get();
        for (int i = 0; i < in->sqld; ++i) {
            // The engine gives decimal places as a negative scale: an INTEGER with scale -2
            // becomes NUMERIC(9,2), while scale 0 stays INTEGER.
            const int scale = -FEscalas[std::size_t(i)];
            auto numerico = [&](const char* inteiro, int digitos) {
                return scale > 0 ? fmt::format("NUMERIC({},{})", digitos, scale) : std::string(inteiro);
            };
            std::string tipo;
            switch (FTipos[std::size_t(i)]) {
            case SQL_SHORT: tipo = numerico("SMALLINT", 4); break;
            case SQL_LONG: tipo = numerico("INTEGER", 9); break;
            case SQL_INT64: tipo = numerico("BIGINT", 18); break;
            case SQL_FLOAT: tipo = "FLOAT"; break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT: tipo = "DOUBLE PRECISION"; break;
            case SQL_TYPE_DATE: tipo = "DATE"; break;
            case SQL_TIMESTAMP: tipo = "TIMESTAMP"; break;
            case SQL_TYPE_TIME: tipo = "TIME"; break;
            case SQL_BOOLEAN: tipo = "BOOLEAN"; break;
            case SQL_TEXT:
            case SQL_VARYING: {
                int porCaracter = 0;
                const std::string charset = Charset(FSubtipos[std::size_t(i)], FTamanhos[std::size_t(i)], porCaracter);
                if (porCaracter == 0) break;
                // The described length is in bytes and the declaration in characters: 80 bytes of
                // UTF8 at 4 each give VARCHAR(20). The result is at least 1, because a length of 0
                // cannot be declared.
                tipo = fmt::format("{}({}){}", FTipos[std::size_t(i)] == SQL_TEXT ? "CHAR" : "VARCHAR",
                                   std::max(1, FTamanhos[std::size_t(i)] / porCaracter), charset);
                break;
            }
            default: break;
            }
            // A VARCHAR described with 80 bytes counts 80 + 2 + 2 + 6 = 90, an INTEGER 4 + 0 + 2 +
            // 6 = 12.
            const int bytes = FTamanhos[std::size_t(i)] + (FTipos[std::size_t(i)] == SQL_VARYING ? 2 : 0) + 2 + 6;
            out.push_back({std::move(tipo), bytes});
        }
        return out;
    }

private:
    [[noreturn]] void Falhar(const ISC_STATUS* status) { Falha(status, FSql.Text); }

    // Asks the engine what kind of statement was prepared, since having columns is not enough to
    // tell: a "returning" has columns and no cursor.
    void LerTipo() {
        const char item = isc_info_sql_stmt_type;
        char buffer[16]{};
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_sql_info(status, &FHandle, 1, &item, sizeof buffer, buffer)) Falhar(status);
        int tipo = 0;
        if (buffer[0] == isc_info_sql_stmt_type) {
            // The answer is the item's byte, a length of two bytes, then the number in that many
            // bytes. isc_vax_integer reads them lowest byte first, whatever the machine's order.
            const short n = short(isc_vax_integer(buffer + 1, 2));
            tipo = int(isc_vax_integer(buffer + 3, n));
        }
        FCursor = tipo == isc_info_sql_stmt_select || tipo == isc_info_sql_stmt_select_for_upd;
    }

    void ConfigurarEntradas() {
        // Saves each parameter as the engine described it, then rewrites the descriptor to say in
        // what form the value will be handed over.
        XSQLDA* in = FIn.Get();
        const std::size_t n = std::size_t(in->sqld);
        // All the vectors get their final size before the loop, which stores addresses of their
        // elements in the descriptor.
        FSlots.resize(n);
        FMomentos.resize(n);
        FIndIn.assign(n, 0);
        FTipos.resize(n);
        FEscalas.resize(n);
        FSubtipos.resize(n);
        FTamanhos.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            XSQLVAR& var = in->sqlvar[i];
            // The lowest bit of a type says that it accepts null: 497 and 496 are both SQL_LONG.
            // It is removed to compare types, and set again below so the engine looks at the
            // indicator.
            FTipos[i] = var.sqltype & ~1;
            FEscalas[i] = var.sqlscale;
            FSubtipos[i] = var.sqlsubtype;
            FTamanhos[i] = var.sqllen;
            FSlots[i].Configure(FTipos[i], var.sqlscale);
            var.sqlind = &FIndIn[i];
            // Each value goes in the form its slot keeps; the engine converts it to the column's.
            switch (FSlots[i].Kind) {
            case BindSlot::Integer:
            case BindSlot::Decimal:
                var.sqltype = SQL_INT64 | 1;
                var.sqllen = sizeof(ISC_INT64);
                // The sign turns back to the engine's: 12.34 for two places is kept as 1234 and
                // sent with scale -2.
                var.sqlscale = FSlots[i].Kind == BindSlot::Decimal ? ISC_SHORT(-FSlots[i].Scale) : ISC_SHORT(0);
                var.sqldata = reinterpret_cast<ISC_SCHAR*>(&FSlots[i].I);
                break;
            case BindSlot::Float:
                var.sqltype = SQL_DOUBLE | 1;
                var.sqllen = sizeof(double);
                var.sqlscale = 0;
                var.sqldata = reinterpret_cast<ISC_SCHAR*>(&FSlots[i].D);
                break;
            case BindSlot::Day:
                var.sqltype = SQL_TYPE_DATE | 1;
                var.sqllen = sizeof(ISC_DATE);
                var.sqldata = reinterpret_cast<ISC_SCHAR*>(&FSlots[i].Dia);
                break;
            case BindSlot::TimeOfDay:
                var.sqltype = SQL_TYPE_TIME | 1;
                var.sqllen = sizeof(ISC_TIME);
                var.sqldata = reinterpret_cast<ISC_SCHAR*>(&FSlots[i].Hora);
                break;
            case BindSlot::Moment:
                // Date and time of day side by side, as ISC_TIMESTAMP lays them out.
                var.sqltype = SQL_TIMESTAMP | 1;
                var.sqllen = sizeof(ISC_TIMESTAMP);
                // The slot keeps day and time as separate members, so Vincular joins them here
                // before each run.
                var.sqldata = reinterpret_cast<ISC_SCHAR*>(&FMomentos[i]);
                break;
            case BindSlot::NullMarker:
                // "? is null": the engine wants only the indicator; hand it a one-byte text.
                var.sqltype = SQL_TEXT | 1;
                var.sqllen = 1;
                var.sqlsubtype = 0;
                // The engine only reads the parameter, so a constant can be lent. Any value that
                // is not null sends this text with indicator 0, and "? is null" is then false.
                var.sqldata = const_cast<ISC_SCHAR*>("1");
                break;
            case BindSlot::Text:
                // Length and address are left for Vincular, because they change with each text.
                var.sqltype = SQL_TEXT | 1;
                break;
            }
        }
    }

    // Works in two passes: first the place of each column in one shared buffer, then the pointers,
    // which are valid only once the buffer has its final size.
    void ConfigurarSaidas() {
        XSQLDA* out = FOut.Get();
        const std::size_t n = std::size_t(out->sqld);
        std::vector<std::size_t> offsets(n);
        std::size_t total = 0;
        for (std::size_t i = 0; i < n; ++i) {
            XSQLVAR& var = out->sqlvar[i];
            ColumnReader reader;
            reader.Configure(var.sqltype & ~1, var.sqlscale);
            // The alias comes with its length and need not end in a null, so the length is what
            // bounds the copy.
            FColumns.push_back({std::string(var.aliasname, std::size_t(var.aliasname_length)), reader.Type});
            FReaders.push_back(reader);
            // A VARCHAR arrives with a two-byte length before its characters, which sqllen does
            // not count.
            std::size_t size = std::size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? sizeof(ISC_USHORT) : 0);
            // Each column starts at a multiple of 8, so numbers can be read in place. An INTEGER
            // followed by a VARCHAR of 10 bytes: offsets 0 and 8, total 8 + 12 = 20.
            total = (total + 7) & ~std::size_t(7);
            offsets[i] = total;
            total += std::max<std::size_t>(size, 1);
        }
        // The spare bytes also keep the buffer from being empty when there are no columns.
        FBufferOut.assign(total + 8, 0);
        FIndOut.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            out->sqlvar[i].sqldata = FBufferOut.data() + offsets[i];
            out->sqlvar[i].sqlind = &FIndOut[i];
        }
    }

    // Puts the values of one run into the slots. The pointers set here refer to the slots' own
    // memory and hold until the next binding, so the caller's values are not needed after it.
    void Vincular(ValoresRef values) {
        XSQLDA* in = FIn.Get();
        for (std::size_t i = 0; i < FSlots.size(); ++i) {
            BindSlot& slot = FSlots[i];
            // The name is used only in error messages. A position the parser did not list is shown
            // as "?".
            const std::string& name = i < FSql.Occurrences.size() ? FSql.Occurrences[i] : Interrogacao;
            slot.Assign(*values[i], name);
            FIndIn[i] = slot.Null ? -1 : 0;
            // With indicator -1 the engine does not read the data, so the pointer may still be
            // that of an earlier run.
            if (slot.Null) continue;
            XSQLVAR& var = in->sqlvar[i];
            if (slot.Kind == BindSlot::Text) {
                // sqllen is a signed 16-bit number: 32767 is the largest that fits, and 32768
                // would turn negative. The limit is in bytes, so 20000 accented letters of two
                // bytes each are refused.
                if (slot.S.size() > 32767)
                    throw Exception(fmt::format("Texto longo demais para o parâmetro {} ({} bytes)", name, slot.S.size()));
                var.sqllen = ISC_SHORT(slot.S.size());
                var.sqldata = slot.S.data();
            } else if (slot.Kind == BindSlot::Moment) {
                FMomentos[i] = {slot.Dia, slot.Hora};
            }
        }
    }

    // Decodes the output buffer into `row`, in the order of the columns. The next fetch overwrites
    // that buffer, so it must run before it.
    void Ler(Values& row) {
        const XSQLDA* out = FOut.Get();
        row.clear();
        row.reserve(FColumns.size());
        for (std::size_t i = 0; i < FColumns.size(); ++i) {
            // A negative indicator means null and the buffer then holds nothing meaningful, so a
            // default Value is added.
            if (FIndOut[i] < 0) {
                row.emplace_back();
                continue;
            }
            // Tested only for a value that is not null: a query with a BLOB column can be
            // prepared, and works as long as that column comes null.
            if (!FReaders[i].Supported())
                throw Exception(fmt::format("Tipo de coluna não suportado: {} (use VARCHAR em vez de BLOB)", FColumns[i].Name));
            row.push_back(FReaders[i].Read(out->sqlvar[i].sqldata, out->sqlvar[i].sqllen));
        }
    }

    // Adds up the rows the last execution inserted, updated and deleted. A MERGE that inserts 2
    // and updates 3 gives 5.
    long long LinhasAfetadas() {
        const char item = isc_info_sql_records;
        char buffer[64]{};
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_sql_info(status, &FHandle, 1, &item, sizeof buffer, buffer)) Falhar(status);
        if (buffer[0] != isc_info_sql_records) return 0;
        long long rows = 0;
        // Skips the item's byte and the two bytes of the total length. What follows is a run of
        // counters, each with a tag, a two-byte length and a number, closed by isc_info_end.
        const char* p = buffer + 3;
        while (p < buffer + sizeof buffer && *p != isc_info_end) {
            const char tag = *p++;
            const short n = short(isc_vax_integer(p, 2));
            p += 2;
            const long long count = isc_vax_integer(p, n);
            p += n;
            // The engine also reports the rows it selected; adding them would count an updated row
            // twice.
            if (tag == isc_info_req_insert_count || tag == isc_info_req_update_count || tag == isc_info_req_delete_count)
                rows += count;
        }
        return rows;
    }

    static inline const std::string Interrogacao = "?";

    // A reference, so the session must outlive the statement: even the destructor's call goes
    // through its attachment.
    soci::session& FSession;
    // An own copy, because a cached statement outlives the caller's text and still needs it for
    // error messages.
    ParsedSql FSql;
    isc_stmt_handle FHandle = 0;
    Sqlda FIn;
    Sqlda FOut;
    // Fixed by the kind of statement when it is prepared; the two flags below change with each
    // run.
    bool FCursor = false;
    bool FAberto = false;
    // A row delivered by the execution itself is waiting in the output buffer.
    bool FLinhaUnica = false;
    // Never resized after the statement is described: the engine keeps the addresses.
    std::vector<BindSlot> FSlots;
    std::vector<ISC_SHORT> FIndIn;
    std::vector<ISC_TIMESTAMP> FMomentos;
    std::vector<int> FTipos, FEscalas, FSubtipos, FTamanhos; // the parameters as described
    std::vector<SQLColumn> FColumns;
    std::vector<ColumnReader> FReaders;
    std::vector<char> FBufferOut;
    std::vector<ISC_SHORT> FIndOut;
};

struct Connection::Impl {
    // Declared before the cache on purpose: members are destroyed in reverse order, so the
    // statements go while their session still exists.
    std::unique_ptr<soci::session> Session;
    // Least recently used at the back; the map points into the list.
    std::list<std::pair<std::string, std::shared_ptr<PreparedStatement>>> Lru;
    // List iterators stay valid while other entries are added, moved or removed, so each one is
    // good until its own entry is erased.
    std::unordered_map<std::string, decltype(Lru)::iterator> Index;
    int LockTimeout = 0;
    bool SomenteLeitura = false;
    int Cancelamento = 0;

    explicit Impl(const std::string& connect) : Session(std::make_unique<soci::session>("firebird", connect)) {}

    // Every transaction, the ones SOCI would start on its own included, starts here: it waits on
    // a lock for LockTimeout seconds at most (0: not at all), then fails as a lock conflict.
    void GarantirTransacao() {
        // The engine writes the new handle through this reference into SOCI's session, which then
        // sees a transaction already open and does not start its own.
        isc_tr_handle& tr = TransacaoDe(*Session);
        if (tr != 0) return;
        // isc_tpb_concurrency gives a snapshot: the transaction keeps seeing the data as committed
        // when it began.
        std::vector<char> tpb{isc_tpb_version3, SomenteLeitura ? char(isc_tpb_read) : char(isc_tpb_write),
                              isc_tpb_concurrency};
        if (LockTimeout > 0) {
            // The timeout goes as four bytes, lowest first: 300 seconds become 44, 1, 0, 0.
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
            // Zero means no transaction, so the next call tries again instead of taking a failed
            // start for an open one.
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
        // The nested try turns whatever SOCI threw into EDatabaseError, then swaps its message for
        // one about connecting while keeping the engine's text.
        try {
            RethrowAsDatabaseError("");
        } catch (const EDatabaseError& e) {
            // A failure the engine's codes do not place counts as a lost connection here; a
            // recognised kind, such as Bloqueio, is kept.
            throw EDatabaseError(e.ErroBanco() == TipoErroBanco::Outro ? TipoErroBanco::ConexaoPerdida : e.ErroBanco(),
                                 "Não foi possível conectar ao banco de dados.", e.EngineText(), "");
        }
    }
    FImpl->LockTimeout = lockTimeoutSeconds;
    // An interruption stops the statement the engine is running, from the watcher's thread.
    soci::session* session = FImpl->Session.get();
    // The callback holds a plain pointer to the session, so it must be removed before the session
    // goes. fb_cancel_raise makes the running call fail, and the thread waiting on it then finds
    // the interruption through Interrompido.
    FImpl->Cancelamento = RegistrarCancelamento([session] {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &BancoDe(*session), fb_cancel_raise);
    });
}

Connection::~Connection() {
    // First of all, so that no interruption reaches for a session being taken apart.
    RemoverCancelamento(FImpl->Cancelamento);
    // The statements are dropped while the attachment is still there to free them.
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
    // The question serves only to learn whether the attachment still answers; the reply itself is
    // not used.
    char item = isc_info_attachment_id;
    char buffer[16];
    if (isc_database_info(status, &BancoDe(session), 1, &item, sizeof buffer, buffer)) (void)FImpl->Session.release();
}

// Does nothing when a transaction is already open.
void Connection::Begin() { FImpl->GarantirTransacao(); }

// Read when the next transaction starts; one already open keeps the mode it began with.
void Connection::SetSomenteLeitura(bool on) { FImpl->SomenteLeitura = on; }

void Connection::Commit() {
    try {
        VerificarInterrupcao(); // nothing of an interrupted run is committed
        // Ending the transaction leaves SOCI's handle at zero, so the next statement starts a new
        // one through GarantirTransacao.
        FImpl->Session->commit();
    } catch (...) {
        RethrowAsDatabaseError("COMMIT");
    }
}

void Connection::Rollback() {
    try {
        // No interruption check here, unlike in Commit: an interrupted run must still be able to
        // undo its work.
        FImpl->Session->rollback();
    } catch (...) {
        RethrowAsDatabaseError("ROLLBACK");
    }
}

std::shared_ptr<PreparedStatement> Connection::Prepare(const ParsedSql& sql, bool cache) {
    if (cache) {
        auto found = FImpl->Index.find(sql.Text);
        if (found != FImpl->Index.end()) {
            // The entry moves to the front without being copied, so the iterator in the index
            // stays right.
            FImpl->Lru.splice(FImpl->Lru.begin(), FImpl->Lru, found->second);
            // Those who ask for the same text share one statement and its single cursor: running
            // it again closes a read still under way. Passing cache as false gives a statement of
            // one's own.
            return found->second->second;
        }
    }
    std::shared_ptr<PreparedStatement> prepared;
    try {
        // The engine prepares a statement within a transaction, so one must be open even before
        // anything runs.
        FImpl->GarantirTransacao();
        prepared = std::make_shared<PreparedStatement>(*FImpl->Session, sql);
    } catch (...) {
        RethrowAsDatabaseError(sql.Text);
    }
    // Reached only when the preparation worked, so a text the engine refused is not remembered.
    if (cache) {
        FImpl->Lru.emplace_front(sql.Text, prepared);
        FImpl->Index[sql.Text] = FImpl->Lru.begin();
        if (FImpl->Lru.size() > CacheCapacity) {
            // The index entry goes first, because its key is read from the list entry removed
            // next. A caller still holding the evicted statement keeps it alive through its
            // shared_ptr.
            FImpl->Index.erase(FImpl->Lru.back().first);
            FImpl->Lru.pop_back();
        }
    }
    return prepared;
}

long long Connection::Run(PreparedStatement& statement, ValoresRef values, SQLDataSet* out, bool contar) {
    try {
        VerificarInterrupcao();
        // A prepared statement outlasts the transaction it was prepared in, so after a commit this
        // starts the one it will run in.
        FImpl->GarantirTransacao();
        return statement.Run(values, out, contar);
    } catch (...) {
        RethrowAsDatabaseError(statement.Sql().Text);
    }
}

// Passes pointers to the caller's values, which must stay in place until the call returns; no
// Value is copied on the way.
long long Connection::Run(PreparedStatement& statement, const Values& values, SQLDataSet* out) {
    std::vector<const Value*> refs;
    refs.reserve(values.size());
    for (const Value& v : values) refs.push_back(&v);
    return Run(statement, refs, out);
}

void Connection::Open(PreparedStatement& statement, ValoresRef values) {
    try {
        VerificarInterrupcao();
        FImpl->GarantirTransacao();
        statement.Executar(values);
    } catch (...) {
        // Fechar cannot throw, so the exception in flight reaches the conversion below intact.
        statement.Fechar();
        RethrowAsDatabaseError(statement.Sql().Text);
    }
}

bool Connection::Fetch(PreparedStatement& statement, Values& row) {
    try {
        // No transaction is started here: a cursor lives in the one it was opened in, and a new
        // one would not bring it back.
        return statement.Proxima(&row);
    } catch (...) {
        statement.Fechar();
        RethrowAsDatabaseError(statement.Sql().Text);
    }
}

void Connection::Close(PreparedStatement& statement) noexcept { statement.Fechar(); }

const std::vector<SQLColumn>& Connection::Columns(const PreparedStatement& statement) { return statement.Columns(); }

std::vector<Connection::DeclaracaoParametro> Connection::ParamDeclarations(const PreparedStatement& statement) {
    return statement.Declaracoes();
}

// Run as it stands: the text is not parsed for parameters, so a block's ":VARIAVEL" stays its own.
void Connection::ExecuteRaw(const std::string& sql) {
    // Prepares and runs in a single call, past the cache. It takes no parameters and returns no
    // rows.
    try {
        VerificarInterrupcao();
        FImpl->GarantirTransacao();
        ISC_STATUS_ARRAY status{};
        if (isc_dsql_execute_immediate(status, &BancoDe(*FImpl->Session), &TransacaoDe(*FImpl->Session), 0,
                                       sql.c_str(), SQL_DIALECT_V6, nullptr))
            Falha(status, sql);
    } catch (...) {
        RethrowAsDatabaseError(sql);
    }
}

void Connection::ClearCache() {
    // The index is emptied first, so it does not hold iterators to entries already gone.
    FImpl->Index.clear();
    FImpl->Lru.clear();
}

std::size_t Connection::CacheSize() const { return FImpl->Lru.size(); }

void PrepararNomeArquivo(const std::string& path) {
    if (!IsValidUtf8(path))
        throw Exception("O caminho do banco de dados tem caracteres que não são UTF-8: renomeie a pasta ou o arquivo.");
    bool ascii = true;
    // Looks for a byte of 0x80 or more, which in UTF-8 means a character outside ASCII.
    for (char c : path) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // The engine reads a file name in the program's character type and converts it to UTF-8; in
    // the "C" locale an accented name cannot be converted. The names are UTF-8 already. The client
    // keeps the conversion of its first attachment for the whole process, so the character type is
    // set before any attachment, with or without accents.
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::string_view(codeset) == "UTF-8") return;
    // Takes the first locale the system has; setlocale returns null and changes nothing for one
    // that is missing. Only LC_CTYPE changes, so numbers and dates keep their format. The setting
    // belongs to the whole process.
    for (const char* locale : {"C.UTF-8", "C.utf8", "pt_BR.UTF-8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, locale)) return;
    // A plain name needs no conversion, so a system without a UTF-8 locale can still open it.
    if (ascii) return;
    throw Exception(fmt::format("O caminho do banco de dados {} tem letras acentuadas, e este sistema não tem uma "
                                "configuração regional UTF-8 para abri-lo: use um caminho sem acentos.",
                                path));
}

void CreateDatabaseFile(const std::string& path, const std::optional<Credentials>& credentials) {
    PrepararNomeArquivo(path);
    // A quote inside the text is doubled, or it would end the literal early: d'agua.fdb becomes
    // 'd''agua.fdb'.
    auto literal = [](const std::string& text) { return "'" + ReplaceAll(text, "'", "''") + "'"; };
    std::string sql = fmt::format("CREATE DATABASE {} USER {}", literal(path),
                                  literal(credentials ? credentials->User : std::string("SYSDBA")));
    if (credentials && !credentials->Password.empty()) sql += " PASSWORD " + literal(credentials->Password);
    sql += " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status{};
    // Both handles start at zero because there is no database yet; CREATE DATABASE fills the first
    // with an attachment to the new one.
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
    // Creating a database leaves the program attached to it; this lets it go, so a Connection can
    // be opened afterwards.
    isc_detach_database(status, &db);
}

void BackupServidor(const std::string& service, const Credentials& credentials, const std::string& file) {
    // "host[/port]:path": the server's service manager, and the database as the server names it.
    const std::size_t colon = service.find(':');
    if (colon == std::string::npos) throw Exception("Banco de dados sem servidor: não há cópia pelo servidor a fazer");
    // The text is cut at the first colon only. "srv/3050:/dados/a.fdb" gives
    // "srv/3050:service_mgr" and "/dados/a.fdb", and a colon inside the server's path, as in
    // "srv:C:\\dados\\a.fdb", stays in the path.
    const std::string manager = service.substr(0, colon) + ":service_mgr";
    const std::string banco = service.substr(colon + 1);
    // Writes a tag, a length of one byte and the text, cut at the 255 bytes that length can
    // express.
    auto curto = [](std::vector<char>& out, char tag, const std::string& text) {
        out.push_back(tag);
        out.push_back(char(std::min<std::size_t>(text.size(), 255)));
        out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(std::min<std::size_t>(text.size(), 255)));
    };
    // The same with a length of two bytes, lowest first: 300 bytes are announced as 44, 1. The
    // service's arguments use this form, the attachment's the short one.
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
    // Leaves by throwing. The status is read before the service is detached, and the detach
    // reports into its own vector, so the cause of the failure is not overwritten.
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
    // The server writes this file itself, so the path is one on the server's machine.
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
        // The bytes are made unsigned before being joined: 200 held in a signed char would be -56
        // and spoil the length. The text of the line is not kept; a length of 0 means the work has
        // ended.
        const unsigned length = static_cast<unsigned char>(buffer[1]) | (static_cast<unsigned char>(buffer[2]) << 8);
        if (length == 0) break;
    }
    // Only the successful path arrives here; in the others falha has detached already.
    isc_service_detach(status, &svc);
}

} // namespace kestro::db::detail
