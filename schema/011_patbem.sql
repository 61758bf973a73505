-- Bens da estrutura atual: um número de bem da empresa com a sua adição
-- (0 é o próprio bem, 1, 2, ... as adições posteriores).
CREATE TABLE PATBEM (
  CODIGOBEM BIGINT NOT NULL,
  CODIGOEMPRESA SMALLINT NOT NULL,
  NUMEROBEM BIGINT NOT NULL,
  ADICAO SMALLINT NOT NULL,
  DATAAQUISICAO DATE NOT NULL,
  -- 1 aquisição, 2 reavaliação, 3 incorporação
  TIPOPATRIMONIO SMALLINT DEFAULT 1,
  DATAINCORPORACAO DATE NOT NULL,
  QUANTIDADE DOUBLE PRECISION NOT NULL,
  VALOR DOUBLE PRECISION NOT NULL,
  CODIGOGRUPO SMALLINT,
  CHAVELCTOFISENT BIGINT,
  NUMEROCHAPEIRA VARCHAR(15),
  DATAGARANTIA DATE,
  -- 1 normal, 2 societário, 3 fiscal, 4 societário e fiscal
  TIPOLANCAMENTOCONTABIL SMALLINT DEFAULT 1 NOT NULL,
  DESCRISAO VARCHAR(300) NOT NULL,
  -- 0 ativo, 1 perdido, 2 vendido, 3 aglutinado, 4 depreciado fiscal,
  -- 5 depreciado societário, 6 totalmente depreciado, 7 devolvido
  SITUACAO SMALLINT DEFAULT 0,
  DATASITUACAO DATE,
  BEMAGLUTINADO CHAR(1) DEFAULT '0' NOT NULL,
  DATAFINALDEPRFISCAL DATE,
  DATAFINALDEPRSOCIETARIA DATE,
  CONSTRAINT PK_PATBEM PRIMARY KEY (CODIGOBEM),
  CONSTRAINT CK_PATBEM_AGLUTINADO CHECK (BEMAGLUTINADO IN ('0', '1'))
);

-- Número e adição identificam o bem na empresa: duas estações que tirem o mesmo número ao mesmo
-- tempo não gravam as duas
CREATE UNIQUE INDEX UX_PATBEM_NUMERO ON PATBEM (CODIGOEMPRESA, NUMEROBEM, ADICAO);
-- A chapeira é única na empresa, conferida antes de gravar
CREATE INDEX IX_PATBEM_CHAPEIRA ON PATBEM (CODIGOEMPRESA, NUMEROCHAPEIRA);

-- Todos os que gravam bens tiram a chave daqui
CREATE GENERATOR GEN_CODIGOBEM;
