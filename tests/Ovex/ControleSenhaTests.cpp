// Users and passwords on a converted database: what is stored, who gets in, and that every failed
// login looks the same.
#include "kestro/core/Exception.h"
#include "kestro/core/Interrupcao.h"
#include "kestro/db/Database.h"
#include "kestro/program/ControleSenha.h"
#include "support/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using kestro::program::ControleSenha;

namespace {

class ControleSenhaTest : public ovex::test::DatabaseFixture {
protected:
    void SetUp() override {
        ControleSenha::SetHashRapidoParaTestes(true);
        DatabaseFixture::SetUp();
    }
    void TearDown() override {
        DatabaseFixture::TearDown();
        ControleSenha::SetHashRapidoParaTestes(true);
    }
    std::string Resumo(std::int64_t codigo) {
        return Db().PegarValorCampo("USUARIOSENHA", "RESUMOSENHA", "CODIGOUSUARIO = :C", {{"C", codigo}}).AsString();
    }
};

} // namespace

TEST_F(ControleSenhaTest, CreatedUserLogsInByNameIgnoringCase) {
    ControleSenha controle(Db());
    EXPECT_FALSE(controle.ExisteUsuario());
    Db().ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (7, 'outro')");

    auto r = controle.CriarOuAlterarUsuario("  joão  ", "senha-boa-1");
    EXPECT_TRUE(r.Criado);
    EXPECT_EQ(r.Codigo, 8); // after the highest code of the suite's users
    EXPECT_TRUE(controle.ExisteUsuario());

    const std::string resumo = Resumo(r.Codigo);
    EXPECT_EQ(resumo.rfind("$argon2id$", 0), 0u) << resumo;
    EXPECT_EQ(resumo.find("senha-boa-1"), std::string::npos);

    for (const char* nome : {"joão", "JOÃO", " João"}) {
        auto user = controle.Autenticar(nome, "senha-boa-1");
        ASSERT_TRUE(user) << nome;
        EXPECT_EQ(user->Codigo, 8);
        EXPECT_EQ(user->Nome, "joão");
    }
    // The first user created administers the database; the ones after are granted their rights.
    const auto admin = [&](std::int64_t c) {
        return Db().PegarValorCampo("USUARIO", "ADMINISTRADOR", "CODIGOUSUARIO = :C", {{"C", c}}).AsInteger();
    };
    EXPECT_EQ(admin(8), 1);
    EXPECT_EQ(admin(7), 0);
    EXPECT_EQ(admin(controle.CriarOuAlterarUsuario("maria", "senha-boa-2").Codigo), 0);
}

TEST_F(ControleSenhaTest, EveryFailedLoginIsTheSameNothing) {
    ControleSenha controle(Db());
    controle.SetEspera([](std::chrono::milliseconds) {}); // the growing delay has its own test
    controle.CriarOuAlterarUsuario("maria", "senha-da-maria");
    // A user of the suite who never got a password here.
    Db().ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (50, 'semsenha')");

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"maria", "senha-da-Maria"}, {"maria", ""}, {"maria", "senha-da-maria "}, {"ninguem", "senha-da-maria"},
        {"semsenha", ""},            {"", ""},      {std::string(30, 'm'), "x"},
    };
    for (const auto& [nome, senha] : cases) EXPECT_FALSE(controle.Autenticar(nome, senha)) << nome << "/" << senha;
    EXPECT_TRUE(controle.Autenticar("maria", "senha-da-maria"));
}

TEST_F(ControleSenhaTest, NewPasswordReplacesTheOldOneForTheSameUser) {
    ControleSenha controle(Db());
    Db().ExecutarSQLDireto("INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO) VALUES (5, 'Carlos')");
    auto first = controle.CriarOuAlterarUsuario("carlos", "primeira-senha");
    EXPECT_FALSE(first.Criado);
    EXPECT_EQ(first.Codigo, 5);
    auto second = controle.CriarOuAlterarUsuario("CARLOS", "segunda-senha");
    EXPECT_FALSE(second.Criado);
    EXPECT_EQ(second.Codigo, 5);
    EXPECT_FALSE(controle.Autenticar("carlos", "primeira-senha"));
    EXPECT_TRUE(controle.Autenticar("carlos", "segunda-senha"));
    EXPECT_EQ(Db().PegarValorCampo("USUARIO", "COUNT(*)", "").AsInteger(), 1);
}

