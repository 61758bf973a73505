-- Períodos contabilizados da estrutura atual: uma linha por filial e mês
-- civil, do primeiro ao último dia do mês. Guardar meses, e não o intervalo de
-- cada contabilização, deixa contabilizar de novo ou limpar um mês só sem
-- dividir nem juntar intervalos.
CREATE TABLE PATPERIODOCONTABILIZADO (
  CODIGOEMPRESA SMALLINT NOT NULL,
  CODIGOESTAB SMALLINT NOT NULL,
  DATAINICIAL DATE NOT NULL,
  DATAFINAL DATE NOT NULL,
  CODIGOUSUARIO INTEGER,
  DATAHORAUSUARIO TIMESTAMP,
  CONSTRAINT PK_PATPERIODOCONTABILIZADO PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL),
  CONSTRAINT CK_PATPERIODOCTB_DATAS CHECK (DATAFINAL >= DATAINICIAL)
);

-- A última contabilização e os períodos após uma data são procurados pela data final
CREATE INDEX IX_PATPERIODOCTB_FINAL ON PATPERIODOCONTABILIZADO (CODIGOEMPRESA, DATAFINAL);
