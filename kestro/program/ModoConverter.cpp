// The conversion as a person runs it. A local file is never changed in place: a new database is
// built under a temporary name, an existing one is converted in a copy; either takes the real
// name only when complete, so a conversion killed at any point leaves the database as it was.
// The file as it was before an upgrade is kept beside it as the backup. Through a server the
// database is converted in place, after a backup made by the server.
#include "kestro/app/Context.h"
#include "kestro/core/Clock.h"
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/db/Database.h"
#include "kestro/db/Schema.h"
#include "kestro/program/BancoPrograma.h"
#include "kestro/program/Modos.h"

#include <fmt/format.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestro::program {

namespace fs = std::filesystem;

namespace {

// The work file of a conversion beside the database, so that the final rename stays on one disk.
fs::path Temporario(const fs::path& banco) { return fs::path(banco.string() + ".convertendo"); }

fs::path NomeCopia(const fs::path& banco) {
    const std::time_t agora = std::time(nullptr);
    std::tm tm{};
    localtime_r(&agora, &tm);
    char marca[32];
    std::strftime(marca, sizeof marca, "%Y%m%d-%H%M%S", &tm);
    fs::path copia = banco.parent_path() / (banco.stem().string() + ".antes-da-conversao-" + marca +
                                            banco.extension().string());
    for (int n = 2; fs::exists(copia); ++n)
        copia = banco.parent_path() / (banco.stem().string() + ".antes-da-conversao-" + marca + "-" +
                                       std::to_string(n) + banco.extension().string());
    return copia;
}

// The file's data on the disk before it takes the database's name.
void Sincronizar(const fs::path& arquivo) {
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string TextoErroSistema(const std::error_code& ec) { return DescreverErroSistema(ec.value()); }

// Held for the whole conversion of a local file: a second conversion of the same database is
// told one is running instead of removing the first one's work file under it.
class TravaConversao {
public:
    explicit TravaConversao(const fs::path& banco) : FCaminho(banco.string() + ".convertendo.trava") {
        for (;;) {
            FFd = ::open(FCaminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (FFd < 0)
                throw Exception(fmt::format("Não foi possível preparar a conversão do banco de dados {}: {}. Nada "
                                            "foi alterado.",
                                            banco.string(), DescreverErroSistema(errno)));
            if (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
                const int erro = errno;
                ::close(FFd);
                FFd = -1;
                if (erro == EWOULDBLOCK)
                    throw Exception(fmt::format("Uma conversão do banco de dados {} já está em andamento em outro "
                                                "programa. Aguarde o término dela; nada foi alterado por esta.",
                                                banco.string()));
                throw Exception(fmt::format("Não foi possível preparar a conversão do banco de dados {}: {}. Nada "
                                            "foi alterado.",
                                            banco.string(), DescreverErroSistema(erro)));
            }
            // The one that held it last may have removed the file before this one got the lock.
            struct stat aberto {}, nome {};
            if (::fstat(FFd, &aberto) == 0 && ::stat(FCaminho.c_str(), &nome) == 0 && aberto.st_ino == nome.st_ino &&
                aberto.st_dev == nome.st_dev)
                return;
            ::close(FFd);
        }
    }
    ~TravaConversao() {
        ::unlink(FCaminho.c_str()); // while still held: no one else has it under this name
        ::close(FFd);
    }
    TravaConversao(const TravaConversao&) = delete;
    TravaConversao& operator=(const TravaConversao&) = delete;

private:
    std::string FCaminho;
    int FFd = -1;
};

int Relatar(Sessao& s, const std::string& banco, int aplicadas, const std::string& copia) {
    if (aplicadas == 0) {
        s.Out << fmt::format("O banco de dados {} já está convertido.\n", banco);
        return 0;
    }
    s.Out << fmt::format("Banco de dados {} convertido: {} etapa{} aplicada{}.\n", banco, aplicadas,
                         aplicadas == 1 ? "" : "s", aplicadas == 1 ? "" : "s");
    if (!copia.empty())
        s.Out << fmt::format("O banco como estava antes da conversão foi guardado em {}. Para voltar a ele, feche o "
                             "programa em todas as estações e copie esse arquivo sobre {}.\n",
                             copia, banco);
    return 0;
}

int Aplicar(Sessao& s, bool noLugar = false) {
    // In place (through a server) every step committed stays: an interruption says how far it got.
    int aplicadas = 0;
    const int pendentes = noLugar ? db::EtapasPendentes(s.Db, db::EmbeddedSchemaSteps()) : 0;
    kestro::AnotarGravado("");
    auto depoisDaEtapa = [&](const db::SchemaStep&) {
        if (!noLugar) return;
        ++aplicadas;
        kestro::AnotarGravado(fmt::format("Etapas da conversão aplicadas antes da interrupção: {} de {}; o banco de "
                                          "dados está numa etapa intermediária e a próxima conversão continua dela.",
                                          aplicadas, pendentes));
    };
    return db::Converter(s.Db, [&] {
        try {
            s.Ctx.ExecutarDepoisConverter();
        } catch (const EInterrompido&) {
            throw;
        } catch (const std::exception& e) {
            throw Exception(fmt::format("O banco de dados foi convertido, mas a rotina de depois da conversão "
                                        "falhou: {}",
                                        e.what()));
        }
    }, depoisDaEtapa);
}

int ConverterLocal(Sessao& s, const fs::path& banco) {
    const fs::path temporario = Temporario(banco);
    db::Database::VerificarCaminho(temporario.string()); // before any folder or file is made
    std::error_code ec;
    if (!banco.parent_path().empty()) fs::create_directories(banco.parent_path(), ec);
    TravaConversao trava(banco);
    fs::remove(temporario, ec); // what a conversion killed before left: never complete
    const bool novo = !fs::exists(banco);
    if (!novo) {
        // Refused before any copy is made; the file is closed again so that it can be copied whole.
        AbrirBancoCriando(s.Db, banco.string());
        db::VerificarConvertivel(s.Db, db::EmbeddedSchemaSteps());
        const int pendentes = db::EtapasPendentes(s.Db, db::EmbeddedSchemaSteps());
        if (pendentes == 0) {
            db::Converter(s.Db); // records nothing new: checks the version table
            return Relatar(s, banco.string(), 0, "");
        }
        s.Db.Close();
        if (!fs::copy_file(banco, temporario, fs::copy_options::overwrite_existing, ec))
            throw Exception(fmt::format("Não foi possível copiar o banco de dados {} para convertê-lo: {}. Nada foi "
                                        "alterado.",
                                        banco.string(), TextoErroSistema(ec)));
    }
    int aplicadas = 0;
    try {
        s.Db.Open(temporario.string());
        aplicadas = Aplicar(s);
        s.Db.Close();
    } catch (const EInterrompido&) {
        s.Db.Close();
        fs::remove(temporario, ec);
        throw;
    } catch (const std::exception& e) {
        s.Db.Close();
        fs::remove(temporario, ec);
        // The work was a copy: the database itself never changed, so there is nothing to restore.
        throw Exception(fmt::format("{}\n{}", e.what(),
                                    novo ? fmt::format("Nenhum banco de dados foi criado em {}.", banco.string())
                                         : fmt::format("O banco de dados {} não foi alterado: a conversão foi feita "
                                                       "numa cópia, que foi descartada.",
                                                       banco.string())));
    }
    Sincronizar(temporario);
    std::string copia;
    if (!novo) {
        // The file as it was becomes the backup: a second name for it, or a copy where the disk
        // cannot give one. Only then does the converted copy take its place, in one step.
        const fs::path destino = NomeCopia(banco);
        fs::create_hard_link(banco, destino, ec);
        if (ec && !fs::copy_file(banco, destino, ec)) {
            fs::remove(temporario);
            throw Exception(fmt::format("Não foi possível guardar a cópia de segurança do banco de dados {}: {}. "
                                        "Nada foi alterado.",
                                        banco.string(), TextoErroSistema(ec)));
        }
        copia = destino.string();
    }
    fs::rename(temporario, banco, ec);
    if (ec) {
        fs::remove(temporario);
        throw Exception(fmt::format("Não foi possível gravar o banco de dados convertido em {}: {}. O banco não foi "
                                    "alterado.",
                                    banco.string(), TextoErroSistema(ec)));
    }
    s.Db.Open(banco.string()); // what the program holds at the end is the converted database
    return Relatar(s, banco.string(), aplicadas, copia);
}

int ConverterServidor(Sessao& s, const std::string& texto) {
    AbrirBancoCriando(s.Db, texto);
    const auto& etapas = db::EmbeddedSchemaSteps();
    db::VerificarConversaoLivre(s.Db); // before a backup is asked of the server for nothing
    db::VerificarConvertivel(s.Db, etapas);
    const bool temDados = !db::RecordedSchemaSteps(s.Db).empty();
    std::string copia;
    if (temDados && db::EtapasPendentes(s.Db, etapas) > 0) {
        // On the server, beside the database, made by the server itself before any step runs.
        const std::string servico = s.Db.ConnectionText();
        const std::size_t colon = servico.find(':');
        copia = NomeCopia(fs::path(servico.substr(colon + 1))).replace_extension(".fbk").string();
        s.Db.BackupPeloServidor(copia);
    }
    try {
        return Relatar(s, s.Db.ConnectionText(), Aplicar(s, true), "");
    } catch (const EInterrompido&) {
        throw;
    } catch (const std::exception& e) {
        if (copia.empty()) throw;
        throw Exception(fmt::format("{}\nA cópia de segurança feita pelo servidor antes da conversão está em {} (no "
                                    "servidor). Para restaurá-la, pare o uso do banco em todas as estações e, no "
                                    "servidor, execute: gbak -rep {} {} -user USUARIO -password SENHA",
                                    e.what(), copia, copia, texto.substr(texto.find(':') + 1)));
    }
}

} // namespace

int ModoConverter(Sessao& s) {
    // The after-conversion hook may reach plug-in classes by name.
    CarregarPlugins(s);
    const std::string texto = BancoPrograma(s.Opcoes);
    try {
        const db::ConnectionTarget alvo = db::ParseConnectionText(texto);
        return alvo.Remote ? ConverterServidor(s, texto) : ConverterLocal(s, fs::path(alvo.Service));
    } catch (const EInterrompido&) {
        s.Err << MensagemInterrupcao() << '\n';
        return CodigoInterrupcao();
    } catch (const fs::filesystem_error& e) {
        s.Err << fmt::format("Falha na conversão do banco de dados: {} ({}). Nada foi alterado.\n",
                             TextoErroSistema(e.code()), e.path1().string());
        return 1;
    } catch (const std::exception& e) {
        s.Err << e.what() << '\n';
        return 1;
    }
}

} // namespace kestro::program
