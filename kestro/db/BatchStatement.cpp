#include "kestro/db/BatchStatement.h"

#include "kestro/core/Exception.h"
#include "kestro/core/Text.h"
#include "kestro/db/Connection.h"
#include "kestro/db/Database.h"
#include "kestro/db/ParamNomes.h"
#include "kestro/db/SqlKind.h"
#include "kestro/db/Statement.h"
#include "kestro/db/Transaction.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>

namespace kestro::db {

namespace {

// What one block may carry. The engine refuses a request of more than 255 table references and a
// message past 64 KB (a statement with subqueries takes more references, and a block refused for
// its size is halved, see Localizar). Past a dozen or so rows a larger block costs the engine more
// per row, not less: 16 rows cost as much per row as the engine's own loop of inserts, within a
// tenth or two.
constexpr std::size_t MaxLinhas = 16;
constexpr std::size_t MaxParametros = 8000;
constexpr std::size_t MaxBytes = 60000;

} // namespace

BatchStatement::BatchStatement(Database& db, const std::string& sql)
    : FDb(db), FSql(ParseSql(sql)), FNomes(FSql.Distinct) {
    if (detail::IsQuery(FSql.Text) || detail::IsDdl(FSql.Text))
        throw Exception("Só instruções que gravam (insert, update, delete) vão em lote");
    // A block holds statements one after another: a ";" of the text's own would end it early.
    while (!FSql.Text.empty() && (FSql.Text.back() == ';' || std::isspace(static_cast<unsigned char>(FSql.Text.back()))))
        FSql.Text.pop_back();
    for (const auto& name : FSql.Occurrences) FDistintoDaOcorrencia.push_back(IndiceParametro(FNomes, name));
    FAtual.assign(FNomes.size(), Value());
    FDefinido.assign(FNomes.size(), false);
}

BatchStatement::~BatchStatement() = default;

std::size_t BatchStatement::ParamIndex(std::string_view name) const { return IndiceParametro(FNomes, name); }

void BatchStatement::SetParam(std::size_t index, Value value) {
    if (index >= FAtual.size()) throw Exception(fmt::format("Parâmetro {} não existe na instrução SQL", index + 1));
    FAtual[index] = std::move(value);
    FDefinido[index] = true;
}

void BatchStatement::SetParam(std::string_view name, Value value) { SetParam(ParamIndex(name), std::move(value)); }

void BatchStatement::AddRow() {
    for (std::size_t i = 0; i < FDefinido.size(); ++i)
        if (!FDefinido[i]) throw Exception(fmt::format("Parâmetro {} sem valor", FNomes[i]));
    if (FNomes.empty()) ++FLinhasSemValores;
    FLinhas.insert(FLinhas.end(), FAtual.begin(), FAtual.end());
}

void BatchStatement::Limpar() {
    FLinhas.clear();
    FLinhasSemValores = 0;
    FTemAntes = false;
}

std::size_t BatchStatement::RowsPerBlock() {
    Preparar();
    return FPorBloco;
}

void BatchStatement::Preparar() {
    if (FPreparado) return;
    FDb.Prepare(FSql, FUnico);
    std::shared_ptr<detail::PreparedStatement> unico = FUnico.lock();
    if (!detail::Connection::Columns(*unico).empty())
        throw Exception("Só instruções sem resultado vão em lote: tire o \"returning\"");
    const auto declaracoes = detail::Connection::ParamDeclarations(*unico);
    FTipos.assign(FNomes.size(), std::string());
    std::vector<bool> visto(FNomes.size(), false);
    std::size_t bytes = 0;
    bool declaravel = true;
    for (std::size_t o = 0; o < FDistintoDaOcorrencia.size(); ++o) {
        const std::size_t d = FDistintoDaOcorrencia[o];
        if (visto[d]) continue;
        visto[d] = true;
        FTipos[d] = declaracoes[o].Tipo;
        bytes += std::size_t(declaracoes[o].Bytes);
        declaravel = declaravel && !FTipos[d].empty();
    }
    FPorBloco = 1;
    if (declaravel) {
        std::size_t n = MaxLinhas;
        if (!FNomes.empty()) n = std::min(n, MaxParametros / FNomes.size());
        if (bytes > 0) n = std::min(n, MaxBytes / bytes);
        FPorBloco = std::max<std::size_t>(n, 1);
    }
    FPreparado = true;
}

namespace {

// A statement's text with each of its marks as the block's variable `nome(o)` of occurrence o.
template <class Nome> std::string ComVariaveis(const ParsedSql& sql, Nome&& nome) {
    std::string out;
    std::size_t desde = 0;
    for (std::size_t o = 0; o < sql.Marks.size(); ++o) {
        out.append(sql.Text, desde, sql.Marks[o] - desde);
        out += ":" + nome(o);
        desde = sql.Marks[o] + 1;
    }
    out.append(sql.Text, desde, std::string::npos);
    return out;
}

const Value Nulo;

} // namespace

// A few block sizes serve every count of rows: a block runs only its first N rows.
std::size_t BatchStatement::Capacidade(std::size_t linhas) const {
    for (std::size_t c = 4; c < FPorBloco; c *= 4)
        if (linhas <= c) return c;
    return FPorBloco;
}

BatchStatement::Bloco& BatchStatement::BlocoDe(std::size_t capacidade, bool comAntes) {
    auto [it, novo] = FBlocos.try_emplace({capacidade, comAntes});
    if (!novo) return it->second;
    // The texts of the blocks are built once for the process: a writer makes a batch per asset.
    static std::mutex guarda;
    static std::map<std::string, std::shared_ptr<const ParsedSql>> textos;
    std::string chave = FSql.Text;
    for (const auto& t : FTipos) chave += "\x01" + t;
    if (comAntes) {
        chave += "\x03" + FAntes.Text;
        for (const auto& t : FTiposAntes) chave += "\x01" + t;
    }
    chave += "\x02" + std::to_string(capacidade);
    {
        std::lock_guard<std::mutex> lock(guarda);
        if (auto t = textos.find(chave); t != textos.end()) {
            it->second.Sql = t->second;
            return it->second;
        }
    }
    auto sql = std::make_shared<ParsedSql>();
    std::vector<std::string> cabecalho;
    std::string corpo;
    if (comAntes) {
        for (std::size_t o = 0; o < FTiposAntes.size(); ++o) {
            cabecalho.push_back(fmt::format("A{} {} = ?", o, FTiposAntes[o]));
            sql->Occurrences.push_back(FAntes.Occurrences[o]);
        }
        corpo += ComVariaveis(FAntes, [](std::size_t o) { return fmt::format("A{}", o); }) + ";\n";
    }
    cabecalho.push_back("N INTEGER = ?");
    sql->Occurrences.push_back("N");
    const std::size_t nd = FNomes.size();
    for (std::size_t r = 0; r < capacidade; ++r) {
        for (std::size_t d = 0; d < nd; ++d) {
            cabecalho.push_back(fmt::format("P{}_{} {} = ?", r, d, FTipos[d]));
            sql->Occurrences.push_back(FNomes[d]);
        }
        // The row's statement with each of its marks as the block's variable of that row.
        corpo += fmt::format("IF (:N > {}) THEN ", r);
        corpo += ComVariaveis(FSql, [&](std::size_t o) { return fmt::format("P{}_{}", r, FDistintoDaOcorrencia[o]); });
        corpo += ";\n";
    }
    sql->Text = "EXECUTE BLOCK (" + Join(cabecalho, ", ") + ") AS BEGIN\n" + corpo + "END";
    sql->Original = sql->Text;
    sql->Distinct = FNomes;
    std::lock_guard<std::mutex> lock(guarda);
    if (textos.size() > 512) textos.clear();
    textos.emplace(std::move(chave), sql);
    it->second.Sql = std::move(sql);
    return it->second;
}

void BatchStatement::Before(const std::string& sql, const NamedParams& params) {
    FAntes = ParseSql(sql);
    if (detail::IsQuery(FAntes.Text) || detail::IsDdl(FAntes.Text))
        throw Exception("Só instruções que gravam (insert, update, delete) vão antes de um lote");
    while (!FAntes.Text.empty() &&
           (FAntes.Text.back() == ';' || std::isspace(static_cast<unsigned char>(FAntes.Text.back()))))
        FAntes.Text.pop_back();
    FValoresAntes = BindValues(FAntes, Params(params));
    FDb.Prepare(FAntes, FAntesPreparado);
    FTiposAntes.clear();
    for (const auto& d : detail::Connection::ParamDeclarations(*FAntesPreparado.lock())) FTiposAntes.push_back(d.Tipo);
    FTemAntes = true;
}

void BatchStatement::RodarAntes() {
    std::vector<const Value*> valores;
    for (const Value& v : FValoresAntes) valores.push_back(&v);
    FDb.RunPrepared(FAntes, FAntesPreparado, valores, nullptr, false);
}

void BatchStatement::RodarBloco(std::size_t inicio, std::size_t linhas, bool comAntes) {
    const std::size_t capacidade = Capacidade(linhas);
    Bloco& bloco = BlocoDe(capacidade, comAntes);
    const std::size_t nd = FNomes.size();
    const Value quantas(static_cast<long long>(linhas));
    std::vector<const Value*> valores;
    valores.reserve(capacidade * nd + 1 + (comAntes ? FValoresAntes.size() : 0));
    if (comAntes)
        for (const Value& v : FValoresAntes) valores.push_back(&v);
    valores.push_back(&quantas);
    for (std::size_t r = 0; r < capacidade; ++r)
        for (std::size_t d = 0; d < nd; ++d) valores.push_back(r < linhas ? &FLinhas[(inicio + r) * nd + d] : &Nulo);
    FDb.RunPrepared(*bloco.Sql, bloco.Prepared, valores, nullptr, false);
}

void BatchStatement::RodarLinha(std::size_t linha) {
    const std::size_t nd = FNomes.size();
    std::vector<const Value*> valores;
    valores.reserve(FDistintoDaOcorrencia.size());
    for (std::size_t d : FDistintoDaOcorrencia) valores.push_back(&FLinhas[linha * nd + d]);
    FDb.RunPrepared(FSql, FUnico, valores, nullptr, false);
}

void BatchStatement::Nomear(const std::exception& e, std::size_t linha) const {
    NamedParams valores;
    for (std::size_t d = 0; d < FNomes.size(); ++d) valores.push_back({FNomes[d], FLinhas[linha * FNomes.size() + d]});
    const std::string params = GetParamNomesValues(valores);
    const std::string onde =
        fmt::format("\nLinha {} de {} do lote{}", linha + 1, Pending(), params.empty() ? "" : ": " + params);
    RelancarComLocal(e, onde, &FSql.Original);
}

// A block failed and left nothing: its rows go one by one, so the one at fault is named. When
// none fails the block itself was too much for the engine, and the next ones are smaller.
void BatchStatement::Localizar(std::size_t inicio, std::size_t linhas, bool comAntes) {
    Savepoint uma(FDb);
    if (comAntes) RodarAntes(); // its own failure is its own
    for (std::size_t r = inicio; r < inicio + linhas; ++r) {
        try {
            RodarLinha(r);
        } catch (const std::exception& e) {
            if (ErroGeral(e)) throw;
            Nomear(e, r);
        }
    }
    uma.Release();
    FPorBloco = std::max<std::size_t>(1, FPorBloco / 2);
}

void BatchStatement::Flush() {
    const std::size_t total = Pending();
    if (total == 0 && !FTemAntes) return;
    try {
        Preparar();
        // One statement is all or nothing by itself: the rows of one block, with the statement
        // before them in it. More take a savepoint, the statement before going first on its own.
        const bool emBlocos = FPorBloco > 1;
        const bool umaInstrucao = total == 0 || (emBlocos ? total <= FPorBloco : total == 1 && !FTemAntes);
        std::optional<Savepoint> todas;
        if (!umaInstrucao) todas.emplace(FDb);
        const bool antesNoBloco = FTemAntes && umaInstrucao && total > 0;
        if (FTemAntes && !antesNoBloco) RodarAntes();
        std::size_t inicio = 0;
        while (inicio < total) {
            const std::size_t linhas = std::min(total - inicio, std::max<std::size_t>(FPorBloco, 1));
            const bool comAntes = antesNoBloco && inicio == 0;
            try {
                if (linhas == 1 && !comAntes) RodarLinha(inicio);
                else RodarBloco(inicio, linhas, comAntes);
            } catch (const std::exception& e) {
                if (ErroGeral(e)) throw;
                if (linhas == 1 && !comAntes) Nomear(e, inicio);
                Localizar(inicio, linhas, comAntes);
            }
            inicio += linhas;
        }
        if (todas) todas->Release();
    } catch (...) {
        Limpar();
        throw;
    }
    Limpar();
}

} // namespace kestro::db
