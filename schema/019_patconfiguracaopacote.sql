-- Ajustes da instalação guardados no banco, por chave (em maiúsculas), como a
-- chave da instalação do cliente ("EHVANTREL" = "1"). Chave ausente é desligada.
CREATE TABLE PATCONFIGURACAOPACOTE (
  CHAVE VARCHAR(60) NOT NULL,
  VALOR VARCHAR(255),
  CONSTRAINT PK_PATCONFIGURACAOPACOTE PRIMARY KEY (CHAVE),
  CONSTRAINT CK_PATCONFIGURACAOPACOTE_CHAVE CHECK (CHAVE = UPPER(CHAVE))
);