TEST_F(ControleSenhaTest, RefusesBadNamesAndShortPasswordsWritingNothing) {
    ControleSenha controle(Db());
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"   ", "senha-boa-1", "Informe o nome do usuário"},
        {std::string(21, 'a'), "senha-boa-1", "no máximo 20 caracteres"},
        {"ana\tmaria", "senha-boa-1", "caracteres de controle"},
        {"ana", "curta12", "pelo menos 8 caracteres"},
        {"ana", "çãõéíóúâ", ""}, // eight characters in sixteen bytes: accepted
    };
    for (const auto& [nome, senha, message] : cases) {
        std::string what;
        try {
            controle.CriarOuAlterarUsuario(nome, senha);
        } catch (const kestro::Exception& e) {
            what = e.what();
        }
        if (message.empty()) {
            EXPECT_EQ(what, "") << nome;
        } else {
            EXPECT_NE(what.find(message), std::string::npos) << nome << " gave: " << what;
        }
        EXPECT_EQ(what.find(senha), std::string::npos);
    }
    EXPECT_EQ(Db().PegarValorCampo("USUARIO", "COUNT(*)", "").AsInteger(), 1);
}

TEST_F(ControleSenhaTest, LoginRenewsAHashMadeWithTheTestSetting) {
    ControleSenha controle(Db());
    auto r = controle.CriarOuAlterarUsuario("rita", "senha-da-rita");
    const std::string fraco = Resumo(r.Codigo);
    ControleSenha::SetHashRapidoParaTestes(false);
    ASSERT_TRUE(controle.Autenticar("rita", "senha-da-rita"));
    const std::string renovado = Resumo(r.Codigo);
    EXPECT_NE(renovado, fraco);
    EXPECT_NE(renovado.find("m=65536,t=2"), std::string::npos) << renovado; // libsodium's interactive limits
    EXPECT_TRUE(controle.Autenticar("rita", "senha-da-rita"));
    EXPECT_EQ(Resumo(r.Codigo), renovado); // already strong: left alone
}

// Failed logins for a name, known user or not, are recorded with their time and make every next
// try of that name wait longer; a right login clears them.
TEST_F(ControleSenhaTest, RepeatedFailuresMeetAGrowingDelayRecordedWithTheTime) {
    ControleSenha controle(Db());
    controle.CriarOuAlterarUsuario("maria", "senha-da-maria");
    std::vector<long long> esperas;
    controle.SetEspera([&](std::chrono::milliseconds t) { esperas.push_back(t.count()); });
    for (const char* nome : {"maria", "ninguem"}) {
        SCOPED_TRACE(nome);
        esperas.clear();
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(controle.Autenticar(nome, "errada-errada"));
        ASSERT_EQ(esperas.size(), 3u); // the first failure had nothing to wait for
        for (std::size_t i = 1; i < esperas.size(); ++i) EXPECT_GT(esperas[i], esperas[i - 1]);
        EXPECT_GE(esperas[2], 1500); // 2 s after three failures, less the moment passed
        const kestro::Values linha =
            Db().PegarValoresCampo("USUARIOFALHALOGIN", "FALHAS, DATAHORAULTIMAFALHA", "NOMEUSUARIO = UPPER(:N)",
                                   {{"N", std::string(nome)}});
        EXPECT_EQ(linha[0].AsInteger(), 4);
        EXPECT_FALSE(linha[1].IsNull());
    }
    EXPECT_TRUE(controle.Autenticar("MARIA", "senha-da-maria"));
    EXPECT_FALSE(Db().PegarTemRegistro("USUARIOFALHALOGIN", "1", "NOMEUSUARIO = 'MARIA'"));
    EXPECT_EQ(controle.EsperaAntesDoLogin("maria").count(), 0);
}

// A name must be readable text: invalid UTF-8 and invisible characters are refused without the
// engine ever seeing (or echoing) them.
TEST_F(ControleSenhaTest, UserNamesAreValidUtf8WithoutInvisibleCharacters) {
    ControleSenha controle(Db());
    controle.CriarOuAlterarUsuario("ana", "senha-da-ana-1");
    for (const std::string& nome : {std::string("an\xff"), std::string("a\xc3"), std::string("an\xe2\x80\x8b" "a"),
                                   std::string("\xef\xbb\xbf" "ana"), std::string("an\ta"), std::string("a\xc2\xa0na")}) {
        EXPECT_THROW(controle.CriarOuAlterarUsuario(nome, "senha-boa-123"), kestro::Exception);
        EXPECT_NO_THROW(EXPECT_FALSE(controle.Autenticar(nome, "senha-da-ana-1")));
    }
    EXPECT_NO_THROW(controle.CriarOuAlterarUsuario("José da Silva", "senha-boa-123"));
    EXPECT_EQ(Db().PegarValorCampo("USUARIO", "count(*)", "").AsInteger(), 2);
}

