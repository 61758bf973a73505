-- Senhas dos usuários do programa. Guarda-se apenas o resumo lento com sal
-- (Argon2id no formato de texto da libsodium, com os parâmetros embutidos),
-- nunca a senha. Um usuário da suíte sem linha aqui não entra no programa.
CREATE TABLE USUARIOSENHA (
  CODIGOUSUARIO INTEGER NOT NULL,
  RESUMOSENHA VARCHAR(128) NOT NULL,
  DATAHORAALTERACAO TIMESTAMP NOT NULL,
  CONSTRAINT PK_USUARIOSENHA PRIMARY KEY (CODIGOUSUARIO),
  CONSTRAINT FK_USUARIOSENHA_USUARIO FOREIGN KEY (CODIGOUSUARIO) REFERENCES USUARIO (CODIGOUSUARIO)
);

-- O usuário entra pelo nome, sem distinguir maiúsculas: dois nomes que só
-- diferem nisso tornariam o login ambíguo.
CREATE UNIQUE INDEX UK_USUARIO_NOME ON USUARIO COMPUTED BY (UPPER(NOMEUSUARIO));
