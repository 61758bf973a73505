-- Logins que falharam, pelo nome digitado (em maiúsculas, exista o usuário
-- ou não): quantas falhas seguidas e quando foi a última. Cada nova tentativa
-- espera um tempo que cresce com as falhas; um login certo apaga a linha.
CREATE TABLE USUARIOFALHALOGIN (
  NOMEUSUARIO VARCHAR(20) NOT NULL,
  FALHAS INTEGER NOT NULL,
  DATAHORAULTIMAFALHA TIMESTAMP NOT NULL,
  CONSTRAINT PK_USUARIOFALHALOGIN PRIMARY KEY (NOMEUSUARIO)
);