// A stored hash that asks for more work than the program ever stores (an altered row) is refused
// like a wrong password, without doing that work, even with the right password.
TEST_F(ControleSenhaTest, AHashAskingForMoreThanTheProgramStoresIsRefused) {
    ControleSenha controle(Db());
    controle.SetEspera([](std::chrono::milliseconds) {});
    auto r = controle.CriarOuAlterarUsuario("rita", "senha-da-rita");
    char caro[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str_alg(caro, "senha-da-rita", 13, crypto_pwhash_OPSLIMIT_MODERATE + 2,
                                    crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
              0);
    const std::string proprio = Resumo(r.Codigo);
    for (const std::string& resumo :
         {std::string(caro), std::string("$argon2id$v=19$m=4194304,t=1,p=1$c2FsdHNhbHRzYWx0$aGFzaA"),
          std::string("$argon2id$v=19$m=65536,t=4000000000,p=1$c2FsdHNhbHRzYWx0$aGFzaA"),
          std::string("$argon2id$v=19$m=65536,t=2,p=4$c2FsdHNhbHRzYWx0$aGFzaA"), std::string("$scrypt$ln=20")}) {
        SCOPED_TRACE(resumo);
        Db().ExecutarSQLDireto("update USUARIOSENHA set RESUMOSENHA = :R where CODIGOUSUARIO = :C",
                               {{"R", resumo}, {"C", r.Codigo}});
        EXPECT_FALSE(controle.Autenticar("rita", "senha-da-rita"));
    }
    Db().ExecutarSQLDireto("update USUARIOSENHA set RESUMOSENHA = :R where CODIGOUSUARIO = :C",
                           {{"R", proprio}, {"C", r.Codigo}});
    EXPECT_TRUE(controle.Autenticar("rita", "senha-da-rita"));
}

// The wait after failures ends at Ctrl-C: the program stops instead of sleeping on.
TEST_F(ControleSenhaTest, TheLoginDelayEndsAtAnInterruption) {
    ControleSenha controle(Db());
    controle.CriarOuAlterarUsuario("maria", "senha-da-maria");
    Db().ExecutarSQLDireto("insert into USUARIOFALHALOGIN (NOMEUSUARIO, FALHAS, DATAHORAULTIMAFALHA) values "
                           "('MARIA', 9, CURRENT_TIMESTAMP)");
    ASSERT_GT(controle.EsperaAntesDoLogin("maria").count(), 20000);
    auto login = std::async(std::launch::async, [&] { return controle.Autenticar("maria", "senha-da-maria"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kestro::Interromper(SIGINT);
    // Well before the half minute the failures asked for.
    EXPECT_EQ(login.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_THROW(login.get(), kestro::EInterrompido);
    kestro::LimparInterrupcao();
    EXPECT_EQ(Db().PegarValorCampo("USUARIOFALHALOGIN", "FALHAS", "NOMEUSUARIO = 'MARIA'").AsInteger(), 9);
}

// Wrong logins of one name at once, from several workstations: each is counted, and each waits
// for the failures before it instead of all passing after one delay.
TEST_F(ControleSenhaTest, FailuresAtOnceAreAllCountedAndTakeTurns) {
    ControleSenha(Db()).CriarOuAlterarUsuario("maria", "senha-da-maria");
    constexpr int Tentativas = 8;
    std::vector<std::unique_ptr<kestro::db::Database>> estacoes;
    for (int i = 0; i < Tentativas; ++i) estacoes.push_back(OpenSecondConnection());
    std::mutex mutex;
    std::vector<long long> esperas;
    std::vector<std::thread> threads;
    std::atomic<int> erros{0};
    for (int i = 0; i < Tentativas; ++i)
        threads.emplace_back([&, i] {
            try {
                ControleSenha controle(*estacoes[std::size_t(i)]);
                controle.SetEspera([&](std::chrono::milliseconds t) {
                    std::lock_guard<std::mutex> lock(mutex);
                    esperas.push_back(t.count());
                });
                if (controle.Autenticar("maria", "errada-errada")) ++erros;
            } catch (const std::exception&) {
                ++erros;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(erros.load(), 0);
    EXPECT_EQ(Db().PegarValorCampo("USUARIOFALHALOGIN", "FALHAS", "NOMEUSUARIO = 'MARIA'").AsInteger(), Tentativas);
    // The first had nothing to wait for; each later one waited for the failures counted before it.
    EXPECT_EQ(esperas.size(), std::size_t(Tentativas - 1));
    std::sort(esperas.begin(), esperas.end());
    for (std::size_t i = 1; i < esperas.size(); ++i) EXPECT_GT(esperas[i], esperas[i - 1]);
}
