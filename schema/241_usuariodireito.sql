-- Direitos dos usuários: as ações sujeitas a direito e os direitos nomeados ("DireitoLctoPat") que
-- cada usuário recebeu, pelo nome da ação. O administrador tem todos e é quem os concede.
ALTER TABLE USUARIO ADD ADMINISTRADOR SMALLINT DEFAULT 0 NOT NULL;

-- Quem já usava o programa continua podendo fazer tudo o que fazia.
UPDATE USUARIO SET ADMINISTRADOR = 1;

CREATE TABLE USUARIODIREITO (
  CODIGOUSUARIO INTEGER NOT NULL,
  ACAO VARCHAR(100) NOT NULL,
  CONSTRAINT PK_USUARIODIREITO PRIMARY KEY (CODIGOUSUARIO, ACAO),
  CONSTRAINT FK_USUARIODIREITO_USUARIO FOREIGN KEY (CODIGOUSUARIO) REFERENCES USUARIO (CODIGOUSUARIO) ON DELETE CASCADE
);
