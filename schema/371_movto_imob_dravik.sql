-- Instalação do cliente: as movimentações que o sistema do cliente grava para o patrimônio
-- aplicar (baixas e transferências), lidas enquanto SIT não é 1.
CREATE TABLE MOVTO_IMOB_DRAVIK (
  MOVIMOBDVK_ID INTEGER NOT NULL,
  -- 2 baixa; outro valor, transferência
  TP_REQ SMALLINT,
  DT DATE,
  CD_UNID_DEST INTEGER,
  CD_TPCENTATIV_DEST VARCHAR(20),
  CD_AREA_DEST VARCHAR(20),
  DESCR VARCHAR(200),
  NRO_IMOB BIGINT,
  ADICAO_IMOB SMALLINT,
  NRO_CONTACTB BIGINT,
  -- 1 processada
  SIT SMALLINT,
  CONSTRAINT PK_MOVTO_IMOB_DRAVIK PRIMARY KEY (MOVIMOBDVK_ID)
);

CREATE INDEX IX_MOVTO_IMOB_DRAVIK_SIT ON MOVTO_IMOB_DRAVIK (SIT);
