-- Encargos (depreciação) do bem por alocação e período, gerados pelo motor de encargos. Cada
-- linha pertence a um livro: forma 1 o fiscal, as demais o societário (configuração 1) ou o
-- valor justo (configuração 2). O tipo dá o sinal: 1, 5 e 6 somam, 2, 3, 4 e 7 subtraem.
CREATE TABLE PATENCCONTACONTABIL (
  CODIGOENCCONTACONTABIL BIGINT NOT NULL,
  CODIGOBEM BIGINT NOT NULL,
  CODIGOEMPRESA SMALLINT NOT NULL,
  CODIGOESTAB SMALLINT NOT NULL,
  CONTACTB BIGINT NOT NULL,
  CODIGOCENTROCUSTO BIGINT,
  CODIGOLOCALFISICO BIGINT,
  DATAINICIAL DATE NOT NULL,
  DATAFINAL DATE NOT NULL,
  VALOR DOUBLE PRECISION DEFAULT 0 NOT NULL,
  -- 1 encargo do mês, 2 baixa por perda, 3 baixa por venda, 7 baixa por devolução,
  -- 4 baixa por transferência, 5 saldo de transferência, 6 saldo anterior
  TIPOENCARGO SMALLINT NOT NULL,
  -- 1 fiscal, 2 linha reta, 3 saldos decrescentes, 4 unidades produzidas, 5 saldos crescentes
  TIPODEPRECIACAO SMALLINT NOT NULL,
  -- 1 vida útil, 2 valor justo
  TIPOCONFIGURACAO SMALLINT DEFAULT 1 NOT NULL,
  CONSTRAINT PK_PATENCCONTACONTABIL PRIMARY KEY (CODIGOENCCONTACONTABIL),
  CONSTRAINT CK_PATENC_TIPOENCARGO CHECK (TIPOENCARGO BETWEEN 1 AND 7),
  CONSTRAINT CK_PATENC_DATAS CHECK (DATAFINAL >= DATAINICIAL)
);

-- A regeração apaga e lê os encargos de um bem a partir de uma data; a contabilização e as
-- listas leem por empresa, período e tipo
CREATE INDEX IX_PATENC_BEM ON PATENCCONTACONTABIL (CODIGOBEM, DATAFINAL);
CREATE INDEX IX_PATENC_EMPRESA ON PATENCCONTACONTABIL (CODIGOEMPRESA, DATAFINAL, TIPOENCARGO);

CREATE GENERATOR GEN_CODIGOENCCONTACONTABIL;
